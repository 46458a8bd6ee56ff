// Test-only writer of BMP files: the file header, an info header of any stated size, a
// colour table and the pixel bytes exactly as the test gives them, so that readers can be
// tested on odd and broken files too. It shares no code with the reader.
#pragma once
#include <cstdint>
#include <vector>

namespace kov {

struct BmpFileSpec {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  // Stated size of the info header; the bytes past the first 40 are written as zeros.
  uint32_t infoSize = 40;
  // Colour table entries as (red, green, blue); written as blue, green, red, 0.
  std::vector<uint32_t> palette;
  // The pixel data as stored (padded rows or run-length codes).
  std::vector<uint8_t> pixels;
  // Pixel data offset; 0 places the data right after the colour table.
  uint32_t pixelOffset = 0;
};

std::vector<uint8_t> WriteBmpFile(const BmpFileSpec& spec);

// Packs top-first R, G, B pixels into stored 24-bit rows (B, G, R, padded to 4 bytes),
// bottom row first unless topDown.
std::vector<uint8_t> PackBmpRows24(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                   bool topDown);

// Packs top-first 8-bit indices into padded stored rows, bottom row first unless topDown.
std::vector<uint8_t> PackBmpRows8(const std::vector<uint8_t>& indices, int32_t width, int32_t height,
                                  bool topDown);

}  // namespace kov
