// Test-only enhanced-metafile writer: a header, records given as 32-bit words, and the end
// record; the header's sizes and counts are filled in by Bytes().
#pragma once
#include <cstdint>
#include <initializer_list>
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

  // With the end-of-file record unless told otherwise.
  std::vector<uint8_t> Bytes(bool withEof = true) const;

 private:
  std::vector<uint8_t> m_header;
  std::vector<uint8_t> m_records;
  uint32_t m_count = 1;
};

}  // namespace kov::test
