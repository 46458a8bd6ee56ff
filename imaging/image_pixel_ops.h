// Pixel operations on pictures given as pixels with their width and height: cutting out a
// rectangle, blending an overlay with an opacity (optionally leaving a key colour out) and
// bilinear resizing into a caller's buffer. Each reports progress per row when outermost.
#pragma once
#include <cstdint>

#include "imaging/image_engine.h"
#include "imaging/rgb_image.h"
#include "platform/base/colorref.h"

namespace kov {

RgbImageHandle Crop(ImageEngine& engine, const uint8_t* pixels, int32_t width, int32_t height, int32_t left,
                    int32_t top, int32_t right, int32_t bottom);

int32_t Blend(ImageEngine& engine, uint8_t* dst, int32_t dstWidth, int32_t dstHeight, const uint8_t* overlay,
              int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y, double opacity);
int32_t BlendKeyed(ImageEngine& engine, uint8_t* dst, int32_t dstWidth, int32_t dstHeight,
                   const uint8_t* overlay, int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y,
                   double opacity, COLORREF key);

int32_t Resize(ImageEngine& engine, const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
               int32_t newWidth, int32_t newHeight);
// The resize proper, on arguments already checked.
int32_t ResampleBilinear(ImageEngine& engine, int32_t newWidth, int32_t newHeight, int32_t width,
                         int32_t height, const uint8_t* src, uint8_t* dst);
// Fills newWidth entries of three doubles with the source row interpolated horizontally.
void ResampleRow(const uint8_t* srcRow, int32_t width, int32_t newWidth, double xscale, double* entries);

}  // namespace kov
