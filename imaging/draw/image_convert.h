// Conversions between library pictures (RgbImage: R, G, B, top row first) and the two
// bitmap forms of the drawing layer: device-independent bitmaps (a header, a colour table
// and rows, or all three packed in one block) and device bitmaps (Bitmap). The entry
// points store their code as the thread's last error; the operations write it into the
// engine they are given. Pictures and bitmaps are always true colour here, so no palette
// is ever given or built.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/image_engine.h"
#include "imaging/rgb_image.h"
#include "platform/base/bitmap_info.h"
#include "platform/qt/bitmap.h"

namespace kov {

class Dc;

// One block holding a 40-byte BITMAPINFOHEADER, its colour table and the pixel rows.
using PackedDib = std::vector<uint8_t>;

// Entry points.
// A picture of a DIB: bits holds the rows, colors the table (needed for 1, 4 and 8 bits).
RgbImageHandle ImageFromDib(std::span<const uint8_t> bits, const BITMAPINFOHEADER* header,
                            std::span<const RGBQUAD> colors);
// A device bitmap of a picture of width × height pixels; null on failure.
BitmapPtr ImageToBitmap(const uint8_t* pixels, int32_t width, int32_t height);
// A picture of a device bitmap, read through the screen; the out-parameters (either may be
// null) receive its size.
RgbImageHandle ImageFromBitmap(const BitmapPtr& bitmap, int32_t* outWidth, int32_t* outHeight);

// The operations behind them.
RgbImageHandle FromScreenBitmap(ImageEngine& engine, const BitmapPtr& bitmap, int32_t* outWidth,
                                int32_t* outHeight);
RgbImageHandle FromBitmap(ImageEngine& engine, const BitmapPtr& bitmap, int32_t* outWidth, int32_t* outHeight,
                          const Dc* dc);
// The bitmap as an uncompressed packed DIB of its own bit count; empty on failure.
PackedDib BitmapToDib(ImageEngine& engine, const BitmapPtr& bitmap);
RgbImageHandle PackedDibToImage(ImageEngine& engine, std::span<const uint8_t> dib, int32_t* outWidth,
                                int32_t* outHeight);
RgbImageHandle FromDib(ImageEngine& engine, std::span<const uint8_t> bits, const BITMAPINFOHEADER* header,
                       std::span<const RGBQUAD> colors);
BitmapPtr ToBitmap(ImageEngine& engine, const uint8_t* pixels, int32_t width, int32_t height);
BitmapPtr DibToBitmap(ImageEngine& engine, std::span<const uint8_t> dib);
// Writes the picture's rows bottom row first as 24-bit DIB rows stride bytes apart;
// IMAGE_OK, or IMAGE_ERR_ARGUMENT when an argument is null or 0.
int32_t RgbRowsToDib(ImageEngine& engine, const uint8_t* pixels, uint8_t* rows, int32_t width, int32_t height,
                     int64_t stride);
// The picture's 24-bit DIB rows, zeroed padding included; empty on failure. stride
// receives the row size.
std::vector<uint8_t> ToDibBits(ImageEngine& engine, const uint8_t* pixels, int32_t width, int32_t height,
                               int64_t* outStride);

// The 24-bit bottom-up header of a width × height picture (image size stride × height).
BITMAPINFOHEADER RgbDibHeader(int32_t width, int32_t height);

}  // namespace kov
