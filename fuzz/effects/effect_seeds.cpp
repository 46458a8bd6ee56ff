// Writes the seed corpus of the effect fuzz target: every kind with a few types, sizes
// and speeds, each with a small patterned source.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/effects/effect_input.h"

namespace {

using Layout = kov::fuzz::EffectInputLayout;

// Stores the lowest byte first, as the input layout asks: 0x102030 becomes 30 20 10 00. The caller
// must leave four bytes from at onwards.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int n = 0;
  // Seven kinds by seven types give 49 files, effect_0 to effect_48.
  for (int kind = 0; kind <= 6; ++kind) {
    for (int type : {0, 1, 2, 3, 4, 5, 6}) {
      // The header is followed by 324 bytes, 12 by 9 pixels of three bytes; the source sizes set
      // below must match.
      std::vector<uint8_t> b(Layout::kHeaderSize + 12 * 9 * 3, 0);
      // The target takes this byte modulo 9 and subtracts 1, so kind 0 is stored as 1.
      b[Layout::kKind] = static_cast<uint8_t>(kind + 1);
      b[Layout::kType] = static_cast<uint8_t>(type);
      // Widths of 16 to 22 and heights of 12 to 18 stay below the 256 above which the target folds
      // sizes.
      Put32(b, Layout::kWidth, static_cast<uint32_t>(16 + type));
      Put32(b, Layout::kHeight, static_cast<uint32_t>(12 + kind));
      Put32(b, Layout::kColor1, 0x102030);
      Put32(b, Layout::kColor2, 0xF0E0D0);
      Put32(b, Layout::kColor3, 0x030201 + static_cast<uint32_t>(type) * 0x010101);
      Put32(b, Layout::kHover, 0x060504);
      Put32(b, Layout::kClick, 0x090807);
      b[Layout::kSourceW] = 12;
      b[Layout::kSourceH] = 9;
      // Gives four steps, as the target adds 1.
      b[Layout::kSteps] = 3;
      // Equals the file's number, so each seed file starts its random numbers differently.
      Put32(b, Layout::kSeed, static_cast<uint32_t>(kind * 7 + type));
      b[Layout::kTargetW] = 30;
      b[Layout::kTargetH] = 20;
      // Neighbouring bytes differ by 37 modulo 256: the pixels begin 163, 200, 237, 18.
      for (size_t i = Layout::kHeaderSize; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37);
      std::ofstream(dir / ("effect_" + std::to_string(n++)), std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }
  return 0;
}
