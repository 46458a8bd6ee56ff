#include "player/pages/draw/picture_blit.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/draw/image_draw.h"
#include "platform/qt/dc.h"

namespace kov {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t Packed(const uint8_t* p) {
  return kOpaque | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// The same from one four-byte load: R, G, B, next in memory become 0xFFRRGGBB. The byte
// after the pixel is read, so the last pixel of a picture goes through Packed.
uint32_t PackedWide(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return kOpaque | (__builtin_bswap32(word) >> 8);
}

// One row of `count` pixels; `last` says whether the row ends the picture's buffer.
void PackRow(const uint8_t* src, uint32_t* dst, int count, bool last) {
  const int wide = last ? count - 1 : count;
  int c = 0;
  for (; c < wide; ++c, src += 3) dst[c] = PackedWide(src);
  for (; c < count; ++c, src += 3) dst[c] = Packed(src);
}

// The part of (x, y, width, height) inside `box`, both logical; empty when none.
Rect Overlap(const Rect& box, int64_t x, int64_t y, int64_t width, int64_t height) {
  const int64_t left = std::max<int64_t>(x, box.left);
  const int64_t top = std::max<int64_t>(y, box.top);
  const int64_t right = std::min<int64_t>(x + width, box.right);
  const int64_t bottom = std::min<int64_t>(y + height, box.bottom);
  if (left >= right || top >= bottom) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

}  // namespace

void BlitRgb(Dc& dc, const uint8_t* pixels, int width, int height, int x, int y,
             std::optional<COLORREF> key) {
  if (!pixels || width <= 0 || height <= 0) return;
  Rect box;
  const int kind = dc.GetClipBox(box);
  if (kind == NULLREGION) return;
  const Rect part = Overlap(box, x, y, width, height);
  if (part.IsEmpty()) return;
  const uint32_t keyPacked =
      key ? kOpaque | (uint32_t{GetRValue(*key)} << 16) | (uint32_t{GetGValue(*key)} << 8) | GetBValue(*key)
          : 0;
  const size_t stride = static_cast<size_t>(width) * 3;
  const BitmapPtr& surface = dc.CurrentBitmap();

  if (kind == SIMPLEREGION && !surface->IsMonochrome()) {
    QImage& image = surface->Image();
    const Point origin = dc.LPtoDP(Point{part.left, part.top});
    const int columns = part.Width();
    for (int row = 0; row < part.Height(); ++row) {
      const uint8_t* src =
          pixels + static_cast<size_t>(part.top - y + row) * stride + static_cast<size_t>(part.left - x) * 3;
      auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(origin.y + row)) + origin.x;
      const bool last = part.top - y + row == height - 1 && part.right - x == width;
      if (!key) {
        PackRow(src, dst, columns, last);
      } else {
        const int wide = last ? columns - 1 : columns;
        int c = 0;
        for (; c < wide; ++c, src += 3) {
          const uint32_t p = PackedWide(src);
          if (p != keyPacked) dst[c] = p;
        }
        for (; c < columns; ++c, src += 3) {
          const uint32_t p = Packed(src);
          if (p != keyPacked) dst[c] = p;
        }
      }
    }
    return;
  }

  // Any other clip: the image library's drawing, which clips through the context.
  if (key)
    ImageDrawTransparent(&dc, pixels, width, height, x, y, *key);
  else
    ImageDraw(&dc, pixels, width, height, x, y, width, height);
}

void CopyPixels(Dc& dst, int x, int y, int width, int height, const Dc& src, int sx, int sy) {
  Rect box;
  const int kind = dst.GetClipBox(box);
  const BitmapPtr& to = dst.CurrentBitmap();
  const BitmapPtr& from = src.CurrentBitmap();
  if (kind != SIMPLEREGION || to->IsMonochrome() || from->IsMonochrome() || width <= 0 || height <= 0) {
    if (kind != NULLREGION) dst.BitBlt(x, y, width, height, src, sx, sy, SRCCOPY);
    return;
  }
  // The destination part, limited by the clip box and by what the source holds.
  const Point toSource = src.LPtoDP(Point{sx, sy});
  const Point toDest = dst.LPtoDP(Point{x, y});
  const int64_t dx0 =
      std::max<int64_t>({dst.LPtoDP(Point{box.left, box.top}).x, toDest.x, int64_t{toDest.x} - toSource.x});
  const int64_t dy0 =
      std::max<int64_t>({dst.LPtoDP(Point{box.left, box.top}).y, toDest.y, int64_t{toDest.y} - toSource.y});
  const int64_t dx1 =
      std::min<int64_t>({dst.LPtoDP(Point{box.right, box.bottom}).x, int64_t{toDest.x} + width,
                         int64_t{toDest.x} - toSource.x + from->Width()});
  const int64_t dy1 =
      std::min<int64_t>({dst.LPtoDP(Point{box.right, box.bottom}).y, int64_t{toDest.y} + height,
                         int64_t{toDest.y} - toSource.y + from->Height()});
  if (dx0 >= dx1 || dy0 >= dy1) return;
  QImage& out = to->Image();
  const QImage& in = from->Image();
  const size_t bytes = static_cast<size_t>(dx1 - dx0) * 4;
  for (int64_t row = dy0; row < dy1; ++row) {
    const auto* s =
        reinterpret_cast<const uint32_t*>(in.constScanLine(static_cast<int>(row - toDest.y + toSource.y))) +
        (dx0 - toDest.x + toSource.x);
    auto* d = reinterpret_cast<uint32_t*>(out.scanLine(static_cast<int>(row))) + dx0;
    std::memcpy(d, s, bytes);
  }
}

void FillColor(Dc& dc, const Rect& r, COLORREF color) {
  Rect box;
  const int kind = dc.GetClipBox(box);
  const BitmapPtr& surface = dc.CurrentBitmap();
  if (kind != SIMPLEREGION || surface->IsMonochrome()) {
    dc.FillSolidRect(r, color);
    return;
  }
  Rect part;
  if (!IntersectRect(part, NormalizeRect(r), box)) return;
  const Rect device = dc.LPtoDP(part);
  const uint32_t pixel =
      kOpaque | (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) | GetBValue(color);
  QImage& image = surface->Image();
  for (int y = device.top; y < device.bottom; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(image.scanLine(y)) + device.left, device.Width(), pixel);
}

std::vector<uint8_t> ReadRgb(const Dc& dc, int x, int y, int width, int height) {
  std::vector<uint8_t> out(
      static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 3, 0);
  if (width <= 0 || height <= 0) return out;
  const QImage& image = dc.SurfaceImage();
  const Point origin = dc.LPtoDP(Point{x, y});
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
      const uint32_t word = __builtin_bswap32(src[sx] << 8);
      std::memcpy(d, &word, 4);
    }
    if (left < right) {
      const uint32_t p = src[right - 1];
      d[0] = static_cast<uint8_t>(p >> 16);
      d[1] = static_cast<uint8_t>(p >> 8);
      d[2] = static_cast<uint8_t>(p);
    }
  }
  return out;
}

}  // namespace kov
