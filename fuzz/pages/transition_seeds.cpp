// Writes the seed corpus of the transition fuzz target: every effect type with a mask,
// tiled and stretched, inverted or not, at durations across the frame-count bands, and
// the degenerate settings (no mask, a short mask, a flat picture, extreme durations).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seed {
  int8_t type;
  uint8_t flags;
  int32_t duration;
  uint8_t width, height;
  int8_t maskWidth, maskHeight;
  std::vector<uint8_t> mask;
};

std::vector<uint8_t> Bytes(const Seed& s) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(s.type), s.flags};
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(s.duration) >> (8 * i)));
  out.insert(out.end(),
             {s.width, s.height, static_cast<uint8_t>(s.maskWidth), static_cast<uint8_t>(s.maskHeight), 5});
  out.insert(out.end(), s.mask.begin(), s.mask.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<uint8_t> mask(12);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 23);
  std::vector<Seed> seeds;
  for (int8_t type = -1; type <= 20; ++type) seeds.push_back({type, 0, 500, 17, 11, 4, 3, mask});
  seeds.push_back({1, 1, 1000, 17, 11, 4, 3, mask});
  seeds.push_back({1, 2, 300, 17, 11, 4, 3, mask});
  seeds.push_back({1, 3, 0, 17, 11, 4, 3, mask});
  seeds.push_back({1, 0, 500, 17, 11, 5, 3, mask});  // short mask
  seeds.push_back({1, 2, 500, 17, 11, 0, 3, mask});
  seeds.push_back({14, 0, 100, 17, 1, 0, 0, {}});  // flat picture
  seeds.push_back({2, 0, -40, 17, 11, 0, 0, {}});
  seeds.push_back({2, 0, INT32_MIN, 3, 3, 0, 0, {}});
  seeds.push_back({13, 0, INT32_MIN, 3, 3, 0, 0, {}});
  seeds.push_back({16, 0, INT32_MAX, 40, 40, 0, 0, {}});
  int n = 0;
  for (const Seed& s : seeds) {
    const std::vector<uint8_t> bytes = Bytes(s);
    std::ofstream(folder / ("seed_" + std::to_string(n++)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
