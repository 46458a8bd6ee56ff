// Device-independent bitmap descriptions as the Windows DIB format lays them out: the
// 40-byte BITMAPINFOHEADER, colour table entries, and the header with a full 256-entry
// table. Qt-free, so that readers of stored DIBs and the drawing layer share them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kov {

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;
inline constexpr uint32_t BI_RLE4 = 2;
inline constexpr uint32_t BI_BITFIELDS = 3;

inline constexpr uint32_t DIB_RGB_COLORS = 0;

inline constexpr size_t kBitmapInfoHeaderSize = 40;

struct BITMAPINFOHEADER {
  uint32_t biSize = kBitmapInfoHeaderSize;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // > 0: bottom row first; < 0: top row first
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = BI_RGB;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};

// The header with room for every colour a DIB of up to 8 bits can index.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256] = {};
};

// Bytes per DIB row: rows are padded to a multiple of 4 bytes. 64-bit, so that a width
// from a file cannot overflow it.
constexpr int64_t DibStride(int64_t width, int64_t bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

// The header in its stored little-endian form (40 bytes), and back.
inline void StoreBitmapInfoHeader(const BITMAPINFOHEADER& h, uint8_t* out) {
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put32(0, h.biSize);
  put32(4, static_cast<uint32_t>(h.biWidth));
  put32(8, static_cast<uint32_t>(h.biHeight));
  put16(12, h.biPlanes);
  put16(14, h.biBitCount);
  put32(16, h.biCompression);
  put32(20, h.biSizeImage);
  put32(24, static_cast<uint32_t>(h.biXPelsPerMeter));
  put32(28, static_cast<uint32_t>(h.biYPelsPerMeter));
  put32(32, h.biClrUsed);
  put32(36, h.biClrImportant);
}

inline BITMAPINFOHEADER LoadBitmapInfoHeader(const uint8_t* in) {
  auto get32 = [&](size_t at) {
    return static_cast<uint32_t>(in[at]) | (static_cast<uint32_t>(in[at + 1]) << 8) |
           (static_cast<uint32_t>(in[at + 2]) << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
  };
  auto get16 = [&](size_t at) { return static_cast<uint16_t>(in[at] | (in[at + 1] << 8)); };
  BITMAPINFOHEADER h;
  h.biSize = get32(0);
  h.biWidth = static_cast<int32_t>(get32(4));
  h.biHeight = static_cast<int32_t>(get32(8));
  h.biPlanes = get16(12);
  h.biBitCount = get16(14);
  h.biCompression = get32(16);
  h.biSizeImage = get32(20);
  h.biXPelsPerMeter = static_cast<int32_t>(get32(24));
  h.biYPelsPerMeter = static_cast<int32_t>(get32(28));
  h.biClrUsed = get32(32);
  h.biClrImportant = get32(36);
  return h;
}

}  // namespace kov
