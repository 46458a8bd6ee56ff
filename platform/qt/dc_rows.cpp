// The painting's hot paths straight on the surface's rows (see dc.h).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "platform/base/surface_pixel.h"
#include "platform/base/surface_pixel_simd.h"
#include "platform/qt/dc.h"

namespace kov {

namespace {

// The part of (x, y, width, height) inside `box`, both logical; empty when none.
Rect Overlap(const Rect& box, int64_t x, int64_t y, int64_t width, int64_t height) {
  // Summed in 64 bits, so x + width cannot overflow near the int limits; the clamps to box then
  // make the casts back to int fit.
  const int64_t left = std::max<int64_t>(x, box.left);
  const int64_t top = std::max<int64_t>(y, box.top);
  const int64_t right = std::min<int64_t>(x + width, box.right);
  const int64_t bottom = std::min<int64_t>(y + height, box.bottom);
  if (left >= right || top >= bottom) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

#ifdef KOV_SURFACE_SIMD
// Four pixels at a time from one 16-byte load, as long as the load stays inside the row
// (six pixels or more remain); the number of pixels done.
__attribute__((target("ssse3"))) int PackRowSsse3(const uint8_t* src, uint32_t* dst, int count,
                                                  std::optional<uint32_t> key) {
  const __m128i keyWords = _mm_set1_epi32(static_cast<int>(key.value_or(0)));
  int c = 0;
  // Six pixels are 18 bytes, enough for the 16-byte load, while five are only 15. Ten pixels take
  // two rounds, at c = 0 and c = 4, and return 8; the caller does the last two.
  for (; c + 6 <= count; c += 4, src += 12) {
    const __m128i words = FourSurfacePixels(src);
    auto* out = reinterpret_cast<__m128i*>(dst + c);
    if (key) {
      // Key pixels keep what lay under them.
      const __m128i isKey = _mm_cmpeq_epi32(words, keyWords);
      // The comparison gives all ones where a word equals the key, so the masks take the old pixel
      // there and the new one elsewhere. Whole words are compared, so the key must be a surface
      // pixel, top byte included.
      const __m128i under = _mm_loadu_si128(out);
      _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(isKey, under), _mm_andnot_si128(isKey, words)));
    } else {
      _mm_storeu_si128(out, words);
    }
  }
  return c;
}
#endif

// One row of `count` pixels; `last` says whether the row ends the picture's buffer, whose
// last pixel cannot be read four bytes wide.
void PackRow(const uint8_t* src, uint32_t* dst, int count, bool last) {
  // SurfacePixelWide reads four bytes and so borrows the first byte of the next pixel. That byte
  // exists except after the buffer's final pixel, which the second loop reads by its three bytes.
  const int wide = last ? count - 1 : count;
  int c = 0;
#ifdef KOV_SURFACE_SIMD
  if (HasSsse3()) {
    c = PackRowSsse3(src, dst, count, std::nullopt);
    src += static_cast<ptrdiff_t>(c) * 3;
  }
#endif
  for (; c < wide; ++c, src += 3) dst[c] = SurfacePixelWide(src);
  for (; c < count; ++c, src += 3) dst[c] = SurfacePixel(src[0], src[1], src[2]);
}

void PackRowKeyed(const uint8_t* src, uint32_t* dst, int count, bool last, uint32_t key) {
  const int wide = last ? count - 1 : count;
  int c = 0;
#ifdef KOV_SURFACE_SIMD
  if (HasSsse3()) {
    c = PackRowSsse3(src, dst, count, key);
    src += static_cast<ptrdiff_t>(c) * 3;
  }
#endif
  for (; c < wide; ++c, src += 3) {
    const uint32_t p = SurfacePixelWide(src);
    if (p != key) dst[c] = p;
  }
  for (; c < count; ++c, src += 3) {
    const uint32_t p = SurfacePixel(src[0], src[1], src[2]);
    if (p != key) dst[c] = p;
  }
}

}  // namespace

// False means that nothing was done and the caller has to draw another way, because the visible
// area is not a single rectangle. True without a call to fn means that no part of the rectangle is
// visible.
bool Dc::ForVisibleRows(int x, int y, int width, int height,
                        const std::function<void(const SurfaceRow&)>& fn) {
  Rect box;
  const int kind = GetClipBox(box);
  if (kind == NULLREGION) return true;
  if (kind != SIMPLEREGION) return false;
  const Rect part = Overlap(box, x, y, width, height);
  if (part.IsEmpty()) return true;
  QImage& image = m_state.surface->Image();
  const Point origin = LPtoDP(Point{part.left, part.top});
  const int columns = part.Width();
  for (int row = 0; row < part.Height(); ++row) {
    auto* words = reinterpret_cast<uint32_t*>(image.scanLine(origin.y + row)) + origin.x;
    // The last two values say where the run starts in the caller's rectangle: with x = -5 and the
    // clip box starting at 0, the column is 5. words points into the surface itself.
    fn(SurfaceRow{words, columns, part.left - x, part.top - y + row});
  }
  return true;
}

