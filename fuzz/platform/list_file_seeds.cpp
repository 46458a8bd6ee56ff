// Writes the shared real-world playlists as seeds of the list-file fuzzer: each in the
// format its name gives, with the options of the song list, the list box and the editor.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) return 2;
  const fs::path out(argv[1]);
  fs::create_directories(out);
  int written = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KOV_TESTDATA_DIR) / "playlists")) {
    const std::string ext = entry.path().extension().string();
    uint8_t format = 0;  // plain
    if (ext == ".m3u" || ext == ".m3u8") format = 2;
    if (ext == ".pls") format = 3;
    if (format == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const uint8_t utf8 = ext == ".m3u8" ? 4 : 0;
    // Song list; list box (empty lines dropped, items filled); editor (as written, M3L too).
    const uint8_t variants[] = {static_cast<uint8_t>(format | utf8),
                                static_cast<uint8_t>(format | utf8 | 8 | 32),
                                static_cast<uint8_t>(format | 16 | 32), static_cast<uint8_t>(1 | 16)};
    for (uint8_t flags : variants) {
      std::ofstream seed(out / (entry.path().filename().string() + "." + std::to_string(flags)),
                         std::ios::binary);
      seed.put(static_cast<char>(flags));
      seed << bytes;
      ++written;
    }
  }
  return written > 0 ? 0 : 1;
}
