// Test-only enhanced-metafile writer: a header, records given as 32-bit words, and the end
// record; the header's sizes and counts are filled in by Bytes().
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kov::test {

class EmfWriter {
 public:
  // frame in 0.01 mm; the reference device is 1000 × 1000 pixels on 100 × 100 mm, so one
  // device pixel is 0.1 mm.
  EmfWriter(int32_t frameLeft, int32_t frameTop, int32_t frameRight, int32_t frameBottom,
            uint16_t handles = 8);

  EmfWriter& Record(uint32_t type, std::initializer_list<int32_t> words);
  EmfWriter& Record(uint32_t type, const std::vector<uint32_t>& words);
  // Raw bytes as they are (for damaged records).
  EmfWriter& Raw(const std::vector<uint8_t>& bytes);

  // Records with fields of their own shape. The world transform is m11 m12 m21 m22 dx dy.
  EmfWriter& WorldTransform(const std::array<float, 6>& m);
  // A font of the given cell height and character width, into object slot `slot`.
  EmfWriter& Font(uint32_t slot, int32_t height, int32_t width, std::u16string_view face = u"Arial");
  // Wide text at the reference point, neither clipped nor spaced.
  EmfWriter& TextW(int32_t x, int32_t y, std::u16string_view text);
  // A StretchBlt of a w × h 32-bit picture of one colour (0xRRGGBB), the whole of it as the
  // source, through the source transform `source`, onto (x, y, dw, dh).
  EmfWriter& StretchBlt(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t w, int32_t h, uint32_t colour,
                        const std::array<float, 6>& source);

  // With the end-of-file record unless told otherwise.
  std::vector<uint8_t> Bytes(bool withEof = true) const;

 private:
  std::vector<uint8_t> m_header;
  std::vector<uint8_t> m_records;
  uint32_t m_count = 1;
};

}  // namespace kov::test
