/*
 * Turns a list file into entries in stages: read the bytes, choose the format, convert UTF-8 if
 * needed, split into lines, then pick entries by format. Conversion comes before splitting, so
 * entries and the list's folder are joined in the same code page. Entries keep the order of their
 * lines, and nothing here checks that the files they name exist.
 */
#include "platform/base/list_file.h"

#include "platform/base/file_tests.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the valid UTF-8 sequence at `s[i]`, or 0 when there is none.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  size_t n = 0;
  uint32_t min = 0;
  // Lead bytes C0 and C1 could only start overlong forms, and those above F4 only values beyond
  // U+10FFFF, so they are refused here.
  if (b0 >= 0xC2 && b0 <= 0xDF)
    n = 2, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    n = 3, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    n = 4, min = 0x10000;
  else
    return 0;
  if (i + n > s.size()) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3
  // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = b0 & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum catches the overlong forms the lead byte does not show, such as E0 80 80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Valid UTF-8 sequences become code-page characters; every other byte stays as it is.
std::string Utf8ToCodePage(std::string_view s, const CodePage& codePage) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // Collects the longest valid stretch and converts it in one call. In the bytes 61 C3 A9 FF 62
    // the first three are converted together, FF is copied, and 62 starts a new stretch. Each
    // round takes at least one byte, so the loop ends.
    size_t run = i;
    while (run < s.size()) {
      const size_t n = Utf8SequenceLength(s, run);
      if (n == 0) break;
      run += n;
    }
    if (run > i) {
      out += codePage.FromUtf8(s.substr(i, run - i));
      i = run;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// A line break ends a line and does not start another: "a\r\n\r\nb\n" gives "a", "" and "b", with
// no empty line at the end. Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CRLF is skipped as one break; otherwise each would add an empty line, which a plain list may
    // keep as an entry.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Absolute paths ("/", "\\", "\\\\", "X:") and addresses ("http://") name their file already.
std::string WithFolder(std::string_view listFolder, std::string_view path) {
  if (IsAbsolutePath(path) || path.find(':') != std::string_view::npos) return std::string(path);
  // No separator is added, so `listFolder` must already end with one.
  return std::string(listFolder) + std::string(path);
}

}  // namespace

// The type wins over the name: "TXT" with "a.pls" is plain. An "m3u8" extension only selects the
// M3U format here; the UTF-8 option is set by ReadListFile, so a direct caller of ParseListFile
// must set it.
ListFileFormat ListFileFormatFor(std::string_view path, std::string_view type) {
  if (EqualsNoCase(type, "M3L")) return ListFileFormat::kM3L;
  if (EqualsNoCase(type, "M3U")) return ListFileFormat::kM3U;
  if (EqualsNoCase(type, "PLS")) return ListFileFormat::kPLS;
  if (EqualsNoCase(type, "TXT")) return ListFileFormat::kPlain;
  const std::string extension = ExtensionPart(path);
  if (EqualsNoCase(extension, "pls")) return ListFileFormat::kPLS;
  if (EqualsNoCase(extension, "m3u") || EqualsNoCase(extension, "m3u8")) return ListFileFormat::kM3U;
  if (EqualsNoCase(extension, "m3l")) return ListFileFormat::kM3L;
  return ListFileFormat::kPlain;
}

std::vector<std::string> ParseListFile(std::string_view bytes, ListFileFormat format,
                                       std::string_view listFolder, const ListFileOptions& options,
                                       const CodePage& codePage) {
  const size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  bool utf8 = options.utf8;
  if (bytes.starts_with(kByteOrderMark)) {
    // The mark has to go before splitting, or it would become part of the first line and hide a
    // leading "#".
    bytes.remove_prefix(kByteOrderMark.size());
    utf8 = true;
  }
  const std::string text = utf8 ? Utf8ToCodePage(bytes, codePage) : std::string(bytes);

  const std::vector<std::string> lines = SplitLines(text);
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    switch (format) {
      case ListFileFormat::kPlain:
        // Plain entries are not completed with the folder, since a line may be any text and not a
        // path.
        if (!line.empty() || options.keepEmptyPlainLines) entries.push_back(line);
        break;
      case ListFileFormat::kM3L:
        if (!line.empty()) entries.push_back(WithFolder(listFolder, line));
        break;
      case ListFileFormat::kM3U:
        // "#EXTINF:", "#EXTM3U" and every other "#" line describe or comment; the rest are
        // paths, whether or not an "#EXTINF:" line came before.
        if (!line.empty() && line[0] != '#') entries.push_back(WithFolder(listFolder, line));
        break;
      case ListFileFormat::kPLS: {
        const size_t key = line.find("File");
        // The search for "=" starts after the four letters of "File": "File1=songs\a.mp3" gives
        // "songs\a.mp3", while "NumberOfEntries=2" gives nothing. The number in the key is not
        // read, so it does not affect the order.
        const size_t equals = key == std::string::npos ? std::string::npos : line.find('=', key + 4);
        if (equals != std::string::npos) entries.push_back(WithFolder(listFolder, line.substr(equals + 1)));
        break;
      }
    }
  }
  return entries;
}

ListFileResult ReadListFile(std::string_view path, std::string_view type, ListFileOptions options,
                            const CodePage& codePage, bool completeRelative) {
  ListFileResult result;
  const TextFileResult file = ReadWholeTextFile(path, codePage);
  if (file.status == TextFileStatus::kCannotOpen) return result;
  if (file.status == TextFileStatus::kTooLarge) {
    result.status = ListFileStatus::kTooBig;
    return result;
  }
  // Entries are relative to the list's own folder; a bare file name has none.
  const int sep = LastSeparator(path);
  // Without a separator sep is -1 and the folder is empty, which leaves relative entries as
  // written.
  const std::string_view folder = completeRelative ? path.substr(0, sep + 1) : std::string_view();
  // `options` is this call's own copy. The extension turns conversion on even when `type` chose
  // another format.
  if (EqualsNoCase(ExtensionPart(path), "m3u8")) options.utf8 = true;
  result.status = ListFileStatus::kRead;
  result.entries = ParseListFile(file.text, ListFileFormatFor(path, type), folder, options, codePage);
  return result;
}

}  // namespace kov
