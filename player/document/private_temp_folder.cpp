#include "player/document/private_temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kov {

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return {};
  std::string s(v);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool IsPrivateFolder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// A fresh folder with a unique name, made with mode 0700 by mkdtemp.
std::string MakeUniqueFolder(const std::string& prefix) {
  std::vector<char> name(prefix.begin(), prefix.end());
  for (char c : std::string_view("-XXXXXX")) name.push_back(c);
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return {};
  return std::string(name.data());
}

}  // namespace

std::string PrivateTempBase() {
  if (std::string s = AbsoluteEnv("XDG_RUNTIME_DIR"); !s.empty()) return s;
  if (std::string s = AbsoluteEnv("TMPDIR"); !s.empty()) return s;
  return "/tmp";
}

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Checked through a descriptor opened without following links, so that what is checked
  // and what is narrowed are the same folder.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  if (ok && (st.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0 && fstat(fd, &st) == 0 && IsPrivateFolder(st);
  close(fd);
  return ok;
}

PrivateTempFolders OpenPrivateTempFolders(const std::string& base) {
  PrivateTempFolders f;
  if (base.empty()) return f;
  // Under the runtime folder the name needs no user id: that folder is the user's own.
  const bool runtimeBase = base == AbsoluteEnv("XDG_RUNTIME_DIR");
  const std::string usual = base + (runtimeBase ? "/kovplayer" : "/kovplayer-" + std::to_string(geteuid()));
  std::string temp = usual;
  if (!EnsurePrivateFolder(temp)) temp = MakeUniqueFolder(usual);
  if (temp.empty()) return f;
  std::string embedded = temp + "/" + std::string(kEmbeddedFolderName);
  if (!EnsurePrivateFolder(embedded)) embedded.clear();
  f.temp = std::move(temp);
  f.embedded = std::move(embedded);
  return f;
}

}  // namespace kov
