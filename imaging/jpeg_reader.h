// JPEG decoding from a file or a memory buffer through libjpeg (its IJG 6b interface):
// the program's glue for errors, the memory source, comments, density and the row copy.
#pragma once
#include <cstddef>
#include <cstdint>

#include "imaging/decode_result.h"

namespace kov {

// Both empty the thread's comment list first and record the comments and density of the
// picture whose header they read. The file must be a regular one (IMAGE_ERR_OPEN otherwise);
// the memory form reads the data in place.
DecodeResult ReadJpegFile(const char* path);
DecodeResult ReadJpegMemory(const uint8_t* data, size_t length);

// Row copies into row `row` of a picture `width` pixels wide.
void ExpandGreyRow(const uint8_t* samples, int32_t width, uint8_t* pixels, int32_t row);
// CMYK samples as Adobe writes them (inverted: 0 is full ink) to R, G, B.
void ConvertInvertedCmykRow(const uint8_t* samples, int32_t width, uint8_t* pixels, int32_t row);

}  // namespace kov
