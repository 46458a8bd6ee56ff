// Test-only writer of the archive encoding that project records are read through:
// little-endian ints, u32, u16, bytes, doubles, raw blocks and strings in every length
// form, including forms a real writer would not choose, so that readers can be tested on
// them. It is written apart from the reader and shares no code with it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// How a string's length prefix is written.
enum class StringForm {
  Shortest,  // the form a writer picks: one byte below 255, then 0xFF + u16, then 0xFF 0xFFFF + u32
  Byte,      // one byte (the length must be below 255)
  Word,      // 0xFF, then a 16-bit length
  Long,      // 0xFF, 0xFFFF, then a 32-bit length
};

class ArchiveWriter {
 public:
  ArchiveWriter& WriteInt(int32_t v);
  ArchiveWriter& WriteU32(uint32_t v);
  ArchiveWriter& WriteU16(uint16_t v);
  ArchiveWriter& WriteByte(uint8_t v);
  ArchiveWriter& WriteDouble(double v);
  // Bytes as they are, without a length.
  ArchiveWriter& WriteRaw(std::span<const uint8_t> bytes);
  ArchiveWriter& WriteRaw(std::string_view bytes);
  // A raw block: an int length, then the bytes.
  ArchiveWriter& WriteBlock(std::span<const uint8_t> bytes);
  // 8-bit characters with their length in `form`.
  ArchiveWriter& WriteString(std::string_view text, StringForm form = StringForm::Shortest);
  // 16-bit characters: 0xFF 0xFFFE, then the length in `form`, then the UTF-16LE units.
  ArchiveWriter& WriteWideString(std::u16string_view text, StringForm form = StringForm::Shortest);
  // Only a length prefix, for strings whose characters break off or never come.
  ArchiveWriter& WriteStringLength(uint64_t length, StringForm form, bool wide = false);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

 private:
  void WriteLength(uint64_t length, StringForm form);
  std::vector<uint8_t> m_bytes;
};

}  // namespace kov
