// Device-independent bitmaps inside metafile records (blits and pattern brushes), decoded
// into pictures the painter can draw.
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

namespace kov {

// The picture of a DIB whose header and colour table take cbBmi bytes at bmi and whose rows
// take cbBits bytes at bits: 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or with
// bit-field masks. A null picture for anything else, or when the rows do not fit in cbBits.
// bottomUp, when given, says whether the rows were stored bottom row first.
QImage DecodeEmfDib(const uint8_t* bmi, size_t cbBmi, const uint8_t* bits, size_t cbBits, uint32_t usage,
                    bool* bottomUp = nullptr);

}  // namespace kov
