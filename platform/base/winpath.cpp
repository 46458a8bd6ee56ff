#include "platform/base/winpath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/base/internal/utf8_decode.h"

namespace kov {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// Simple lower-case mapping for the scripts of the Windows code pages (Latin, Greek,
// Cyrillic), which is what a Windows file system folds when it compares names.
char32_t FoldCodePoint(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  switch (c) {
    case 0x178:
      return 0xFF;
    case 0x386:
      return 0x3AC;
    case 0x38C:
      return 0x3CC;
    case 0x3C2:
      return 0x3C3;  // final sigma
    case 0x490:
      return 0x491;
  }
  // Latin Extended-A pairs capital and small letter as even/odd, except in two runs
  // where the capital is odd.
  bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F)
    return oddCapitals ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
  return c;
}

// A byte that starts no valid character stands for itself, moved into a range no decoded
// character uses.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  size_t at = i;
  std::optional<char32_t> c = internal::DecodeUtf8(s, i);
  return c ? *c : 0x110000 + static_cast<unsigned char>(s[at]);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldCodePoint(NextCodePoint(a, i)) != FoldCodePoint(NextCodePoint(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `folder` whose name equals `name` but for case; where several do, the
// first in byte order, so the choice does not depend on the directory's order.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name,
                                                 bool wantFolder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> matches;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (SameNameIgnoringCase(entryName, name)) matches.emplace_back(entryName);
  }
  ::closedir(dir);
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches) {
    if (!wantFolder || IsDirectory(folder + "/" + m)) return m;
  }
  return std::nullopt;
}

}  // namespace

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAbsolutePath(std::string_view path) {
  return (!path.empty() && IsPathSeparator(path[0])) || HasDrive(path);
}

int LastSeparator(std::string_view path) {
  size_t pos = path.find_last_of("\\/");
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

std::string FolderPart(std::string_view path) {
  int sep = LastSeparator(path);
  if (sep >= 0) return std::string(path.substr(0, static_cast<size_t>(sep)));
  return HasDrive(path) ? std::string(path.substr(0, 2)) : std::string();
}

std::string FilePart(std::string_view path) {
  int sep = LastSeparator(path);
  if (sep >= 0) return std::string(path.substr(static_cast<size_t>(sep) + 1));
  return std::string(HasDrive(path) ? path.substr(2) : path);
}

std::string ExtensionPart(std::string_view path) {
  std::string file = FilePart(path);
  size_t dot = file.rfind('.');
  return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !IsPathSeparator(out.back())) out += '\\';
  out += name;
  return out;
}

std::string NativePath(std::string_view path) {
  if (HasDrive(path)) path.remove_prefix(2);

  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      parts.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }

  // `folder` is where the next level is looked up: the levels resolved so far.
  bool absolute = !path.empty() && IsPathSeparator(path[0]);
  std::string folder = absolute ? "/" : ".";
  bool found = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string& part = parts[i];
    if (part.empty()) continue;
    if (found && part != "." && part != "..") {
      std::string exact = folder + "/" + part;
      bool last = i + 1 == parts.size();
      if (!Exists(exact)) {
        auto match = FindEntryIgnoringCase(folder, part, !last);
        if (match) {
          part = *match;
        } else {
          // Nothing below a missing level can exist; the rest stays as written.
          found = false;
        }
      }
    }
    folder += "/" + part;
  }

  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

std::string NativePath(std::string_view path, const CodePage& codePage) {
  return NativePath(codePage.ToUtf8(path));
}

}  // namespace kov
