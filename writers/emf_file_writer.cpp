#include "writers/emf_file_writer.h"

#include <cstring>

namespace kov::test {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

EmfWriter::EmfWriter(int32_t frameLeft, int32_t frameTop, int32_t frameRight, int32_t frameBottom,
                     uint16_t handles) {
  Put32(m_header, 1);   // EMR_HEADER
  Put32(m_header, 88);  // size
  // Bounds in device pixels: the frame at 0.1 mm per pixel.
  for (int32_t v : {frameLeft / 10, frameTop / 10, frameRight / 10, frameBottom / 10})
    Put32(m_header, static_cast<uint32_t>(v));
  for (int32_t v : {frameLeft, frameTop, frameRight, frameBottom}) Put32(m_header, static_cast<uint32_t>(v));
  Put32(m_header, 0x464D4520);  // " EMF"
  Put32(m_header, 0x10000);     // version
  Put32(m_header, 0);           // bytes, filled in later
  Put32(m_header, 0);           // records, filled in later
  Put32(m_header, handles);     // handles and reserved
  Put32(m_header, 0);           // description length
  Put32(m_header, 0);           // description offset
  Put32(m_header, 0);           // palette entries
  Put32(m_header, 1000);        // device pixels
  Put32(m_header, 1000);
  Put32(m_header, 100);  // device millimetres
  Put32(m_header, 100);
}

EmfWriter& EmfWriter::Record(uint32_t type, std::initializer_list<int32_t> words) {
  std::vector<uint32_t> w;
  for (int32_t v : words) w.push_back(static_cast<uint32_t>(v));
  return Record(type, w);
}

EmfWriter& EmfWriter::Record(uint32_t type, const std::vector<uint32_t>& words) {
  Put32(m_records, type);
  Put32(m_records, static_cast<uint32_t>(8 + 4 * words.size()));
  for (uint32_t v : words) Put32(m_records, v);
  ++m_count;
  return *this;
}

EmfWriter& EmfWriter::Raw(const std::vector<uint8_t>& bytes) {
  m_records.insert(m_records.end(), bytes.begin(), bytes.end());
  ++m_count;
  return *this;
}

std::vector<uint8_t> EmfWriter::Bytes(bool withEof) const {
  std::vector<uint8_t> out = m_header;
  out.insert(out.end(), m_records.begin(), m_records.end());
  uint32_t count = m_count;
  if (withEof) {
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) Put32(out, v);  // EMR_EOF: no palette
    ++count;
  }
  Set32(out, 48, static_cast<uint32_t>(out.size()));
  Set32(out, 52, count);
  return out;
}

}  // namespace kov::test
