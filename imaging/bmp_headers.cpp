#include "imaging/bmp_headers.h"

#include <new>

namespace kov {

namespace {

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr int64_t kFileHeaderSize = 14;
constexpr int64_t kInfoHeaderSize = 40;

}  // namespace

bool BmpBytes::ReadFromFile(void* buffer, size_t size) {
  if (size == 0) return true;
  if (!m_file) return false;
  // Rows are read one at a time; a window this large saves most of the system calls.
  constexpr size_t kWindow = 64 * 1024;
  if (size >= kWindow) {
    if (m_file->ReadAt(m_position, buffer, size) != size) return false;
    m_position += size;
    return true;
  }
  try {
    m_buffer.resize(kWindow);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_start = m_position;
  m_window = std::span<const uint8_t>(m_buffer.data(), m_file->ReadAt(m_position, m_buffer.data(), kWindow));
  if (size > m_window.size()) return false;
  std::memcpy(buffer, m_window.data(), size);
  m_position += size;
  return true;
}

ImageError ReadBmpHeaders(BmpBytes& in, BmpHeaders& headers) {
  uint8_t fileHeader[kFileHeaderSize];
  if (!in.Read(fileHeader, sizeof fileHeader)) return IMAGE_ERR_READ;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return IMAGE_ERR_FORMAT;
  uint8_t info[kInfoHeaderSize];
  if (!in.Read(info, sizeof info)) return IMAGE_ERR_READ;
  headers.pixelOffset = Le32(fileHeader + 10);
  headers.infoSize = Le32(info);
  // Core (12) and OS/2 2.x short headers (16 to 39 bytes) place their fields elsewhere.
  if (headers.infoSize < kInfoHeaderSize) return IMAGE_ERR_FORMAT;
  headers.width = static_cast<int32_t>(Le32(info + 4));
  headers.height = static_cast<int32_t>(Le32(info + 8));
  headers.bitCount = Le16(info + 14);
  headers.compression = Le32(info + 16);
  headers.colorsUsed = Le32(info + 32);
  return IMAGE_OK;
}

int64_t BmpColorCount(const BmpHeaders& headers) {
  if (headers.colorsUsed != 0) return headers.colorsUsed;
  return int64_t{1} << headers.bitCount;
}

ImageError ReadBmpColorTable(BmpBytes& in, const BmpHeaders& headers, DibColorTable& table) {
  table = DibColorTable{};
  const int64_t count = BmpColorCount(headers);
  if (count > 256) return IMAGE_OK;
  // Later header versions (V4, V5) are longer than 40 bytes; their table follows the whole
  // header, not its first 40 bytes.
  if (headers.infoSize > kInfoHeaderSize) in.SeekTo(kFileHeaderSize + int64_t{headers.infoSize});
  uint8_t packed[256 * 4];
  if (!in.Read(packed, static_cast<size_t>(count) * 4)) return IMAGE_ERR_READ;
  table = MakeDibColorTable(packed, count);
  return IMAGE_OK;
}

}  // namespace kov
