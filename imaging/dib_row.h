// Conversion of one row of device-independent bitmap pixels (1, 4, 8, 16, 24 or 32 bits per
// pixel) into R, G, B bytes; shared by the BMP decoder and the DIB conversions.
#pragma once
#include <cstdint>

#include "imaging/image_engine.h"
#include "platform/base/bitmap_info.h"

namespace kov {

// A full 256-entry table, so that any 8-bit index is inside it; entries a file does not
// supply stay zero (black).
struct DibColorTable {
  RGBQUAD entries[256];
};

// Fills a table from count packed 4-byte entries (blue, green, red, reserved); entries past
// count, or past 256, are zero.
DibColorTable MakeDibColorTable(const uint8_t* packed, int64_t count);

// A table's entries as the pixels they write: red, green and blue bytes and one spare, in
// memory order. Made once per picture, so indexed rows cost one load and one store a pixel.
struct DibPixelWords {
  uint32_t words[256];
};
DibPixelWords MakeDibPixelWords(const DibColorTable& table);

// ConvertDibRow for 1, 4 and 8 bits through the table's pixel words; other bit counts
// write nothing.
void ConvertIndexedRow(const uint8_t* src, uint8_t* dst, int32_t count, int32_t bitCount,
                       const DibPixelWords& words);
// count pixels alternating `first` and `second` (a run-length picture's repeated run: one
// index twice for 8 bits, the two halves of the byte for 4).
void FillPixelRun(uint8_t* dst, int32_t count, uint32_t first, uint32_t second);

// Writes count R, G, B triplets to dst from the DIB pixels at src. The table is needed for 1,
// 4 and 8 bits; without one those rows, like rows of any other bit count, are left as they are.
void ConvertDibRow(const uint8_t* src, uint8_t* dst, int32_t count, int32_t bitCount,
                   const DibColorTable* table);

// Exchanges the first and third byte of width × height three-byte pixels in place; 1, or 0
// with IMAGE_ERR_ARGUMENT for null pixels.
int32_t SwapRedBlue(ImageEngine& engine, uint8_t* pixels, int32_t width, int32_t height);

}  // namespace kov
