#include "platform/base/archive_reader.h"

#include <bit>

namespace kov {

namespace {

const char* CauseText(ArchiveException::Cause cause) {
  switch (cause) {
    case ArchiveException::Cause::EndOfFile:
      return "archive: unexpected end of file";
    case ArchiveException::Cause::BadLength:
      return "archive: count exceeds the remaining bytes";
  }
  return "archive: error";
}

// Prefix values of the string length: a byte below kByteEscape is the length itself; the
// 16-bit value after the escape byte is a length below kWideMarker.
constexpr uint8_t kByteEscape = 0xFF;
constexpr uint16_t kWideMarker = 0xFFFE;
constexpr uint16_t kLongEscape = 0xFFFF;

uint64_t LittleEndian(std::span<const uint8_t> bytes) {
  uint64_t v = 0;
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
  return v;
}

}  // namespace

ArchiveException::ArchiveException(Cause cause, size_t offset)
    : std::runtime_error(CauseText(cause)), m_cause(cause), m_offset(offset) {}

ArchiveReader::ArchiveReader(std::span<const uint8_t> bytes, const CodePage& codePage)
    : m_bytes(bytes), m_codePage(codePage) {}

void ArchiveReader::Need(size_t n) const {
  if (n > Remaining()) throw ArchiveException(ArchiveException::Cause::EndOfFile, m_pos);
}

uint8_t ArchiveReader::ReadByte() {
  Need(1);
  return m_bytes[m_pos++];
}

uint16_t ArchiveReader::ReadU16() {
  return static_cast<uint16_t>(LittleEndian(ReadSpan(2)));
}

int16_t ArchiveReader::ReadI16() {
  return static_cast<int16_t>(ReadU16());
}

uint32_t ArchiveReader::ReadU32() {
  return static_cast<uint32_t>(LittleEndian(ReadSpan(4)));
}

int32_t ArchiveReader::ReadInt() {
  return static_cast<int32_t>(ReadU32());
}

double ArchiveReader::ReadDouble() {
  return std::bit_cast<double>(LittleEndian(ReadSpan(8)));
}

std::span<const uint8_t> ArchiveReader::ReadSpan(size_t n) {
  Need(n);
  auto s = m_bytes.subspan(m_pos, n);
  m_pos += n;
  return s;
}

std::vector<uint8_t> ArchiveReader::ReadBytes(size_t n) {
  auto s = ReadSpan(n);
  return std::vector<uint8_t>(s.begin(), s.end());
}

void ArchiveReader::Skip(size_t n) {
  Need(n);
  m_pos += n;
}

void ArchiveReader::RequireItems(uint64_t count, size_t minBytesEach) const {
  if (count == 0 || minBytesEach == 0) return;
  if (count > Remaining() / minBytesEach) throw ArchiveException(ArchiveException::Cause::BadLength, m_pos);
}

std::string ArchiveReader::ReadString() {
  // The length prefix grows by escapes; after the 16-bit-character marker the length is
  // read again from its one-byte form, and there 0xFFFE is an ordinary length.
  bool wide = false;
  uint64_t length = ReadByte();
  if (length == kByteEscape) {
    uint16_t w = ReadU16();
    if (w == kWideMarker) {
      wide = true;
      length = ReadByte();
      if (length == kByteEscape) w = ReadU16();
    }
    if (length == kByteEscape) length = (w == kLongEscape) ? ReadU32() : w;
  }

  if (!wide) {
    auto s = ReadSpan(static_cast<size_t>(length));
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
  }
  // Checked in 64 bits: twice a 32-bit length may not fit a 32-bit size_t.
  if (length * 2 > Remaining()) throw ArchiveException(ArchiveException::Cause::EndOfFile, m_pos);
  auto s = ReadSpan(static_cast<size_t>(length * 2));
  std::u16string text(static_cast<size_t>(length), u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(s[2 * i] | (s[2 * i + 1] << 8));
  return m_codePage.FromUtf16(text);
}

}  // namespace kov
