// Drawing library pictures onto device contexts: stretched and opaque, or with one key
// colour left transparent through a monochrome mask.
#pragma once
#include <cstdint>

#include "imaging/image_engine.h"
#include "platform/base/colorref.h"
#include "platform/qt/bitmap.h"

namespace kov {

class Dc;

// Entry points.
// Draws the picture into (x, y, destWidth, destHeight); 1 when every row was drawn.
int32_t ImageDraw(Dc* dc, const uint8_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                  int32_t destWidth, int32_t destHeight);
// Draws the picture at (x, y) in its own size, leaving the key-coloured pixels out.
int32_t ImageDrawTransparent(Dc* dc, const uint8_t* pixels, int32_t width, int32_t height, int32_t x,
                             int32_t y, COLORREF key);

// The operations behind them.
int32_t Draw(ImageEngine& engine, Dc* dc, const uint8_t* pixels, int32_t width, int32_t height, int32_t x,
             int32_t y, int32_t destWidth, int32_t destHeight);
int32_t DrawTransparent(ImageEngine& engine, Dc* dc, const uint8_t* pixels, int32_t width, int32_t height,
                        int32_t x, int32_t y, COLORREF key);
// Draws the bitmap at (x, y), every pixel equal to key left transparent; the bitmap is
// unchanged afterwards. 1, or 0 when no memory context or work bitmap can be made.
int32_t MaskBlit(ImageEngine& engine, Dc* dc, const BitmapPtr& bitmap, int32_t x, int32_t y, COLORREF key);

}  // namespace kov
