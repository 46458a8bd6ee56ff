// The byte stream and the headers shared by the two BMP decoders.
#pragma once
#include <cstdint>
#include <cstdio>

#include "imaging/dib_row.h"
#include "imaging/image_engine.h"

namespace kov {

// A file opened for binary reading, closed once when the object goes.
class BmpFile {
 public:
  explicit BmpFile(const char* path);
  ~BmpFile();
  BmpFile(const BmpFile&) = delete;
  BmpFile& operator=(const BmpFile&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  void Close();
  // True when all size bytes were read.
  bool Read(void* buffer, size_t size);
  // The next byte, or -1 at the end of the file or on a read error.
  int ReadByte() { return getc_unlocked(m_file); }
  bool SeekTo(int64_t offset);

 private:
  FILE* m_file;
};

constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;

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

// Reads both headers from the start of the file. Short reads give code 3; a missing "BM"
// and the 12-byte OS/2 core header, whose fields do not lie where the 40-byte header has
// them, give code 6.
bool ReadBmpHeaders(ImageEngine& engine, BmpFile& file, BmpHeaders& headers);

// The colours-used field, or 1 << bitCount when it is 0; valid for bit counts up to 16.
int64_t BmpColorCount(const BmpHeaders& headers);

// Reads colour count entries (none when that count is above 256) from where they follow an
// info header of the stored size, into a zero-filled table. Code 3 when short, 6 when the
// seek fails.
bool ReadBmpColorTable(ImageEngine& engine, BmpFile& file, const BmpHeaders& headers, DibColorTable& table);

}  // namespace kov
