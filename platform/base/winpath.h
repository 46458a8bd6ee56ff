// Windows paths as projects and scripts hold them ("<SrcDir>\Media\A.JPG"). Every
// algorithm here accepts both separators; "/", "\", "\\" and "X:" start absolute paths.
// Only NativePath turns a path into one the file system can open.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace kov {

bool IsPathSeparator(char c);
bool IsAbsolutePath(std::string_view path);
// Index of the last '\' or '/', or -1.
int LastSeparator(std::string_view path);
// The folder part without its trailing separator ("a\b\c.txt" -> "a\b"); "" when none.
std::string FolderPart(std::string_view path);
// The file part after the last separator (or after "X:").
std::string FilePart(std::string_view path);
// The extension without its dot, "" when none.
std::string ExtensionPart(std::string_view path);
// Joins with a backslash unless `folder` is empty or already ends in a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

// The path as this machine opens it: separators become "/", a drive letter is dropped,
// and each folder level (and the file name) that exists is found case-insensitively; the
// levels that do not exist are kept as written. Relative paths stay relative (looked up
// from the working folder). The path is in the file system's encoding, UTF-8: convert
// code-page texts first (CodePage::ToUtf8). Case is ignored for ASCII and for the Latin,
// Greek and Cyrillic letters; where several entries differ only by case, an exact match
// wins, else the first in byte order (a folder, for the levels above the last).
std::string NativePath(std::string_view path);
// The same for a path held as project text, in `codePage`.
std::string NativePath(std::string_view path, const CodePage& codePage);

}  // namespace kov
