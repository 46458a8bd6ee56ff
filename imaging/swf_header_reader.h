// The header of a Flash movie file: its signature, version, declared length and stage
// rectangle, read without playing anything. Uncompressed ("FWS"), zlib ("CWS") and LZMA
// ("ZWS") movies are read; any other file is unreadable.
//
// Compressed movies are inflated as a stream through one small window: nothing is sized
// from the file or from the length it declares. The whole stream is still decoded, so a
// cut or corrupt stream, or one that inflates to more than the declared length, fails.
#pragma once
#include <cstdint>
#include <string>

#include "platform/base/rect.h"

namespace kov {

// Reads bits most significant first from a 1,024-byte window over a file, or over the
// first bytes that a compressed movie's stream inflates to.
class CSwfBitReader {
 public:
  static constexpr size_t kWindowSize = 1024;

  CSwfBitReader() = default;
  virtual ~CSwfBitReader();
  CSwfBitReader(const CSwfBitReader&) = delete;
  CSwfBitReader& operator=(const CSwfBitReader&) = delete;

  // Opens a native path and fills the window from the file's start. Refused while open.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_open; }
  // The file's length in bytes.
  uint64_t FileLength() const { return m_fileLength; }

  // Up to 32 bits, the first bit read most significant. False when the bits run out.
  bool ReadBits(int count, uint32_t& value);
  // `count` bits sign-extended from the first.
  bool ReadSignedBits(int count, int32_t& value);

  // Decodes the rest of the file (from the current byte, which must start a byte) as a
  // zlib or LZMA stream and reads on from the start of its output. `declaredLength`
  // bounds the output. False on a stream error, a stream that ends early or too much
  // output.
  bool SwitchToInflated(uint32_t declaredLength);
  bool SwitchToLzma(uint32_t declaredLength);

 private:
  bool NextByte();
  // Reads the next window of the file; false at its end.
  bool FillWindow();
  // The file's bytes from the current byte on: first the rest of the window, then the file.
  size_t ReadRest(uint8_t* out, size_t size);
  // Keeps decoded bytes in the window (the first kWindowSize) and counts them all.
  bool TakeOutput(const uint8_t* data, size_t size, uint32_t declaredLength);
  void StartDecodedWindow();

  int m_fd = -1;
  uint64_t m_fileLength = 0;
  uint8_t m_window[kWindowSize] = {};
  size_t m_valid = 0;
  size_t m_index = 0;
  int m_bitsLeft = 8;
  bool m_open = false;
  // The window holds decoded output, not file bytes: nothing more is read.
  bool m_decoded = false;
  uint64_t m_decodedCount = 0;
};

class CSwfHeaderReader {
 public:
  CSwfHeaderReader() = default;
  virtual ~CSwfHeaderReader();

  // Reads the header of the movie at the native `path`. False when the file cannot be
  // opened, is no movie, or breaks off.
  bool Read(const std::string& path);

  char signature = 0;
  uint8_t version = 0;
  uint32_t length = 0;
  // Twips (20 to a pixel): left = Xmin, top = Ymin, right = Xmax, bottom = Ymax.
  Rect frame{};
  bool compressed = false;

 private:
  CSwfBitReader m_bits;
};

// The movie's version, -1 when its header cannot be read.
int GetSwfFileVersion(const std::string& path);
// The stage rectangle in twips: 0 on success, else a failure code with `rect` untouched.
int GetSwfFrameRect(const std::string& path, Rect& rect);
// The stage's size in whole pixels, 0 for a header that cannot be read or a negative size.
int SwfStageWidth(const Rect& frame);
int SwfStageHeight(const Rect& frame);

}  // namespace kov
