// BMP file decoding: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel (bottom-up or
// top-down) and the run-length forms RLE8 and RLE4.
#pragma once
#include <cstdint>

#include "imaging/image_engine.h"
#include "imaging/rgb_image.h"

namespace kov {

// Out width gets the width, out height the absolute height. A width of 0 or less is no
// picture and no error.
RgbImageHandle ReadBmpFile(ImageEngine& engine, const char* path, int32_t* outWidth, int32_t* outHeight);

// The run-length form, opened afresh by path; out height gets the height as stored.
RgbImageHandle ReadBmpRle(ImageEngine& engine, const char* path, int32_t* outWidth, int32_t* outHeight);

}  // namespace kov
