// JPEG decoding from a file or a memory buffer through libjpeg (its IJG 6b interface):
// the program's glue for errors, the memory source, comments, density and the row copy.
#pragma once
#include <cstddef>
#include <cstdint>

#include "imaging/image_engine.h"
#include "imaging/rgb_image.h"

namespace kov {

RgbImageHandle ReadJpegFile(ImageEngine& engine, const char* path, int32_t* outWidth, int32_t* outHeight);
RgbImageHandle ReadJpegMemory(ImageEngine& engine, const uint8_t* data, size_t length, int32_t* outWidth,
                              int32_t* outHeight);

// Row copies into row `row` of a picture `width` pixels wide.
void ExpandGreyRow(const uint8_t* samples, int32_t width, uint8_t* pixels, int32_t row);
// CMYK samples as Adobe writes them (inverted: 0 is full ink) to R, G, B.
void ConvertInvertedCmykRow(const uint8_t* samples, int32_t width, uint8_t* pixels, int32_t row);

}  // namespace kov
