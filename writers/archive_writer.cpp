/*
 * Builds a byte buffer by chained appends. Each multi-byte number is split into halves, low half
 * first, down to WriteByte, so the output is little-endian whatever the host's byte order. Strings
 * and blocks put a length in front and then copy their contents. Bytes land in the order of the
 * calls, and nothing already written is patched later.
 */
#include "writers/archive_writer.h"

#include <bit>
#include <stdexcept>

namespace kov {

ArchiveWriter& ArchiveWriter::WriteByte(uint8_t v) {
  m_bytes.push_back(v);
  return *this;
}

ArchiveWriter& ArchiveWriter::WriteU16(uint16_t v) {
  WriteByte(static_cast<uint8_t>(v));
  return WriteByte(static_cast<uint8_t>(v >> 8));
}

ArchiveWriter& ArchiveWriter::WriteU32(uint32_t v) {
  WriteU16(static_cast<uint16_t>(v));
  return WriteU16(static_cast<uint16_t>(v >> 16));
}

ArchiveWriter& ArchiveWriter::WriteInt(int32_t v) {
  return WriteU32(static_cast<uint32_t>(v));
}

ArchiveWriter& ArchiveWriter::WriteDouble(double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  WriteU32(static_cast<uint32_t>(bits));
  return WriteU32(static_cast<uint32_t>(bits >> 32));
}

ArchiveWriter& ArchiveWriter::WriteRaw(std::span<const uint8_t> bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

ArchiveWriter& ArchiveWriter::WriteRaw(std::string_view bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

ArchiveWriter& ArchiveWriter::WriteBlock(std::span<const uint8_t> bytes) {
  WriteInt(static_cast<int32_t>(bytes.size()));
  return WriteRaw(bytes);
}

void ArchiveWriter::WriteLength(uint64_t length, StringForm form) {
  // The one-byte form stops at 254 because 0xFF opens the longer forms. The 16-bit form stops at
  // 0xFFFD because 0xFFFE after 0xFF is the wide mark and 0xFFFF leads into the 32-bit form.
  // Length 300 gives FF 2C 01.
  if (form == StringForm::Shortest)
    form = length < 0xFF ? StringForm::Byte : length < 0xFFFE ? StringForm::Word : StringForm::Long;
  switch (form) {
    case StringForm::Byte:
      if (length >= 0xFF) throw std::invalid_argument("length does not fit the byte form");
      WriteByte(static_cast<uint8_t>(length));
      break;
    case StringForm::Word:
      if (length > 0xFFFF) throw std::invalid_argument("length does not fit the 16-bit form");
      WriteByte(0xFF).WriteU16(static_cast<uint16_t>(length));
      break;
    case StringForm::Long:
      if (length > 0xFFFFFFFFu) throw std::invalid_argument("length does not fit the 32-bit form");
      WriteByte(0xFF).WriteU16(0xFFFF).WriteU32(static_cast<uint32_t>(length));
      break;
    case StringForm::Shortest:
      break;
  }
}

ArchiveWriter& ArchiveWriter::WriteStringLength(uint64_t length, StringForm form, bool wide) {
  if (wide) WriteByte(0xFF).WriteU16(0xFFFE);
  WriteLength(length, form);
  return *this;
}

ArchiveWriter& ArchiveWriter::WriteString(std::string_view text, StringForm form) {
  WriteStringLength(text.size(), form);
  return WriteRaw(text);
}

ArchiveWriter& ArchiveWriter::WriteWideString(std::u16string_view text, StringForm form) {
  // The prefix counts 16-bit units, not bytes: a length of 3 is followed by 6 bytes.
  WriteStringLength(text.size(), form, true);
  for (char16_t c : text) WriteU16(c);
  return *this;
}

}  // namespace kov
