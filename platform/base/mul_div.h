// MulDiv: a × b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the result
// does not fit in 32 bits, as the Win32 call answers. Font sizes convert between points
// and pixels with it at the classic screen's 96 logical pixels per inch, so that a
// project's text keeps its size whatever the X server reports.
#pragma once
#include <cstdint>
#include <limits>

namespace kov {

inline constexpr int kScreenLogPixelsY = 96;

constexpr int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * int64_t{b};
  const bool negative = (product < 0) != (c < 0);
  const uint64_t num = product < 0 ? uint64_t(-(product + 1)) + 1 : uint64_t(product);
  const uint64_t den = c < 0 ? uint64_t(-(int64_t{c})) : uint64_t(c);
  const uint64_t q = (num + den / 2) / den;
  if (q > uint64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1u : 0u)) return -1;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(q)) : static_cast<int32_t>(q);
}

// The font height of a size in points on the screen (minus: a character height).
constexpr int32_t FontHeightFromPoints(int32_t points) {
  return -MulDiv(points, kScreenLogPixelsY, 72);
}
// The size in points of a font height.
constexpr int32_t PointsFromFontHeight(int32_t height) {
  return MulDiv(-height, 72, kScreenLogPixelsY);
}

}  // namespace kov
