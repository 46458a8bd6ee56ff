/*
 * Keeps a picture as bottom-up 32-bit pixels with a matching bitmap header, fills it from a device
 * context, a bitmap, an RGB picture or an archive record, blends into it and paints it. The
 * filling methods go through Create, which drops the old buffer and makes a zeroed one, so a
 * failure to fill it leaves black pixels and not old ones. Whether the object counts as a picture
 * (m_empty) and whether it has pixels (m_bits) are kept apart, so drawing tests both. The two
 * Serialize methods must agree on the order of the record's integers.
 */
#include "imaging/draw/dib_section.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "imaging/image_limits.h"
#include "platform/base/dialog_service.h"
#include "platform/qt/dc.h"

namespace kov {

namespace {

// Stands where the raw form has its pixel byte count; an accepted count is not negative, so -1
// cannot be mistaken for one.
constexpr int32_t kCompressedMarker = -1;

void PutInt(std::vector<uint8_t>& out, int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The byte count of a width × height buffer, or -1 when no such buffer may exist.
int64_t BufferBytes(int64_t width, int64_t height) {
  if (!ImageSizeAllowed(width, height)) return -1;
  return width * height * 4;
}

}  // namespace

// AllocateBits and not Create, as Create would clear m_empty and the new object would count as a
// picture.
CDIBSection::CDIBSection() {
  AllocateBits(8, 8);
}

CDIBSection::~CDIBSection() {
  Destroy();
}

// Header and pixels are built in locals and moved in at the end, so a throw here leaves the
// members as they were. A side of 0 skips the size check and gives a header without a pixel
// buffer.
void CDIBSection::AllocateBits(int32_t width, int32_t height) {
  if (width < 0 || height < 0) throw std::bad_alloc();
  const bool none = width == 0 || height == 0;
  if (!none && BufferBytes(width, height) < 0) throw std::bad_alloc();
  auto header = std::make_unique<BITMAPINFO>();
  header->bmiHeader.biWidth = width;
  header->bmiHeader.biHeight = height;
  header->bmiHeader.biBitCount = 32;
  std::unique_ptr<uint8_t[]> bits;
  if (!none) bits.reset(new uint8_t[static_cast<size_t>(width) * static_cast<size_t>(height) * 4]());
  m_header = std::move(header);
  m_bits = std::move(bits);
  m_width = width;
  m_height = height;
  m_bitCount = 32;
}

void CDIBSection::Destroy() {
  m_bits.reset();
  m_header.reset();
}

// The old buffer goes before the new one is made, so the two are never held together; if
// AllocateBits throws, the object has no buffer.
void CDIBSection::Create(int32_t width, int32_t height) {
  m_empty = 0;
  Destroy();
  AllocateBits(width, height);
}

void CDIBSection::MakeEmpty() {
  Destroy();
  m_width = 0;
  m_height = 0;
  m_empty = 1;
}

void CDIBSection::Draw(Dc* dc, int x, int y) const {
  if (m_empty || !dc || !m_bits) return;
  dc->SetDIBitsToDevice(x, y, m_width, m_height, 0, 0, 0, m_height, std::span(m_bits.get(), GetByteSize()),
                        *m_header, DIB_RGB_COLORS);
}

void CDIBSection::StretchDraw(Dc* dc, int x, int y, int destWidth, int destHeight) const {
  if (m_empty || !dc || !m_bits) return;
  dc->StretchDIBits(x, y, destWidth, destHeight, 0, 0, m_width, m_height,
                    std::span(m_bits.get(), GetByteSize()), *m_header, DIB_RGB_COLORS, SRCCOPY);
}

void CDIBSection::CaptureFromDC(Dc* dc, int x, int y, int width, int height) {
  // Captures come from paints, where an exception would end the paint; a size that cannot
  // be had leaves an empty object instead.
  if (width <= 0 || height <= 0) {
    MakeEmpty();
    return;
  }
  try {
    Create(width, height);
  } catch (const std::bad_alloc&) {
    // Create has already freed the old pixels and cleared m_empty when it throws; this brings the
    // flag and the sizes back in line.
    MakeEmpty();
    return;
  }
  if (!dc) return;
  const std::unique_ptr<Dc> memory = Dc::CreateCompatibleDC(dc);
  const BitmapPtr bitmap = dc->CreateCompatibleBitmap(width, height);
  if (!memory || !bitmap) return;
  memory->SelectBitmap(bitmap);
  if (!memory->BitBlt(0, 0, width, height, *dc, x, y, SRCCOPY)) return;
  if (memory->GetDIBits(*bitmap, 0, height, {}, *m_header, DIB_RGB_COLORS) == 0) return;
  memory->GetDIBits(*bitmap, 0, height, std::span(m_bits.get(), GetByteSize()), *m_header, DIB_RGB_COLORS);
}

int32_t CDIBSection::CreateFromBitmap(const BitmapPtr& bitmap, Dc* dc) {
  // These refusals come before Create and so keep the old picture; a 0 from GetDIBits below comes
  // after it and leaves a new one.
  if (!dc || !(dc->GetDeviceCaps(RASTERCAPS) & RC_DI_BITMAP) || !bitmap) return 0;
  const BITMAP bm = bitmap->GetObject();
  Create(bm.bmWidth, bm.bmHeight);
  if (dc->GetDIBits(*bitmap, 0, m_height, {}, *m_header, DIB_RGB_COLORS) == 0) return 0;
  return dc->GetDIBits(*bitmap, 0, m_height, std::span(m_bits.get(), GetByteSize()), *m_header,
                       DIB_RGB_COLORS);
}

void CDIBSection::CreateFromRgb(const uint8_t* pixels, int32_t width, int32_t height) {
  Create(width, height);
  if (!pixels || !m_bits) return;
  const size_t w = static_cast<size_t>(width);
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* src = pixels + static_cast<size_t>(height - 1 - i) * w * 3;
    uint8_t* dst = m_bits.get() + static_cast<size_t>(i) * w * 4;
    for (size_t j = 0; j < w; ++j) {
      dst[j * 4] = src[j * 3 + 2];
      dst[j * 4 + 1] = src[j * 3 + 1];
      dst[j * 4 + 2] = src[j * 3];
      dst[j * 4 + 3] = 255;
    }
  }
}

// The sheet is four quadrants of n × m: sprite 0 top left, 1 top right, 2 bottom left, the mask
// bottom right. The area under the sprite is captured into this object, blended there and drawn
// back, so the object's former picture is lost.
void CDIBSection::DrawMaskedSprite(Dc* dc, int x, int y, const uint8_t* sheet, int32_t sheetWidth,
                                   int32_t sheetHeight, int32_t sprite) {
  if (!sheet || sheetWidth < 2 || sheetHeight < 2 || sprite < 0 || sprite > 2) return;
  const int32_t n = sheetWidth / 2;
  const int32_t m = sheetHeight / 2;
  CaptureFromDC(dc, x, y, n, m);
  if (!m_bits) return;
  const size_t stride = static_cast<size_t>(sheetWidth) * 3;
  const int32_t spriteX = sprite == 1 ? n : 0;
  const int32_t spriteY = sprite == 2 ? m : 0;
  for (int32_t i = 0; i < m; ++i) {
    const uint8_t* colours =
        sheet + static_cast<size_t>(spriteY + i) * stride + static_cast<size_t>(spriteX) * 3;
    const uint8_t* mask = sheet + static_cast<size_t>(m + i) * stride + static_cast<size_t>(n) * 3;
    uint8_t* row = m_bits.get() + static_cast<size_t>(m - 1 - i) * static_cast<size_t>(n) * 4;
    for (int32_t j = 0; j < n; ++j) {
      // One mask serves three sprites: its red byte is the weight for sprite 0, green for 1 and
      // blue for 2.
      const unsigned f = mask[j * 3 + sprite];
      if (f == 0) continue;
      uint8_t* bg = row + j * 4;
      const uint8_t* c = colours + j * 3;
      // The sheet is R, G, B; the buffer B, G, R.
      for (int k = 0; k < 3; ++k) {
        const unsigned colour = c[2 - k];
        // A weight of 255 copies the colour exactly, where the shift would turn 200 into 199.
        // Otherwise colour 200 over 100 at f = 128 gives (25600 + 12700) >> 8 = 149.
        bg[k] = f == 255 ? static_cast<uint8_t>(colour)
                         : static_cast<uint8_t>((colour * f + bg[k] * (255 - f)) >> 8);
      }
    }
  }
  Draw(dc, x, y);
}

// Row 0 is the bottom row in all three buffers, so pictures of different heights line up at their
// lower-left corners. This object may be a or b itself, as each byte is read before the same place
// is written. The fourth byte keeps its value.
void CDIBSection::CrossFade(const CDIBSection& a, const CDIBSection& b, int32_t weight) {
  if (!m_bits || !a.m_bits || !b.m_bits) return;
  const unsigned w = static_cast<unsigned>(std::clamp(weight, 0, 255));
  const int32_t rows = std::min({a.m_height, b.m_height, m_height});
  const int32_t cols = std::min({a.m_width, b.m_width, m_width});
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* pa = a.m_bits.get() + static_cast<size_t>(r) * static_cast<size_t>(a.m_width) * 4;
    const uint8_t* pb = b.m_bits.get() + static_cast<size_t>(r) * static_cast<size_t>(b.m_width) * 4;
    uint8_t* out = m_bits.get() + static_cast<size_t>(r) * static_cast<size_t>(m_width) * 4;
    for (int32_t c = 0; c < cols; ++c) {
      for (int k = 0; k < 3; ++k) {
        const size_t i = static_cast<size_t>(c) * 4 + k;
        out[i] = static_cast<uint8_t>((pa[i] * (255 - w) + pb[i] * w) >> 8);
      }
    }
  }
}

