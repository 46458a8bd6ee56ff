/*
 * Puts pixels on a context by trying its direct row operation first and taking a general route
 * when that reports false. Callers therefore need not know which clip or surface they have;
 * reading pixels back has the single route of the context itself.
 */
#include "player/pages/draw/picture_blit.h"

#include "imaging/draw/image_draw.h"
#include "platform/qt/dc.h"

namespace kov {

void BlitRgb(Dc& dc, const uint8_t* pixels, int width, int height, int x, int y,
             std::optional<COLORREF> key) {
  if (!pixels || width <= 0 || height <= 0) return;
  if (dc.BlitRgb24(pixels, width, height, x, y, key)) return;
  // Any other clip: the image library's drawing, which clips through the context.
  if (key)
    ImageDrawTransparent(&dc, pixels, width, height, x, y, *key);
  else
    ImageDraw(&dc, pixels, width, height, x, y, width, height);
}

void CopyPixels(Dc& dst, int x, int y, int width, int height, const Dc& src, int sx, int sy) {
  if (dst.CopySurfaceRows(x, y, width, height, src, sx, sy)) return;
  Rect box;
  // With an empty clip there is nothing to copy, so the fallback does no transfer.
  if (dst.GetClipBox(box) != NULLREGION) dst.BitBlt(x, y, width, height, src, sx, sy, SRCCOPY);
}

void FillColor(Dc& dc, const Rect& r, COLORREF color) {
  if (!dc.FillSurfaceRows(r, color)) dc.FillSolidRect(r, color);
}

std::vector<uint8_t> ReadRgb(const Dc& dc, int x, int y, int width, int height) {
  return dc.ReadRgb24(x, y, width, height);
}

}  // namespace kov
