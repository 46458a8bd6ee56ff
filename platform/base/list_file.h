// Song lists read from list files: plain text (one entry a line), M3L (one path a line),
// M3U (every line that is not empty and not a "#" line) and PLS (the values of the "File"
// keys). Lines end
// at CRLF, LF or a lone CR. A leading UTF-8 byte-order mark is dropped; a file with that
// mark, or named ".m3u8", is converted from UTF-8 into the code page (bytes that are not
// valid UTF-8 are kept); every other file stays bytes, as project texts are.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"

namespace kov {

enum class ListFileFormat { kPlain, kM3L, kM3U, kPLS };

// The type ("M3L", "M3U", "PLS" or "TXT", any case) decides; any other type lets the
// path's extension decide ("pls", "m3u", "m3u8", "m3l"); anything else is plain.
ListFileFormat ListFileFormatFor(std::string_view path, std::string_view type);

struct ListFileOptions {
  // Whether the empty lines of a plain file are entries (the song list keeps them, the
  // list box drops them).
  bool keepEmptyPlainLines = true;
  // Whether the bytes are UTF-8 to be converted (".m3u8"); a byte-order mark says so too.
  bool utf8 = false;
};

// The entries of a list file's bytes. Relative paths of M3L, M3U and PLS entries (neither
// absolute nor holding ":") are prefixed with `listFolder` (the list file's folder with its
// trailing separator; empty: entries stay as written). The text ends at the first zero
// byte.
std::vector<std::string> ParseListFile(std::string_view bytes, ListFileFormat format,
                                       std::string_view listFolder, const ListFileOptions& options,
                                       const CodePage& codePage = SystemCodePage());

enum class ListFileStatus { kRead, kCannotOpen, kTooBig };
struct ListFileResult {
  ListFileStatus status = ListFileStatus::kCannotOpen;
  std::vector<std::string> entries;
};

// The text shown for a list file above the whole-file limit.
inline constexpr std::string_view kListFileTooBig = "The list file is too big";

// Reads the list file at `path` (project text) in the format of `type` and its name,
// relative entries completed with the list's folder (up to its last "\\" or "/") unless
// `completeRelative` is false. Reading stops past kMaxWholeFileBytes, so a pipe or a device
// cannot fill memory.
ListFileResult ReadListFile(std::string_view path, std::string_view type, ListFileOptions options = {},
                            const CodePage& codePage = SystemCodePage(), bool completeRelative = true);

}  // namespace kov
