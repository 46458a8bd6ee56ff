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
  BmpFile() = default;
  ~BmpFile();
  BmpFile(const BmpFile&) = delete;
  BmpFile& operator=(const BmpFile&) = delete;

  bool Open(const char* path);
  void Close();
  // True when all size bytes were read.
  bool Read(void* buffer, size_t size);
  // The next byte, or -1 at the end of the file or on a read error.
  int ReadByte() { return getc_unlocked(m_file); }
  bool SeekTo(int64_t offset);

 private:
  FILE* m_file = nullptr;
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

// The start both decoders share: checks the arguments (code 5), clears the out-parameters
// and the code, opens the file (code 2) and reads both headers. Short reads give code 3; a
// missing "BM" and the 12-byte OS/2 core header, whose fields do not lie where the 40-byte
// header has them, give code 6.
bool OpenBmpFile(ImageEngine& engine, const char* path, int32_t* outWidth, int32_t* outHeight, BmpFile& file,
                 BmpHeaders& headers);

// The colours-used field, or 1 << bitCount when it is 0; valid for bit counts up to 16.
int64_t BmpColorCount(const BmpHeaders& headers);

// Reads colour count entries (none when that count is above 256) from where they follow an
// info header of the stored size, into a zero-filled table. Code 3 when short, 6 when the
// seek fails.
bool ReadBmpColorTable(ImageEngine& engine, BmpFile& file, const BmpHeaders& headers, DibColorTable& table);

}  // namespace kov
