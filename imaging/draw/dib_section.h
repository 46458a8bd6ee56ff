// CDIBSection, the player's 32-bit drawing buffer: a bottom-up DIB of 32 bits per pixel
// (blue, green, red and a fourth byte; the first row in memory is the bottom row) kept in
// ordinary memory with its header, so that effects and transitions change pixels directly
// and put them on a device context in one call. It has an archive record of its own,
// compressed with zlib.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/bitmap_info.h"
#include "platform/qt/bitmap.h"

namespace kov {

class Dc;
class IDialogService;

// A record whose sizes do not hold together: ends the read like any archive error, with
// the record's own message.
class DibRecordError : public ArchiveException {
 public:
  DibRecordError(std::string message, size_t offset)
      : ArchiveException(Cause::BadLength, offset), m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

inline constexpr std::string_view kDibCorruptMessage = "Corupted Data!";
inline constexpr std::string_view kDibUncompressMessage = "Uncompression failed ";
inline constexpr std::string_view kDibReadErrorMessage = "Bitmap:: Data Read Error!";
inline constexpr std::string_view kDibWriteMemoryMessage = "Writing failed - Memory??";

class CDIBSection {
 public:
  static constexpr std::string_view kRuntimeClassName = "CDIBSection";

  // Empty, with an 8 × 8 buffer already allocated.
  CDIBSection();
  ~CDIBSection();
  CDIBSection(const CDIBSection&) = delete;
  CDIBSection& operator=(const CDIBSection&) = delete;

  // A zeroed width × height buffer that counts as a picture. Throws std::bad_alloc when the
  // memory cannot be had or the size is beyond the picture limits.
  void Create(int32_t width, int32_t height);
  void AllocateBits(int32_t width, int32_t height);
  void Destroy();

  uint8_t* GetBits() { return m_bits.get(); }
  const uint8_t* GetBits() const { return m_bits.get(); }
  size_t GetByteSize() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  bool IsEmpty() const { return m_empty != 0; }
  const BITMAPINFOHEADER* Header() const { return m_header ? &m_header->bmiHeader : nullptr; }

  // Drawing does nothing while the object is empty.
  void Draw(Dc* dc, int x, int y) const;
  void StretchDraw(Dc* dc, int x, int y, int destWidth, int destHeight) const;

  // A copy of the area (x, y, width, height) of the context. A size of 0 or less, or
  // beyond the picture limits, leaves the object empty.
  void CaptureFromDC(Dc* dc, int x, int y, int width, int height);
  // A copy of the bitmap read through dc: the number of rows copied, or 0 (the object is
  // unchanged when dc lacks RC_DI_BITMAP or there is no bitmap).
  int32_t CreateFromBitmap(const BitmapPtr& bitmap, Dc* dc);
  // A copy of a library picture (R, G, B, top row first); the fourth byte is 255.
  void CreateFromRgb(const uint8_t* pixels, int32_t width, int32_t height);
  // Blends sprite 0, 1 or 2 of a 2 × 2 sheet through the sheet's mask quadrant onto dc at
  // (x, y); another sprite number draws nothing.
  void DrawMaskedSprite(Dc* dc, int x, int y, const uint8_t* sheet, int32_t sheetWidth, int32_t sheetHeight,
                        int32_t sprite);
  // This object := (a × (255 - weight) + b × weight) >> 8 per colour byte, over the area the
  // three buffers share; weight is clamped to [0, 255].
  void CrossFade(const CDIBSection& a, const CDIBSection& b, int32_t weight);

  // Reads the archive record. Sizes that do not hold together end the read with
  // DibRecordError; pixels that do not expand are reported through dialogs and the read
  // goes on.
  void Serialize(ArchiveReader& ar, IDialogService& dialogs);
  // Appends the record in its compressed form.
  void Serialize(std::vector<uint8_t>& out, IDialogService& dialogs) const;

 private:
  void MakeEmpty();

  std::unique_ptr<BITMAPINFO> m_header;
  std::unique_ptr<uint8_t[]> m_bits;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_empty = 1;
  int32_t m_bitCount = 32;
};

}  // namespace kov
