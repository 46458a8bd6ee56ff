#include "imaging/bmp_file.h"

#include <cstring>

#include "platform/base/regular_file.h"

namespace kov {

bool BmpFile::Open(const char* path) {
  Close();
  // A named pipe or a device would block the read, or never end.
  m_file = OpenRegularFileForReading(path);
  // Rows are read one at a time; a larger buffer saves most of the system calls.
  if (m_file) std::setvbuf(m_file, nullptr, _IOFBF, 64 * 1024);
  return m_file != nullptr;
}

BmpFile::~BmpFile() {
  Close();
}

void BmpFile::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

bool BmpFile::Read(void* buffer, size_t size) {
  return std::fread(buffer, 1, size, m_file) == size;
}

bool BmpFile::SeekTo(int64_t offset) {
  if (offset < 0) return false;
  return fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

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

bool OpenBmpFile(ImageEngine& engine, const char* path, int32_t* outWidth, int32_t* outHeight, BmpFile& file,
                 BmpHeaders& headers) {
  if (!path || !outWidth || !outHeight) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return false;
  }
  *outWidth = 0;
  *outHeight = 0;
  engine.code = IMAGE_OK;
  if (!file.Open(path)) {
    engine.code = IMAGE_ERR_OPEN;
    return false;
  }
  uint8_t fileHeader[kFileHeaderSize];
  if (!file.Read(fileHeader, sizeof fileHeader)) {
    engine.code = IMAGE_ERR_READ;
    return false;
  }
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') {
    engine.code = IMAGE_ERR_FORMAT;
    return false;
  }
  uint8_t info[kInfoHeaderSize];
  if (!file.Read(info, sizeof info)) {
    engine.code = IMAGE_ERR_READ;
    return false;
  }
  headers.pixelOffset = Le32(fileHeader + 10);
  headers.infoSize = Le32(info);
  // Core (12) and OS/2 2.x short headers (16 to 39 bytes) place their fields elsewhere.
  if (headers.infoSize < kInfoHeaderSize) {
    engine.code = IMAGE_ERR_FORMAT;
    return false;
  }
  headers.width = static_cast<int32_t>(Le32(info + 4));
  headers.height = static_cast<int32_t>(Le32(info + 8));
  headers.bitCount = Le16(info + 14);
  headers.compression = Le32(info + 16);
  headers.colorsUsed = Le32(info + 32);
  return true;
}

int64_t BmpColorCount(const BmpHeaders& headers) {
  if (headers.colorsUsed != 0) return headers.colorsUsed;
  return int64_t{1} << headers.bitCount;
}

bool ReadBmpColorTable(ImageEngine& engine, BmpFile& file, const BmpHeaders& headers, DibColorTable& table) {
  table = DibColorTable{};
  const int64_t count = BmpColorCount(headers);
  if (count > 256) return true;
  // Later header versions (V4, V5) are longer than 40 bytes; their table follows the whole
  // header, not its first 40 bytes.
  if (headers.infoSize > kInfoHeaderSize && !file.SeekTo(kFileHeaderSize + int64_t{headers.infoSize})) {
    engine.code = IMAGE_ERR_FORMAT;
    return false;
  }
  uint8_t packed[256 * 4];
  if (!file.Read(packed, static_cast<size_t>(count) * 4)) {
    engine.code = IMAGE_ERR_READ;
    return false;
  }
  table = MakeDibColorTable(packed, count);
  return true;
}

}  // namespace kov
