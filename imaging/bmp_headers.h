// The byte cursor and the headers shared by the two BMP decoders.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/dib_row.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"

namespace kov {

// Reads a BMP file's bytes front to back the way a file stream would: a read that would
// run past the end fails, and a seek may go past the end, where every later read fails.
// The bytes are either all in memory or read from a file through a window, so that a file
// is read no further than its picture reaches.
class BmpBytes {
 public:
  explicit BmpBytes(std::span<const uint8_t> bytes) : m_window(bytes) {}
  // The file must outlive the cursor.
  explicit BmpBytes(const ImageFile& file) : m_file(&file) {}
  BmpBytes(const BmpBytes&) = delete;
  BmpBytes& operator=(const BmpBytes&) = delete;

  // Copies size bytes and moves past them; false when fewer remain.
  bool Read(void* buffer, size_t size) {
    if (!InWindow(size)) return ReadFromFile(buffer, size);
    std::memcpy(buffer, m_window.data() + (m_position - m_start), size);
    m_position += size;
    return true;
  }
  // The next byte, or -1 at the end.
  int ReadByte() {
    if (!InWindow(1)) {
      uint8_t b;
      return ReadFromFile(&b, 1) ? b : -1;
    }
    return m_window[m_position++ - m_start];
  }
  // False for a negative offset only.
  bool SeekTo(int64_t offset) {
    if (offset < 0) return false;
    m_position = static_cast<uint64_t>(offset);
    return true;
  }

 private:
  bool InWindow(size_t size) const {
    return m_position >= m_start && m_position - m_start <= m_window.size() &&
           size <= m_window.size() - (m_position - m_start);
  }
  // Read when the bytes are not all in the window: from the file, through a new window or
  // straight into buffer when they would not fit one.
  bool ReadFromFile(void* buffer, size_t size);

  const ImageFile* m_file = nullptr;
  std::vector<uint8_t> m_buffer;      // the window's bytes when reading a file
  std::span<const uint8_t> m_window;  // the bytes from m_start on
  uint64_t m_start = 0;
  uint64_t m_position = 0;
};

// The fields of the 14-byte file header and the 40-byte info header that decoding uses.
struct BmpHeaders {
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
};

// Reads both headers from the start of the bytes. IMAGE_ERR_READ when they are short;
// IMAGE_ERR_FORMAT for a missing "BM" and for info headers shorter than 40 bytes (the
// 12-byte OS/2 core header and the OS/2 2.x short ones), whose fields do not lie where the
// 40-byte header has them.
ImageError ReadBmpHeaders(BmpBytes& in, BmpHeaders& headers);

// The colours-used field, or 1 << bitCount when it is 0; valid for bit counts up to 16.
int64_t BmpColorCount(const BmpHeaders& headers);

// Reads colour count entries (none when that count is above 256) from where they follow an
// info header of the stored size, into a zero-filled table. IMAGE_ERR_READ when short.
ImageError ReadBmpColorTable(BmpBytes& in, const BmpHeaders& headers, DibColorTable& table);

}  // namespace kov
