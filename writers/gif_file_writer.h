// Test-only GIF stream writer with its own LZW encoder, for fixtures the real-world files
// do not cover (interlace orders, control extensions, deferred clears, damaged data).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kov::test {

struct GifRgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct GifImageSpec {
  uint16_t left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> indices;     // width × height, top row first (in picture order)
  std::vector<GifRgb> localColors;  // empty: no local table (size rounded up to a power of 2)
  bool interlaced = false;
  int minimumCodeSize = 0;  // 0: from the table size, at least 2
  // Encoder choices.
  bool clearFirst = true;      // send a clear code before the data
  bool deferredClear = false;  // at a full table keep going without a clear code
  bool endCode = true;         // close with the end-of-information code
};

class GifWriter {
 public:
  // version "87a" or "89a"; an empty globalColors writes no global table.
  GifWriter(uint16_t width, uint16_t height, std::vector<GifRgb> globalColors, uint8_t background = 0,
            const std::string& version = "89a");

  // A graphic control extension for the next image: disposal method 0..7 (standard values),
  // delay in hundredths of a second, transparent index or -1.
  GifWriter& Control(int disposalMethod, uint16_t delay, int transparentIndex = -1);
  GifWriter& Comment(const std::string& text);
  GifWriter& Image(const GifImageSpec& spec);
  GifWriter& Raw(const std::vector<uint8_t>& bytes);
  GifWriter& Trailer();

  // The stream as it stands.
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  // The stream behind four leading bytes, as the project record stores it.
  std::vector<uint8_t> WithPrefix() const;

 private:
  std::vector<uint8_t> m_bytes;
};

// Packs indices into LZW codes (least significant bit first) without sub-blocks.
std::vector<uint8_t> GifLzwEncode(const std::vector<uint8_t>& indices, int minimumCodeSize, bool clearFirst,
                                  bool deferredClear, bool endCode);

}  // namespace kov::test
