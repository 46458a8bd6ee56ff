/*
 * Answers questions about project-text paths by resolving them to native ones just before each
 * system call, and creates folders, reads text and copies files the same way. Splitting a path
 * into folder and last level is done on the project text, before it is resolved. Failures come
 * back as plain results, without the errno behind them.
 */
#include "platform/base/file_tests.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  // The folder keeps its trailing separator, so a pattern directly below the root still has a
  // folder to open. Without a separator the current folder is searched.
  const int sep = LastSeparator(path);
  const std::string folder = sep < 0 ? std::string() : std::string(path.substr(0, sep + 1));
  const std::string pattern = codePage.ToUtf8(sep < 0 ? path : path.substr(sep + 1));
  std::string native = folder.empty() ? std::string(".") : NativePath(folder, codePage);
  if (native.empty()) native.assign(1, '/');
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(native.c_str()), closedir);
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    // Without this, a pattern such as ".*" would match in every folder.
    if (name == "." || name == "..") continue;
    // FNM_PERIOD makes a leading dot need a literal dot: "*" does not find ".hidden", ".h*" does.
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
  }
  return false;
}

}  // namespace

bool FileExists(std::string_view path, const CodePage& codePage) {
  if (path.size() > kMaxScriptPathLength || path.empty()) return false;
  const int sep = LastSeparator(path);
  // LastSeparator gives -1 without a separator, so sep + 1 is then 0 and the whole path is tested.
  // Wildcards in higher levels are not expanded; such a path goes to stat as written.
  if (HasWildcard(path.substr(sep + 1))) return WildcardMatches(path, codePage);
  struct stat st {};
  return stat(NativePath(path, codePage).c_str(), &st) == 0;
}

bool DirectoryExists(std::string_view path, const CodePage& codePage) {
  if (path.empty()) return false;
  struct stat st {};
  return stat(NativePath(path, codePage).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "C:\music\a.mp3" gives "C:\music", "C:\music" gives "C:", "C:a.mp3" gives "C", and "music" gives
// itself.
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
  // A bare name is its own folder, so going on would recurse without end.
  if (parent == path) return true;
  // The parent's result is not needed: if a level above is still missing, the mkdir below fails
  // and reports it. For "C:\music\new" the recursion goes through "C:\music" and stops at "C:",
  // which is shorter than 3.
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
  // Exactly 1048575 bytes still pass; one more is too large, even if a zero byte would have cut
  // the text short.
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

bool CopyFileReplacing(std::string_view source, std::string_view destination, const CodePage& codePage) {
  struct stat st {};
  const int in = OpenRegularFile(NativePath(source, codePage).c_str(), O_RDONLY, 0, &st);
  if (in < 0) return false;
  const std::string target = NativePath(destination, codePage);
  const size_t slash = target.rfind('/');
  // The temporary file sits in the destination's folder because rename cannot cross file systems.
  std::string temporary =
      (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".kov-copy-XXXXXX";
  const int out = mkstemp(temporary.data());
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // An interrupted read is tried again; any other error ends the loop with ok false.
      ok = errno == EINTR;
      continue;
    }
    // write may take fewer bytes than asked, so the rest is offered again until the whole block is
    // out.
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) done += w;
    }
  }
  close(in);
  // mkstemp creates the file for its owner only; this gives it the source's permission bits.
  ok = ok && fchmod(out, st.st_mode & 07777) == 0;
  // close comes first in the expression so that it runs even after a failure, and its own error
  // stops the rename.
  ok = close(out) == 0 && ok;
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

int TestFileString(std::string_view currentFile, std::string_view text) {
  if (currentFile.empty()) return -1;
  // An empty `text` is found in every non-empty name and gives 1.
  return ToLowerAscii(currentFile).find(ToLowerAscii(text)) != std::string::npos ? 1 : 0;
}

}  // namespace kov
