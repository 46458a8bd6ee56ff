// Feeds arbitrary file bytes and arguments to the text-file functions: counts the lines,
// reads a range and inserts or replaces a line on a scratch copy, and checks each result
// against a plain model of the line rules (lines end at CR LF; the empty line after a
// final break is not found by the insert).
//
// Input: byte 0 flags (bit 0 replace, bit 1 a line number between two whole ones),
// bytes 1-2 the line, 3-4 the first line and 5-6 the count to read (signed, little
// endian), byte 7 the text's length, then the text, then the file.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "script/text_file_functions.h"

namespace {

// Made on first use and removed at exit; never destroyed, so the exit handler can use it.
const std::string& ScratchFile() {
  static const std::string* path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "kov-textfile-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(ScratchFile()).parent_path()); });
    return new std::string(folder + "/f.txt");
  }();
  return *path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) std::abort();
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  ::close(fd);
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  char block[4096];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

int16_t Signed16(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// The lines of the model: the offset of each line's first byte and of its end (its CR,
// or the end of the file).
struct Line {
  size_t start;
  size_t end;
};

std::vector<Line> Lines(std::string_view bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
      lines.push_back({start, i});
      start = i + 2;
      ++i;
    }
  }
  lines.push_back({start, bytes.size()});
  return lines;
}

std::string ExpectedRange(std::string_view bytes, const std::vector<Line>& lines, int64_t first,
                          int64_t count) {
  int64_t last = 0;
  if (count == -1) {
    if (first < 1) first = 1;
    last = static_cast<int64_t>(lines.size());
  } else {
    last = first + count - 1;
  }
  if (first < 1 || count == 0 || last < first || first > static_cast<int64_t>(lines.size())) return {};
  if (last > static_cast<int64_t>(lines.size())) last = static_cast<int64_t>(lines.size());
  std::string text(bytes.substr(lines[first - 1].start, lines[last - 1].end - lines[first - 1].start));
  text = text.substr(0, text.find('\0'));
  if (text.size() > kov::kTextFileReadLimit) text.resize(kov::kTextFileReadLimit);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const bool replace = data[0] & 1;
  const double line = Signed16(data + 1) + ((data[0] & 2) ? 0.5 : 0.0);
  const int first = Signed16(data + 3);
  const int count = Signed16(data + 5);
  const size_t textLength = data[7] < size - 8 ? data[7] : size - 8;
  std::string text(reinterpret_cast<const char*>(data + 8), textLength);
  // Without CR the text itself makes no line break.
  for (char& c : text) {
    if (c == '\r') c = 'r';
  }
  const std::string_view file(reinterpret_cast<const char*>(data + 8 + textLength), size - 8 - textLength);

  const std::string& path = ScratchFile();
  WriteFile(path, file);
  const std::vector<Line> lines = Lines(file);
  if (kov::CountTextFileLines(path) != static_cast<int64_t>(lines.size())) std::abort();
  if (kov::ReadTextFileLines(path, first, count) != ExpectedRange(file, lines, first, count)) std::abort();

  if (kov::InsertTextFileLine(path, text, line, replace) != kov::TextFileStatus::Done) std::abort();
  const std::string after = ReadFile(path);
  const bool whole = line == static_cast<int64_t>(line);
  const auto n = static_cast<int64_t>(line);
  const bool found =
      whole && n >= 1 && n <= static_cast<int64_t>(lines.size()) &&
      (n < static_cast<int64_t>(lines.size()) || lines.back().start < file.size() || file.empty());
  std::string expected(file);
  if (found) {
    const Line& l = lines[static_cast<size_t>(n - 1)];
    if (replace) {
      expected = std::string(file.substr(0, l.start)) + text + std::string(file.substr(l.end));
    } else {
      expected = std::string(file.substr(0, l.start)) + text + "\r\n" + std::string(file.substr(l.start));
    }
  }
  if (after != expected) std::abort();
  if (found && !replace && kov::CountTextFileLines(path) != static_cast<int64_t>(lines.size()) + 1)
    std::abort();
  return 0;
}