void CDIBSection::Serialize(ArchiveReader& ar, IDialogService& dialogs) {
  if (ar.ReadInt() != 0) return;
  const int32_t width = ar.ReadInt();
  const int32_t height = ar.ReadInt();
  const int32_t marker = ar.ReadInt();
  const int64_t expected = BufferBytes(width, height);
  auto corrupt = [&] { throw DibRecordError(std::string(kDibCorruptMessage), ar.Position()); };

  if (marker != kCompressedMarker) {
    // The older raw form: the marker is the byte count of the pixels that follow.
    if (expected < 0 || marker != expected) corrupt();
    // Checked before Create, so a record that claims more than the archive holds costs neither an
    // allocation nor the present picture.
    if (static_cast<uint64_t>(marker) > ar.Remaining()) {
      throw DibRecordError(std::string(kDibReadErrorMessage), ar.Position());
    }
    Create(width, height);
    const std::span<const uint8_t> raw = ar.ReadSpan(static_cast<size_t>(marker));
    std::copy(raw.begin(), raw.end(), m_bits.get());
    return;
  }

  const int32_t rawSize = ar.ReadInt();
  if (rawSize <= 0) return;
  if (expected < 0 || rawSize != expected) corrupt();
  const int32_t packedSize = ar.ReadInt();
  if (packedSize < 0) corrupt();
  // A packed size of 0 means the pixels follow uncompressed, so rawSize bytes must be there.
  const uint64_t needed =
      packedSize == 0 ? static_cast<uint64_t>(rawSize) : static_cast<uint64_t>(packedSize);
  if (needed > ar.Remaining()) throw DibRecordError(std::string(kDibReadErrorMessage), ar.Position());
  Create(width, height);
  if (packedSize == 0) {
    const std::span<const uint8_t> raw = ar.ReadSpan(static_cast<size_t>(rawSize));
    std::copy(raw.begin(), raw.end(), m_bits.get());
    return;
  }
  const std::span<const uint8_t> packed = ar.ReadSpan(static_cast<size_t>(packedSize));
  // length goes in as the room in m_bits and comes out as the bytes produced, so a stream that
  // expands to less is reported too. The packed bytes are already read by then, and the archive
  // stands behind this record's pixels.
  uLongf length = static_cast<uLongf>(rawSize);
  const int rc = uncompress(m_bits.get(), &length, packed.data(), static_cast<uLong>(packed.size()));
  if (rc != Z_OK || length != static_cast<uLongf>(rawSize)) dialogs.ShowMessage(kDibUncompressMessage);
}

