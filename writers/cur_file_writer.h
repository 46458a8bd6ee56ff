// Test-only writer of cursor files (".CUR"): an icon directory of type 2 with hot spots,
// each image a 32-bit DIB (height doubled for the AND mask, rows bottom first) followed by
// its AND mask. Directory fields can be stated wrongly on purpose. Shares no code with the
// reader.
#pragma once
#include <cstdint>
#include <vector>

namespace kov {

struct CurImageSpec {
  int width = 32;
  int height = 32;
  uint16_t hotX = 0;
  uint16_t hotY = 0;
  // Top row first, one 0xAARRGGBB value a pixel; alpha 0 pixels are also set in the mask.
  std::vector<uint32_t> argb;
  // When not 0, written in place of the image's true byte count or offset.
  uint32_t statedSize = 0;
  uint32_t statedOffset = 0;
};

std::vector<uint8_t> WriteCurFile(const std::vector<CurImageSpec>& images);

}  // namespace kov
