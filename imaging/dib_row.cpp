#include "imaging/dib_row.h"

#include <bit>
#include <cstring>

#include "imaging/image_thread_state.h"

namespace kov {

DibColorTable MakeDibColorTable(const uint8_t* packed, int64_t count) {
  DibColorTable table;
  if (!packed || count <= 0) return table;
  const int64_t n = count < 256 ? count : 256;
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t* e = packed + i * 4;
    table.entries[i] = RGBQUAD{e[0], e[1], e[2], e[3]};
  }
  return table;
}

namespace {

// Blue, green, red bytes (and one more, ignored) as the word red | green << 8 | blue << 16.
inline uint32_t RgbWord(const uint8_t* bgrx) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t v;
    std::memcpy(&v, bgrx, 4);
    return __builtin_bswap32(v) >> 8;
  } else {
    return bgrx[2] | (bgrx[1] << 8) | (static_cast<uint32_t>(bgrx[0]) << 16);
  }
}

// Writes each pixel with one 4-byte store whose spare byte lands on the next pixel, which
// overwrites it; the last pixel is written bytewise so nothing past the row is touched.
template <typename EntryAt>
void PutWords(size_t n, uint8_t* dst, EntryAt entryAt) {
  for (size_t i = 0; i + 1 < n; ++i) {
    const uint32_t w = RgbWord(entryAt(i));
    std::memcpy(dst + i * 3, &w, 4);
  }
  const uint8_t* last = entryAt(n - 1);
  dst[(n - 1) * 3] = last[2];
  dst[(n - 1) * 3 + 1] = last[1];
  dst[(n - 1) * 3 + 2] = last[0];
}

// One pixel word a pixel (its fourth byte zero). Four pixels are twelve bytes, put with one
// 8-byte and one 4-byte store; the rest, as PutWords, with one 4-byte store a pixel whose
// spare byte the next pixel overwrites, and the last one bytewise so that nothing past the
// row is touched.
template <typename WordAt>
void PutPixelWords(size_t n, uint8_t* dst, WordAt wordAt) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 < n; i += 4) {
      const uint64_t w0 = wordAt(i) & 0xFFFFFFu, w1 = wordAt(i + 1) & 0xFFFFFFu,
                     w2 = wordAt(i + 2) & 0xFFFFFFu;
      const uint32_t w3 = wordAt(i + 3) & 0xFFFFFFu;
      const uint64_t low = w0 | (w1 << 24) | (w2 << 48);
      const uint32_t high = static_cast<uint32_t>(w2 >> 16) | (w3 << 8);
      std::memcpy(dst + i * 3, &low, 8);
      std::memcpy(dst + i * 3 + 8, &high, 4);
    }
  }
  for (; i + 1 < n; ++i) {
    const uint32_t w = wordAt(i);
    std::memcpy(dst + i * 3, &w, 4);
  }
  const uint32_t w = wordAt(n - 1);
  std::memcpy(dst + (n - 1) * 3, &w, 3);
}

}  // namespace

DibPixelWords MakeDibPixelWords(const DibColorTable& table) {
  DibPixelWords out;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& e = table.entries[i];
    const uint8_t bytes[4] = {e.rgbRed, e.rgbGreen, e.rgbBlue, 0};
    std::memcpy(&out.words[i], bytes, 4);
  }
  return out;
}

void ConvertIndexedRow(const uint8_t* src, uint8_t* dst, int32_t count, int32_t bitCount,
                       const DibPixelWords& table) {
  if (!src || !dst || count <= 0) return;
  const size_t n = static_cast<size_t>(count);
  const uint32_t* words = table.words;
  switch (bitCount) {
    case 1:
      PutPixelWords(n, dst, [&](size_t i) { return words[(src[i / 8] >> (7 - i % 8)) & 1]; });
      return;
    case 4:
      PutPixelWords(n, dst, [&](size_t i) {
        const uint8_t b = src[i / 2];
        return words[(i % 2 == 0) ? (b >> 4) : (b & 0x0F)];
      });
      return;
    case 8:
      PutPixelWords(n, dst, [&](size_t i) { return words[src[i]]; });
      return;
    default:
      return;
  }
}

void FillPixelRun(uint8_t* dst, int32_t count, uint32_t first, uint32_t second) {
  if (!dst || count <= 0) return;
  PutPixelWords(static_cast<size_t>(count), dst, [&](size_t i) { return i % 2 == 0 ? first : second; });
}

void ConvertDibRow(const uint8_t* src, uint8_t* dst, int32_t count, int32_t bitCount,
                   const DibColorTable* table) {
  ImageDepthGuard depth;
  if (!src || !dst || count <= 0) return;
  const size_t n = static_cast<size_t>(count);
  const auto* entries = table ? reinterpret_cast<const uint8_t*>(table->entries) : nullptr;
  static_assert(sizeof(RGBQUAD) == 4);
  switch (bitCount) {
    case 1:
      if (!table) return;
      PutWords(n, dst, [&](size_t i) { return entries + ((src[i / 8] >> (7 - i % 8)) & 1) * 4; });
      return;
    case 4:
      if (!table) return;
      PutWords(n, dst, [&](size_t i) {
        const uint8_t b = src[i / 2];
        return entries + ((i % 2 == 0) ? (b >> 4) : (b & 0x0F)) * 4;
      });
      return;
    case 8:
      if (!table) return;
      PutWords(n, dst, [&](size_t i) { return entries + src[i] * 4; });
      return;
    case 16:
      for (size_t i = 0; i < n; ++i) {
        const unsigned w = src[i * 2] | (src[i * 2 + 1] << 8);
        dst[i * 3] = static_cast<uint8_t>(((w >> 10) & 31) * 8 + 7);
        dst[i * 3 + 1] = static_cast<uint8_t>(((w >> 5) & 31) * 8 + 7);
        dst[i * 3 + 2] = static_cast<uint8_t>((w & 31) * 8 + 7);
      }
      return;
    case 24:
      // Copy and red-blue swap in one pass.
      PutWords(n, dst, [&](size_t i) { return src + i * 3; });
      return;
    case 32:
      PutWords(n, dst, [&](size_t i) { return src + i * 4; });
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
