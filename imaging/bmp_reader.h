// BMP decoding: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel (bottom-up or top-down)
// and the run-length forms RLE8 and RLE4, from the bytes of a whole file or from a file by
// path.
#pragma once
#include <cstdint>
#include <span>

#include "imaging/decode_result.h"

namespace kov {

class BmpBytes;

// The result's width is the width, its height the absolute height. A width of 0 or less is
// no picture and no error.
DecodeResult DecodeBmp(std::span<const uint8_t> bytes);

// The run-length form; the result's height is the height as stored.
DecodeResult DecodeBmpRle(std::span<const uint8_t> bytes);
// The same from a cursor at the start of the file (bmp_headers.h).
DecodeResult DecodeBmpRle(BmpBytes& in);

// The same from the file at path, read no further than the picture reaches. IMAGE_ERR_OPEN
// when it cannot be opened or is no regular file. A run-length file is closed and read
// afresh by ReadBmpRle.
DecodeResult ReadBmpFile(const char* path);
DecodeResult ReadBmpRle(const char* path);

}  // namespace kov
