#include "imaging/dib_row.h"

#include <cstring>

#include "imaging/image_thread_state.h"

namespace kov {

DibColorTable MakeDibColorTable(const uint8_t* packed, int64_t count) {
  DibColorTable table;
  if (!packed || count <= 0) return table;
  const int64_t n = count < 256 ? count : 256;
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* e = packed + i * 4;
    table.entries[i] = RgbQuad{e[0], e[1], e[2], e[3]};
  }
  return table;
}

namespace {

inline void PutEntry(uint8_t* dst, const RgbQuad& e) {
  dst[0] = e.red;
  dst[1] = e.green;
  dst[2] = e.blue;
}

}  // namespace

void ConvertDibRow(const uint8_t* src, uint8_t* dst, int32_t count, int32_t bitCount,
                   const DibColorTable* table) {
  ImageDepthGuard depth;
  if (!src || !dst || count <= 0) return;
  const size_t n = static_cast<size_t>(count);
  switch (bitCount) {
    case 1:
      if (!table) return;
      for (size_t i = 0; i < n; ++i) PutEntry(dst + i * 3, table->entries[(src[i / 8] >> (7 - i % 8)) & 1]);
      return;
    case 4:
      if (!table) return;
      for (size_t i = 0; i < n; ++i) {
        const uint8_t b = src[i / 2];
        PutEntry(dst + i * 3, table->entries[(i % 2 == 0) ? (b >> 4) : (b & 0x0F)]);
      }
      return;
    case 8:
      if (!table) return;
      for (size_t i = 0; i < n; ++i) PutEntry(dst + i * 3, table->entries[src[i]]);
      return;
    case 16:
      for (size_t i = 0; i < n; ++i) {
        const unsigned w = src[i * 2] | (src[i * 2 + 1] << 8);
        dst[i * 3] = static_cast<uint8_t>(((w >> 10) & 31) * 8 + 7);
        dst[i * 3 + 1] = static_cast<uint8_t>(((w >> 5) & 31) * 8 + 7);
        dst[i * 3 + 2] = static_cast<uint8_t>((w & 31) * 8 + 7);
      }
      return;
    case 24: {
      std::memcpy(dst, src, n * 3);
      ImageEngine swap;
      SwapRedBlue(swap, dst, count, 1);
      return;
    }
    case 32:
      for (size_t i = 0; i < n; ++i) {
        dst[i * 3] = src[i * 4 + 2];
        dst[i * 3 + 1] = src[i * 4 + 1];
        dst[i * 3 + 2] = src[i * 4];
      }
      return;
    default:
      return;
  }
}

int32_t SwapRedBlue(ImageEngine& engine, uint8_t* pixels, int32_t width, int32_t height) {
  ImageDepthGuard depth;
  if (!pixels) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return 0;
  }
  if (width <= 0 || height <= 0) return 1;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = pixels + i * 3;
    const uint8_t r = p[0];
    p[0] = p[2];
    p[2] = r;
  }
  return 1;
}

}  // namespace kov
