#include "platform/base/file_tests.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/base/regular_file.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

bool HasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// A directory search with a pattern in its last level: any entry of the folder whose
// name matches, ignoring case.
bool WildcardMatches(std::string_view path, const CodePage& codePage) {
  const int sep = LastSeparator(path);
  const std::string folder = sep < 0 ? std::string() : std::string(path.substr(0, sep + 1));
  const std::string pattern = codePage.ToUtf8(sep < 0 ? path : path.substr(sep + 1));
  std::string native = folder.empty() ? std::string(".") : NativePath(folder, codePage);
  if (native.empty()) native.assign(1, '/');
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(native.c_str()), closedir);
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
  }
  return false;
}

}  // namespace

bool FileExists(std::string_view path, const CodePage& codePage) {
  if (path.size() > kMaxScriptPathLength || path.empty()) return false;
  const int sep = LastSeparator(path);
  if (HasWildcard(path.substr(sep + 1))) return WildcardMatches(path, codePage);
  struct stat st {};
  return stat(NativePath(path, codePage).c_str(), &st) == 0;
}

bool DirectoryExists(std::string_view path, const CodePage& codePage) {
  if (path.empty()) return false;
  struct stat st {};
  return stat(NativePath(path, codePage).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExtractFolder(std::string_view path) {
  const int sep = LastSeparator(path);
  if (sep >= 0) return std::string(path.substr(0, sep));
  const size_t colon = path.rfind(':');
  if (colon != std::string_view::npos) return std::string(path.substr(0, colon));
  return std::string(path);
}

bool CreateDirectoryPath(std::string_view path, const CodePage& codePage) {
  if (path.size() < 3 || DirectoryExists(path, codePage)) return true;
  const std::string parent = ExtractFolder(path);
  if (parent == path) return true;
  CreateDirectoryPath(parent, codePage);
  return mkdir(NativePath(path, codePage).c_str(), 0777) == 0;
}

TextFileResult ReadWholeTextFile(std::string_view path, const CodePage& codePage) {
  TextFileResult result;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      OpenRegularFileForReading(NativePath(path, codePage).c_str()), std::fclose);
  if (!file) return result;
  // Read one byte past the limit instead of trusting the size: a file may grow meanwhile.
  std::string bytes(kMaxWholeFileBytes + 1, '\0');
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (got > kMaxWholeFileBytes) {
    result.status = TextFileStatus::kTooLarge;
    return result;
  }
  bytes.resize(got);
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  result.status = TextFileStatus::kRead;
  result.text = std::move(bytes);
  return result;
}

int TestFileString(std::string_view currentFile, std::string_view text) {
  if (currentFile.empty()) return -1;
  return ToLowerAscii(currentFile).find(ToLowerAscii(text)) != std::string::npos ? 1 : 0;
}

}  // namespace kov