// pixels holds rows of width * 3 bytes without padding, top row first. A monochrome surface is not
// drawn to here, so the result there is false unless nothing is visible.
bool Dc::BlitRgb24(const uint8_t* pixels, int width, int height, int x, int y, std::optional<COLORREF> key) {
  if (m_state.surface->IsMonochrome()) {
    Rect box;
    return GetClipBox(box) == NULLREGION;
  }
  const size_t stride = static_cast<size_t>(width) * 3;
  const uint32_t keyPixel = key ? SurfacePixel(*key) : 0;
  return ForVisibleRows(x, y, width, height, [&](const SurfaceRow& row) {
    const uint8_t* src = pixels + static_cast<size_t>(row.row) * stride + static_cast<size_t>(row.column) * 3;
    const bool last = row.row == height - 1 && row.column + row.count == width;
    if (key)
      PackRowKeyed(src, row.pixels, row.count, last, keyPixel);
    else
      PackRow(src, row.pixels, row.count, last);
  });
}

// True once the copy is done or no pixel is left to copy; false leaves the destination as it was.
// An empty clip region gives false too, unlike in ForVisibleRows.
bool Dc::CopySurfaceRows(int x, int y, int width, int height, const Dc& src, int srcX, int srcY) {
  Rect box;
  const int kind = GetClipBox(box);
  const BitmapPtr& to = m_state.surface;
  const BitmapPtr& from = src.m_state.surface;
  if (kind != SIMPLEREGION || to->IsMonochrome() || from->IsMonochrome() || width <= 0 || height <= 0)
    return false;
  // The destination part, limited by the clip box and by what the source holds.
  const Point toSource = src.LPtoDP(Point{srcX, srcY});
  const Point toDest = LPtoDP(Point{x, y});
  // toDest.x - toSource.x is the device column where source column 0 lands. With toDest.x = 10 and
  // toSource.x = -4 it is 14, so the copy starts no further left; with toSource.x = 4 it is 6 and
  // the destination edge 10 wins.
  const int64_t dx0 =
      std::max<int64_t>({LPtoDP(Point{box.left, box.top}).x, toDest.x, int64_t{toDest.x} - toSource.x});
  const int64_t dy0 =
      std::max<int64_t>({LPtoDP(Point{box.left, box.top}).y, toDest.y, int64_t{toDest.y} - toSource.y});
  const int64_t dx1 = std::min<int64_t>({LPtoDP(Point{box.right, box.bottom}).x, int64_t{toDest.x} + width,
                                         int64_t{toDest.x} - toSource.x + from->Width()});
  const int64_t dy1 = std::min<int64_t>({LPtoDP(Point{box.right, box.bottom}).y, int64_t{toDest.y} + height,
                                         int64_t{toDest.y} - toSource.y + from->Height()});
  if (dx0 >= dx1 || dy0 >= dy1) return true;
  QImage& out = to->Image();
  const QImage& in = from->Image();
  const size_t bytes = static_cast<size_t>(dx1 - dx0) * 4;
  for (int64_t row = dy0; row < dy1; ++row) {
    const auto* s =
        reinterpret_cast<const uint32_t*>(in.constScanLine(static_cast<int>(row - toDest.y + toSource.y))) +
        (dx0 - toDest.x + toSource.x);
    auto* d = reinterpret_cast<uint32_t*>(out.scanLine(static_cast<int>(row))) + dx0;
    std::memmove(d, s, bytes);
  }
  return true;
}

// False, with nothing drawn, unless the clip is one rectangle on a colour surface. The corners of
// r may come in any order, and an r outside the clip counts as done.
bool Dc::FillSurfaceRows(const Rect& r, COLORREF color) {
  Rect box;
  const int kind = GetClipBox(box);
  if (kind != SIMPLEREGION || m_state.surface->IsMonochrome()) return false;
  Rect part;
  if (!IntersectRect(part, NormalizeRect(r), box)) return true;
  const Rect device = LPtoDP(part);
  const uint32_t pixel = SurfacePixel(color);
  QImage& image = m_state.surface->Image();
  for (int y = device.top; y < device.bottom; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(image.scanLine(y)) + device.left, device.Width(), pixel);
  return true;
}

// The result has width * height * 3 bytes, and pixels outside the surface stay 0. The clip region
// plays no part. A size of zero or less gives an empty vector.
std::vector<uint8_t> Dc::ReadRgb24(int x, int y, int width, int height) const {
  std::vector<uint8_t> out(
      static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 3, 0);
  if (width <= 0 || height <= 0) return out;
  const QImage& image = SurfaceImage();
  const Point origin = LPtoDP(Point{x, y});
  const int64_t left = std::max<int64_t>(origin.x, 0);
  const int64_t right = std::min<int64_t>(int64_t{origin.x} + width, image.width());
  for (int row = 0; row < height; ++row) {
    const int64_t sy = int64_t{origin.y} + row;
    if (sy < 0 || sy >= image.height() || left >= right) continue;
    const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(static_cast<int>(sy)));
    uint8_t* dst = out.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 3;
    uint8_t* d = dst + static_cast<size_t>(left - origin.x) * 3;
    // Four bytes a pixel, the fourth overwritten by the next one; the last pixel of the
    // row writes its three alone.
    for (int64_t sx = left; sx < right - 1; ++sx, d += 3) {
      // For 0xFFRRGGBB the shift gives RRGGBB00 and the swap 00BBGGRR, which a little-endian
      // machine stores as R, G, B, 0.
      const uint32_t word = __builtin_bswap32(src[sx] << 8);
      std::memcpy(d, &word, 4);
    }
    if (left < right) {
      const uint32_t p = src[right - 1];
      d[0] = SurfaceRed(p);
      d[1] = SurfaceGreen(p);
      d[2] = SurfaceBlue(p);
    }
  }
  return out;
}

}  // namespace kov
