// The file side of the script's text-file functions ("nol", "strtofile", "strtoline",
// "strfromfile"): small text data files that a presentation keeps beside itself. Paths
// are native (UTF-8, as the file system opens them). A line break is CR directly followed
// by LF; a lone CR or LF is an ordinary byte; the text after the last break is the last
// line, even when empty. Bytes go in and out unconverted.
//
// Only regular files are read or written: a file is opened without blocking and refused
// unless fstat calls it regular, so a FIFO or a device named by a script never hangs or
// disturbs the player.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kov {

// A text taken from a file stops at this many bytes, as whole-file reads of text files do.
inline constexpr size_t kTextFileReadLimit = 0xFFFFF;

enum class TextFileStatus {
  Done,
  Failed,                    // nothing written; no message
  CannotCreate,              // "Couldn't create the file!"
  CannotCreateTemporaryFile  // "Couldn't create temporary file!"
};

// The number of lines (1 for an empty file), or 0 when the file cannot be read.
int64_t CountTextFileLines(const std::string& path);

// Writes `text`: with `append` after the present content, preceded by CR LF when
// `newline` is set too and the file was not empty; else the file becomes the text.
TextFileStatus WriteTextFile(const std::string& path, std::string_view text, bool append, bool newline);

// Puts `text` at line `line` (1-based; a line that is not found leaves the content as it
// was): without `replace` as a new line before it, with `replace` in place of the line's
// bytes, its break kept. The new content goes to a temporary file of a unique name in the
// same folder, with the file's permissions, which then replaces the file (the target of
// a symbolic link, so the link stays); on any failure the file stays as it was and the
// temporary file is removed. A file the user may not write is left alone.
TextFileStatus InsertTextFileLine(const std::string& path, std::string_view text, double line, bool replace);
// The name of the temporary file InsertTextFileLine makes, before its unique suffix.
inline constexpr std::string_view kTemporarySuffix = ".tmp";

// The bytes from line `first` through line first + count - 1 (to the end with count
// -1), with the breaks between them and not the one after; the text ends at the first
// zero byte and after kTextFileReadLimit bytes. Empty when the range selects nothing.
std::string ReadTextFileLines(const std::string& path, int first, int count);

}  // namespace kov