void CDIBSection::Serialize(std::vector<uint8_t>& out, IDialogService& dialogs) const {
  PutInt(out, m_empty);
  if (m_empty) return;
  const int64_t rawSize = static_cast<int64_t>(GetByteSize());
  PutInt(out, m_width);
  PutInt(out, m_height);
  PutInt(out, kCompressedMarker);
  PutInt(out, rawSize);
  // A reader stops after a raw size of 0; nothing may follow it.
  if (rawSize == 0) return;
  std::vector<uint8_t> packed;
  try {
    packed.resize(static_cast<size_t>(rawSize + static_cast<int64_t>(rawSize * 0.2) + 12));
  } catch (const std::bad_alloc&) {
    dialogs.ShowMessage(kDibWriteMemoryMessage);
    return;
  }
  uLongf length = static_cast<uLongf>(packed.size());
  if (m_bits && compress(packed.data(), &length, m_bits.get(), static_cast<uLong>(rawSize)) == Z_OK) {
    PutInt(out, static_cast<int64_t>(length));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(length));
    return;
  }
  // compress failed or ran out of room: a 0 and the plain pixels follow, which the reader takes by
  // its packedSize == 0 branch.
  PutInt(out, 0);
  if (m_bits) out.insert(out.end(), m_bits.get(), m_bits.get() + rawSize);
}

}  // namespace kov
