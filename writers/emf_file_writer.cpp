#include "writers/emf_file_writer.h"

#include <bit>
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

EmfWriter& EmfWriter::WorldTransform(const std::array<float, 6>& m) {
  std::vector<uint32_t> w;
  for (float v : m) w.push_back(std::bit_cast<uint32_t>(v));
  return Record(35, w);  // EMR_SETWORLDTRANSFORM
}

EmfWriter& EmfWriter::Font(uint32_t slot, int32_t height, int32_t width, std::u16string_view face) {
  // Slot, height, width, escapement, orientation, weight, then the style and precision
  // bytes and the face name in 32 UTF-16 units.
  std::vector<uint32_t> w = {slot, static_cast<uint32_t>(height), static_cast<uint32_t>(width), 0, 0, 400, 0,
                             0};
  std::vector<uint16_t> name(32, 0);
  for (size_t i = 0; i < face.size() && i < 31; ++i) name[i] = face[i];
  for (size_t i = 0; i < 32; i += 2) w.push_back(name[i] | (uint32_t{name[i + 1]} << 16));
  return Record(82, w);  // EMR_EXTCREATEFONTINDIRECTW
}

EmfWriter& EmfWriter::TextW(int32_t x, int32_t y, std::u16string_view text) {
  // Bounds, graphics mode 1, scales, the reference point, the count, the string's offset,
  // options, the clip box and no spacing array; the string follows at offset 76.
  std::vector<uint32_t> w = {0,
                             0,
                             0,
                             0,
                             1,
                             0,
                             0,
                             static_cast<uint32_t>(x),
                             static_cast<uint32_t>(y),
                             static_cast<uint32_t>(text.size()),
                             76,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0};
  for (size_t i = 0; i < text.size(); i += 2)
    w.push_back(text[i] | (i + 1 < text.size() ? uint32_t{text[i + 1]} << 16 : 0));
  return Record(84, w);  // EMR_EXTTEXTOUTW
}

EmfWriter& EmfWriter::StretchBlt(int32_t x, int32_t y, int32_t dw, int32_t dh, int32_t w, int32_t h,
                                 uint32_t colour, const std::array<float, 6>& source) {
  const uint32_t bits = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4;
  std::vector<uint32_t> r = {0, 0, 0, 0};  // bounds
  for (int32_t v : {x, y, dw, dh}) r.push_back(static_cast<uint32_t>(v));
  r.push_back(0x00CC0020);  // SRCCOPY
  r.push_back(0);           // source x, y
  r.push_back(0);
  for (float v : source) r.push_back(std::bit_cast<uint32_t>(v));
  // Background colour, colour usage, header at 108 (40 bytes), rows at 148, source size.
  for (uint32_t v : {0u, 0u, 108u, 40u, 148u, bits, static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
    r.push_back(v);
  // BITMAPINFOHEADER: 32 bits per pixel, top-down rows.
  for (uint32_t v :
       {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(-h), 0x00200001u, 0u, bits, 0u, 0u, 0u, 0u})
    r.push_back(v);
  r.insert(r.end(), static_cast<size_t>(w) * static_cast<size_t>(h), colour);
  return Record(77, r);  // EMR_STRETCHBLT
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
