// The drawing surface's pixel: one 32-bit word 0xFFRRGGBB in memory order B, G, R, 0xFF
// (Qt's RGB32). Every pixel the drawing layer writes carries 0xFF in its fourth byte;
// what writes surface words builds them here, so that rule is kept in one place.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/base/colorref.h"

namespace kov {

inline constexpr uint32_t kSurfaceOpaque = 0xFF000000u;

constexpr uint32_t SurfacePixel(uint8_t r, uint8_t g, uint8_t b) {
  return kSurfaceOpaque | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

constexpr uint32_t SurfacePixel(COLORREF c) {
  return SurfacePixel(GetRValue(c), GetGValue(c), GetBValue(c));
}

constexpr uint8_t SurfaceRed(uint32_t p) {
  return static_cast<uint8_t>(p >> 16);
}
constexpr uint8_t SurfaceGreen(uint32_t p) {
  return static_cast<uint8_t>(p >> 8);
}
constexpr uint8_t SurfaceBlue(uint32_t p) {
  return static_cast<uint8_t>(p);
}

// The word of the R, G, B bytes at p from one four-byte load: the byte after the pixel is
// read too, so the last pixel of a buffer must go through SurfacePixel instead.
inline uint32_t SurfacePixelWide(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return kSurfaceOpaque | (__builtin_bswap32(word) >> 8);
}

}  // namespace kov
