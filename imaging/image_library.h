// The image library's entry points for decoding and pixel operations. Each is one call with
// its own error holder: the result says success (non-null handle, or 1) or failure (null, or
// 0), and ImageGetLastError() gives the code of the calling thread's last call.
// Conversions to and from bitmaps and the drawing calls live in their own headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_error.h"
#include "imaging/image_thread_state.h"
#include "imaging/rgb_image.h"
#include "platform/base/colorref.h"

namespace kov {

// Loaders: a new picture, or null. The out-parameters receive its width and height.
RgbImageHandle ImageLoadJpegFile(const char* path, int32_t* outWidth, int32_t* outHeight);
// The data are read in place; the caller keeps them.
RgbImageHandle ImageLoadJpegMemory(const uint8_t* data, size_t length, int32_t* outWidth, int32_t* outHeight);
RgbImageHandle ImageLoadBmpFile(const char* path, int32_t* outWidth, int32_t* outHeight);

// Bilinear resize of source (width × height) into the caller's dst buffer of newWidth ×
// newHeight pixels. 1 on success, 0 on failure.
int32_t ImageResize(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t newWidth,
                    int32_t newHeight);

// A new picture of the rectangle [left, right) × [top, bottom) of pixels; null on failure,
// and null with IMAGE_OK for an empty rectangle.
RgbImageHandle ImageCrop(const uint8_t* pixels, int32_t width, int32_t height, int32_t left, int32_t top,
                         int32_t right, int32_t bottom);

// Blends overlay into dst with its top-left pixel at (x, y) and the given opacity (clamped
// to [0, 1]). 1 on success, 0 on failure.
int32_t ImageBlend(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, const uint8_t* overlay,
                   int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y, double opacity);
// As ImageBlend, leaving the destination unchanged under overlay pixels equal to key.
int32_t ImageBlendKeyed(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, const uint8_t* overlay,
                        int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y, double opacity,
                        COLORREF key);

// Thread-state accessors for clients; the player itself does not use them.
// Installs the calling thread's progress callback (null for none); returns the previous one.
ImageProgressProc ImageSetProgressCallback(ImageProgressProc callback);
// The code of the calling thread's last entry-point call, success included.
int32_t ImageGetLastError();

struct ImageJpegInfo {
  int32_t densityUnit = 0;
  int32_t xDensity = 1;
  int32_t yDensity = 1;
  std::vector<std::string> comments;
};
// Density and comment texts of the last JPEG whose header was read on this thread.
ImageJpegInfo ImageGetJpegInfo();

}  // namespace kov
