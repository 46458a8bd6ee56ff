// Writes the seeds of the text-file target: the header of flags and numbers, a text and
// a file, for the line rules' edge cases.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Seed(uint8_t flags, int16_t line, int16_t first, int16_t count, const std::string& text,
                 const std::string& file) {
  std::string s;
  s += static_cast<char>(flags);
  // Low byte first, the order in which the target puts its numbers back together; negatives go out
  // as two's complement, so -3 becomes FD FF.
  for (int16_t v : {line, first, count}) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  }
  // The target splits text from file by this one byte, so a text may hold at most 255 bytes.
  s += static_cast<char>(text.size());
  return s + text + file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // Three lines, the last ended by the end of the file; with a CR LF added it counts as four, the
  // fourth empty.
  const std::string three = "a\r\nb\r\nc";
  const std::string seeds[] = {
      Seed(0, 1, 1, 1, "X", ""),
      Seed(0, 2, 2, 2, "X", three),
      Seed(1, 2, 3, -1, "X", three),
      Seed(1, 3, 0, 1, "", three + "\r\n"),
      Seed(0, 10, 1, -1, "new", three),
      Seed(2, 1, -3, -1, "X", three),
      Seed(0, 2, 2, 1, "X", std::string(4095, 'x') + "\r\n" + "b"),
      Seed(1, 1, 1, -1, "X", std::string("a\r\nb\0c\r\nd", 9)),
      Seed(0, 2, 1, 5, "\n", "a\rb\nc\r\r\n"),
  };
  int i = 0;
  for (const std::string& s : seeds) {
    // Writes the string by its size, so a NUL inside a seed is kept; the temporary stream closes
    // at the end of the statement.
    std::ofstream(folder / ("seed" + std::to_string(i++)), std::ios::binary) << s;
  }
  return 0;
}
