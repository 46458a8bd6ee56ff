// The transition frames written the plain way, one byte or one pixel at a time, straight
// from the rules: the fast frames of the engine are compared with these.
#pragma once
#include <cstdint>
#include <vector>

namespace kov::reference {

using Bytes = std::vector<uint8_t>;

struct Pictures {
  int32_t width = 0;
  int32_t height = 0;
  Bytes oldPage;
  Bytes newPage;
  Bytes output;
};

struct Mask {
  Bytes bytes;
  int32_t width = 0;
  int32_t height = 0;
  int32_t subType = 0;
  int32_t invert = 0;
};

// The frame of stepped effect `type` (1 to 12) for frames left `l` of `n`.
void Stepped(Pictures& p, int32_t type, int32_t n, int32_t l, const Mask& mask);
// Effect 13 at progress `progress` with the noise table and its range.
void Burn(Pictures& p, const std::vector<int32_t>& noise, int32_t minimum, int32_t maximum, double progress);
// Effects 14 (turned false) and 15 (turned true).
void Explosion(Pictures& p, const std::vector<int32_t>& rows, const std::vector<int32_t>& columns,
               bool turned, double progress);
// Effects 16 (oldRolls true) and 17 at roll position `position`.
void Roll(Pictures& p, const std::vector<int32_t>& columns, const std::vector<int32_t>& rows,
          const std::vector<float>& shade, bool oldRolls, int32_t position);

}  // namespace kov::reference
