// Object pictures put on a device context at their own size, opaque or with one key colour
// left transparent: the paint's hot path. Where the visible part is one rectangle (always,
// in a paint's off-screen context) the context's row operations put the pixels straight
// into the surface; other clips go through the image library's drawing (ImageDraw,
// ImageDrawTransparent), which gives the same pixels.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/colorref.h"
#include "platform/base/rect.h"
#include "player/pages/picture_buffer.h"

namespace kov {

class Dc;

// Draws width × height pixels (R, G, B, rows top first) with the top-left corner at
// (x, y); with a key, pixels of exactly that colour leave the context as it was.
void BlitRgb(Dc& dc, const uint8_t* pixels, int width, int height, int x, int y,
             std::optional<COLORREF> key = std::nullopt);

inline void BlitPicture(Dc& dc, const PictureBuffer& picture, int x, int y,
                        std::optional<COLORREF> key = std::nullopt) {
  if (picture.HasPixels())
    BlitRgb(dc, picture.pixels.data(), static_cast<int>(picture.width), static_cast<int>(picture.height), x,
            y, key);
}

// BitBlt with SRCCOPY of width × height from (sx, sy) of `src` to (x, y) of `dst`; rows
// are copied straight when both surfaces are true colour and the visible part of `dst` is
// one rectangle (a paint's copy to the window, background tiles).
void CopyPixels(Dc& dst, int x, int y, int width, int height, const Dc& src, int sx, int sy);

// FillSolidRect, with rows filled straight under the same conditions as CopyPixels (the
// page colour behind every paint).
void FillColor(Dc& dc, const Rect& r, COLORREF color);

// Reads width × height pixels of the context at (x, y) into R, G, B rows; pixels outside
// the surface read black.
std::vector<uint8_t> ReadRgb(const Dc& dc, int x, int y, int width, int height);

}  // namespace kov
