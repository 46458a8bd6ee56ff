// The one blend of the image library: an overlay pixel P over the pixel D under it, with
// weight a, gives each channel (1 - a) × D + a × P in doubles, truncated toward zero; a
// pixel of the key colour, when one is given, leaves D as it was. ImageBlend and
// ImageBlendKeyed weigh every pixel alike, the masked blend of picture objects weighs each
// by its mask byte, and the paint blends straight onto the drawing surface with the same
// kernel, so every way of blending gives the same pixels.
#pragma once
#include <array>
#include <cstdint>

#include "platform/base/colorref.h"

namespace kov {

class BlendRow {
 public:
  // Every pixel at the opacity t: t not below 1 (or NaN) is 1, below 0 is 0.
  static BlendRow Uniform(double t, const COLORREF* key);
  // Mask byte m weighs min(opacity × m / 255, 1), the opacity first kept to [0, 1] (NaN is
  // 0). Without a mask row every pixel weighs 1.
  static BlendRow Masked(double opacity, const COLORREF* key);

  // Blends count overlay pixels (R, G, B) into dst. A masked blend reads byte 0 of the
  // mask pixels of maskRow (maskWidth pixels, tiled) from maskColumn on.
  void Blend(uint8_t* dst, const uint8_t* overlay, int64_t count, const uint8_t* maskRow = nullptr,
             int64_t maskWidth = 0, int64_t maskColumn = 0) const;
  // The same into surface words (platform/base/surface_pixel.h).
  void Blend(uint32_t* dst, const uint8_t* overlay, int64_t count, const uint8_t* maskRow = nullptr,
             int64_t maskWidth = 0, int64_t maskColumn = 0) const;

 private:
  BlendRow() = default;
  template <typename Pixel, typename Dst>
  void Run(Dst* dst, const uint8_t* overlay, int64_t count, const uint8_t* maskRow, int64_t maskWidth,
           int64_t maskColumn) const;

  bool m_masked = false;
  bool m_keyed = false;
  uint8_t m_key[3] = {0, 0, 0};
  double m_weight = 1.0;               // uniform
  std::array<double, 256> m_kept{};    // uniform: v × (1 - t)
  std::array<double, 256> m_taken{};   // uniform: v × t
  std::array<double, 256> m_byMask{};  // masked: the weight of each mask byte
  // Uniform: the same products in 32.32 fixed point, rounded down, with bit 62 set where
  // rounding lost something. A sum of two then gives the double blend's truncated result
  // exactly, except within 2^-31 below a whole number when inexact; there the doubles
  // decide.
  std::array<uint64_t, 256> m_keptFixed{};
  std::array<uint64_t, 256> m_takenFixed{};
};

}  // namespace kov
