/*
 * Turns a DIB found in a metafile record into an opaque QImage with the top row first. The header
 * gives size, depth and compression, then come the masks or the colour table, and rows are read
 * once the stride times the row count is known to fit in cbBits. Masked pixels are unpacked here,
 * other rows go through ConvertDibRow. Input it cannot accept gives a null image.
 */
#include "imaging/draw/emf_dib.h"

#include <bit>
#include <cstring>
#include <vector>

#include "imaging/dib_row.h"
#include "imaging/image_limits.h"

namespace kov {

namespace {

uint32_t Le32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Expands the masked field of a pixel to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // An empty mask would make the shift 32 and max 0, and so a division by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t max = mask >> shift;
  // With mask 0x7C00 the shift is 10 and max 31: a field of 16 gives 16 * 255 / 31 = 131, and 31
  // gives 255.
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

QImage DecodeEmfDib(const uint8_t* bmi, size_t cbBmi, const uint8_t* bits, size_t cbBits, uint32_t usage,
                    bool* bottomUp) {
  if (bottomUp) *bottomUp = false;
  if (!bmi || cbBmi < 12) return {};
  const uint32_t headerSize = Le32(bmi);
  int64_t width, height;
  int bitCount;
  uint32_t compression = 0, colorsUsed = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    // The sizes of this short header are unsigned 16-bit values, so the height cannot be negative
    // and the rows count as bottom row first.
    width = Le16(bmi + 4);
    height = Le16(bmi + 6);
    bitCount = Le16(bmi + 10);
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= cbBmi) {
    width = static_cast<int32_t>(Le32(bmi + 4));
    height = static_cast<int32_t>(Le32(bmi + 8));
    bitCount = Le16(bmi + 14);
    compression = Le32(bmi + 16);
    colorsUsed = Le32(bmi + 32);
  } else {
    return {};
  }
  const bool upsideDown = height > 0;
  // Done in 64 bits, so even the lowest 32-bit height can be negated.
  const int64_t rows = height < 0 ? -height : height;
  if (!ImageSizeAllowed(width, rows)) return {};
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return {};

  uint32_t masks[3] = {0, 0, 0};
  size_t tableOffset = headerSize;
  if (compression == 3) {  // BI_BITFIELDS
    if (bitCount != 16 && bitCount != 32) return {};
    if (headerSize == 40) {
      if (cbBmi < 52) return {};
      tableOffset = 52;
      for (int i = 0; i < 3; ++i) masks[i] = Le32(bmi + 40 + 4 * i);
    } else if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = Le32(bmi + 40 + 4 * i);
    }
  } else if (compression != 0) {
    return {};
  }

  DibColorTable table;
  if (bitCount <= 8) {
    // No stated count means the full 2^bitCount. The count is then cut to what is there: 60 bytes
    // after the header hold 15 entries of 4 bytes, whatever the header says.
    int64_t count = colorsUsed ? colorsUsed : (int64_t{1} << bitCount);
    if (count > 256) count = 256;
    const int64_t fit = cbBmi > tableOffset ? static_cast<int64_t>((cbBmi - tableOffset) / entrySize) : 0;
    if (count > fit) count = fit;
    // Palette-index colour tables name entries of a palette the picture does not carry.
    if (usage == 0) {
      for (int64_t i = 0; i < count; ++i) {
        const uint8_t* e = bmi + tableOffset + i * entrySize;
        table.entries[i] = RGBQUAD{e[0], e[1], e[2], 0};
      }
    }
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  const int64_t stride = ((width * bitCount + 31) / 32) * 4;
  if (!bits || stride * rows > static_cast<int64_t>(cbBits)) return {};

  QImage image(static_cast<int>(width), static_cast<int>(rows), QImage::Format_RGB32);
  if (image.isNull()) return {};
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  for (int64_t y = 0; y < rows; ++y) {
    const uint8_t* src = bits + (upsideDown ? rows - 1 - y : y) * stride;
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(y)));
    if (compression == 3) {
      for (int64_t x = 0; x < width; ++x) {
        const uint32_t px = bitCount == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
        dst[x] = 0xFF000000u | (Channel(px, masks[0]) << 16) | (Channel(px, masks[1]) << 8) |
                 Channel(px, masks[2]);
      }
      continue;
    }
    ConvertDibRow(src, rgb.data(), static_cast<int32_t>(width), bitCount, &table);
    for (int64_t x = 0; x < width; ++x)
      dst[x] = 0xFF000000u | (uint32_t{rgb[x * 3]} << 16) | (uint32_t{rgb[x * 3 + 1]} << 8) | rgb[x * 3 + 2];
  }
  // Set only on success; on each earlier return it is still false.
  if (bottomUp) *bottomUp = upsideDown;
  return image;
}

}  // namespace kov
