// Pixel-level helpers shared by the drawing calls: colour conversion between COLORREF and
// the surface's 0xFFRRGGBB words, ternary raster operations, and walking the spans of a
// rectangle that lie inside a visible region.
#pragma once
#include <QRect>
#include <QRegion>
#include <cstdint>

#include "platform/base/colorref.h"
#include "platform/base/surface_pixel.h"
#include "platform/qt/gdi_types.h"

namespace kov {

constexpr uint32_t kOpaque = kSurfaceOpaque;

constexpr uint32_t ToPixel(COLORREF c) {
  return SurfacePixel(c);
}

constexpr COLORREF FromPixel(uint32_t p) {
  return MakeRgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

// The ternary raster operation rop over pattern p, source s and destination d (colour
// bits only); the result carries the opaque fourth byte.
inline uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r;
  switch (rop) {
    case SRCCOPY:
      r = s;
      break;
    case SRCAND:
      r = s & d;
      break;
    case SRCPAINT:
      r = s | d;
      break;
    case SRCINVERT:
      r = s ^ d;
      break;
    case NOTSRCCOPY:
      r = ~s;
      break;
    case PATCOPY:
      r = p;
      break;
    case PATINVERT:
      r = p ^ d;
      break;
    case DSTINVERT:
      r = ~d;
      break;
    case BLACKNESS:
      r = 0;
      break;
    case WHITENESS:
      r = 0xFFFFFFu;
      break;
    default: {
      // Bit k of the table is the result for pattern bit (k & 4), source bit (k & 2) and
      // destination bit (k & 1).
      const uint32_t table = (rop >> 16) & 0xFF;
      r = 0;
      for (uint32_t k = 0; k < 8; ++k) {
        if (!((table >> k) & 1)) continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
      }
      break;
    }
  }
  return kOpaque | (r & 0xFFFFFFu);
}

// True when the raster operation reads the source (its table differs between S = 0 and 1).
constexpr bool RopUsesSource(uint32_t rop) {
  const uint32_t t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}

// True when it reads the destination.
constexpr bool RopUsesDestination(uint32_t rop) {
  const uint32_t t = (rop >> 16) & 0xFF;
  return ((t >> 1) & 0x55) != (t & 0x55);
}

// Calls f(y, x0, x1) for each row span of area that lies inside visible (device
// coordinates; x1 exclusive).
template <typename F>
void ForEachVisibleSpan(const QRegion& visible, const QRect& area, F f) {
  if (area.isEmpty()) return;
  for (const QRect& r : visible) {
    const QRect part = r.intersected(area);
    if (part.isEmpty()) continue;
    for (int y = part.top(); y <= part.bottom(); ++y) f(y, part.left(), part.left() + part.width());
  }
}

}  // namespace kov
