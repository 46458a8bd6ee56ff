// The file and folder tests that scripts reach, over project-text paths (code-page bytes,
// either separator): existence with the script limit of 250 characters and the
// wildcards of a directory search, folder creation level by level, and the whole-file
// read of a text file. Each path is resolved with NativePath where it is opened.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace kov {

// Paths longer than this count as missing for the scripts' existence tests.
inline constexpr size_t kMaxScriptPathLength = 250;
// Whole-file reads of text and list files stop above this size.
inline constexpr size_t kMaxWholeFileBytes = 1048575;

// True for an existing file or folder. A last level holding "*" or "?" matches any entry
// of its folder, case-insensitively. False above kMaxScriptPathLength characters.
bool FileExists(std::string_view path, const CodePage& codePage = SystemCodePage());
bool DirectoryExists(std::string_view path, const CodePage& codePage = SystemCodePage());

// The text before the last separator; without one the text before the last ":"; else the
// whole path.
std::string ExtractFolder(std::string_view path);
// Creates the folder and every missing folder above it. An empty path, one shorter than
// 3 characters, an existing folder, or one whose ExtractFolder is itself counts as done.
bool CreateDirectoryPath(std::string_view path, const CodePage& codePage = SystemCodePage());

enum class TextFileStatus { kRead, kCannotOpen, kTooLarge };
struct TextFileResult {
  TextFileStatus status = TextFileStatus::kCannotOpen;
  std::string text;  // the bytes up to the first zero byte; empty unless read
};
// Reads a whole regular file of at most kMaxWholeFileBytes bytes.
TextFileResult ReadWholeTextFile(std::string_view path, const CodePage& codePage = SystemCodePage());

// Copies `source` over `destination` through a temporary file in the destination's
// folder renamed into place, so a failed copy leaves an existing destination whole and a
// file copied onto itself keeps its bytes. The folder must exist.
bool CopyFileReplacing(std::string_view source, std::string_view destination,
                       const CodePage& codePage = SystemCodePage());

// -1 when `currentFile` is empty, 1 when it contains `text` (both lower-cased), else 0.
int TestFileString(std::string_view currentFile, std::string_view text);

}  // namespace kov
