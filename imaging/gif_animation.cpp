// GIF stream decoding: the blocks of the stream, its colour tables and its frames
// (Qt-free). The frames' data go through gif_lzw.cpp, the compositing is in gif_screen.cpp.
#include "imaging/gif_animation.h"

#include <cstring>
#include <new>

#include "imaging/gif_lzw.h"
#include "imaging/image_limits.h"

namespace kov {

namespace {

constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kGraphicControlLabel = 0xF9;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The caller must have checked that 3 * count bytes are there. Clearing the table first leaves the
// entries past count black, so an index beyond a short table still finds a colour.
void ReadColorTable(const uint8_t* rgb, int32_t count, DibColorTable& table) {
  table = DibColorTable{};
  for (int32_t i = 0; i < count && i < 256; ++i) {
    table.entries[i].rgbRed = rgb[3 * i];
    table.entries[i].rgbGreen = rgb[3 * i + 1];
    table.entries[i].rgbBlue = rgb[3 * i + 2];
  }
}

// The rows of an interlaced image in the order the data deliver them: the four passes of
// the GIF standard.
void InterlacedRowOrder(int32_t height, std::vector<int32_t>& order) {
  // For a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row
  // exactly once.
  static constexpr int32_t kStart[4] = {0, 4, 2, 1};
  static constexpr int32_t kStep[4] = {8, 8, 4, 2};
  order.clear();
  order.reserve(static_cast<size_t>(height));
  for (int pass = 0; pass < 4; ++pass)
    for (int32_t row = kStart[pass]; row < height; row += kStep[pass]) order.push_back(row);
}

}  // namespace

// A cursor over the caller's bytes, which it does not own. Take and direct moves of pos check
// nothing, so Has must come first; that keeps pos at or below size, and the subtraction in Has
// cannot wrap.
struct CGifAnimation::Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;

  bool Has(size_t n) const { return size - pos >= n; }
  const uint8_t* Take(size_t n) {
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }
};

CGifAnimation::CGifAnimation() = default;

CGifAnimation::~CGifAnimation() {
  Clear();
}

// Returns to the state before a load but leaves m_useOwnTransparency as the owner set it. With
// m_shownFrame at -1 the next ComposeScreen starts on a fresh screen.
void CGifAnimation::Clear() {
  m_screenDescriptor = {};
  m_globalColorCount = 0;
  m_globalColors = DibColorTable{};
  m_frames.clear();
  m_frames.shrink_to_fit();
  m_totalFrameBytes = 0;
  m_screen = GifScreen{};
  m_savedScreen = GifScreen{};
  m_shownFrame = -1;
}

// Loading is all or nothing: a malformed block or a failed allocation, even after several good
// frames, clears the object again.
int32_t CGifAnimation::LoadFromMemory(const uint8_t* data, size_t count) {
  Clear();
  if (data == nullptr) return 0;
  // The stored block carries four bytes of its own before the GIF stream.
  if (count < 4) return 0;
  Reader in{data, count, 4};
  bool ok = false;
  try {
    ok = Parse(in);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    Clear();
    return 0;
  }
  return 1;
}

bool CGifAnimation::Parse(Reader& in) {
  if (!ReadHeader(in) || !ReadScreenDescriptor(in)) return false;
  std::vector<uint8_t> scratch;
  // Holds the last graphic control for the next image only. Other extensions in between leave it
  // alone, and reading an image resets it to 0.
  uint32_t pendingControl = 0;
  for (;;) {
    // Data that end between two blocks count as complete even without a trailer; data that end
    // inside a block fail.
    if (!in.Has(1)) return true;
    uint8_t introducer = *in.Take(1);
    if (introducer == kTrailer) return true;
    if (introducer == kImageSeparator) {
      --in.pos;  // the image reads its descriptor from the separator on
      if (!ReadImage(in, pendingControl)) return false;
      pendingControl = 0;
    } else if (introducer == kExtensionIntroducer) {
      if (!in.Has(1)) return false;
      uint8_t label = *in.Take(1);
      if (label == kGraphicControlLabel) {
        scratch.clear();
        if (!ReadExtension(in, scratch) || scratch.size() != 4) return false;
        // The low byte holds the flags, bits 8 to 23 the delay and the top byte the transparent
        // index, which is how GetFrameInfo and PaintFrame unpack it.
        pendingControl = uint32_t{scratch[0]} | (uint32_t{scratch[1]} << 8) | (uint32_t{scratch[2]} << 16) |
                         (uint32_t{scratch[3]} << 24);
      } else if (!SkipSubBlocks(in)) {
        return false;
      }
    } else {
      return false;
    }
  }
}

bool CGifAnimation::ReadHeader(Reader& in) {
  if (!in.Has(6)) return false;
  const uint8_t* p = in.Take(6);
  return std::memcmp(p, "GIF8", 4) == 0 && (p[4] == '7' || p[4] == '9') && p[5] == 'a';
}

bool CGifAnimation::ReadScreenDescriptor(Reader& in) {
  if (!in.Has(7)) return false;
  std::memcpy(m_screenDescriptor.data(), in.Take(7), 7);
  // The screen is what every frame is composited onto, so it must be a picture we may make.
  int64_t width = Le16(&m_screenDescriptor[0]);
  int64_t height = Le16(&m_screenDescriptor[2]);
  // The product is taken in 64 bits because two 16-bit sides can exceed the range of int32_t.
  if (width * height > kMaxImagePixels) return false;
  uint8_t packed = m_screenDescriptor[4];
  if (packed & 0x80) {
    // The low three bits give 2 to 256 entries: 0xF7 has 7 there, so 2 << 7 = 256 entries, or 768
    // bytes.
    int32_t count = 2 << (packed & 7);
    if (!in.Has(static_cast<size_t>(count) * 3)) return false;
    ReadColorTable(in.Take(static_cast<size_t>(count) * 3), count, m_globalColors);
    m_globalColorCount = count;
  }
  return true;
}

// Joins the sub-blocks up to the zero-length terminator and appends them to out, so a caller that
// reuses a buffer clears it first. ReadImage gathers its compressed data through it too.
bool CGifAnimation::ReadExtension(Reader& in, std::vector<uint8_t>& out) {
  for (;;) {
    if (!in.Has(1)) return false;
    uint8_t length = *in.Take(1);
    if (length == 0) return true;
    if (!in.Has(length)) return false;
    const uint8_t* p = in.Take(length);
    out.insert(out.end(), p, p + length);
  }
}

bool CGifAnimation::SkipSubBlocks(Reader& in) {
  for (;;) {
    if (!in.Has(1)) return false;
    uint8_t length = *in.Take(1);
    if (length == 0) return true;
    if (!in.Has(length)) return false;
    in.pos += length;
  }
}

// Parse has stepped back onto the separator, so d[0] is that byte and the descriptor's fields
// start at d + 1. The frame joins m_frames only after everything in it has decoded.
bool CGifAnimation::ReadImage(Reader& in, uint32_t control) {
  if (!in.Has(10)) return false;
  const uint8_t* d = in.Take(10);
  GifFrame frame;
  frame.left = Le16(d + 1);
  frame.top = Le16(d + 3);
  frame.width = Le16(d + 5);
  frame.height = Le16(d + 7);
  frame.control = control;
  uint8_t packed = d[9];
  if (packed & 0x80) {
    int32_t count = 2 << (packed & 7);
    if (!in.Has(static_cast<size_t>(count) * 3)) return false;
    ReadColorTable(in.Take(static_cast<size_t>(count) * 3), count, frame.colors);
    frame.colorCount = count;
  } else {
    // Without any table the frame keeps the zeroed one: every index is black.
    frame.colors = m_globalColors;
    frame.colorCount = m_globalColorCount;
  }

  int64_t pixels = int64_t{frame.width} * frame.height;
  // Tested before the index buffer is allocated, so a few bytes claiming a huge frame, or many
  // large frames, are refused without taking the memory.
  if (pixels > kMaxImagePixels || m_totalFrameBytes + pixels > kMaxTotalFrameBytes) return false;

  if (!in.Has(1)) return false;
  int minimumCodeSize = *in.Take(1);
  std::vector<uint8_t> data;
  if (!ReadExtension(in, data)) return false;

  std::vector<uint8_t> decoded(static_cast<size_t>(pixels), 0);
  if (!DecodeGifLzw(minimumCodeSize, data, decoded.data(), decoded.size())) return false;

  // A frame without pixels has no rows to reorder.
  if ((packed & 0x40) && pixels > 0) {
    std::vector<int32_t> order;
    InterlacedRowOrder(frame.height, order);
    frame.indices.resize(decoded.size());
    // Row i of the decoded data belongs at row order[i]: at height 10 the second decoded row goes
    // to row 8.
    for (size_t i = 0; i < order.size(); ++i)
      std::memcpy(&frame.indices[static_cast<size_t>(order[i]) * frame.width], &decoded[i * frame.width],
                  frame.width);
  } else {
    frame.indices = std::move(decoded);
  }
  m_totalFrameBytes += pixels;
  m_frames.push_back(std::move(frame));
  return true;
}

int32_t CGifAnimation::GetFrameInfo(int32_t n, GifFrameInfo* info) const {
  if (n < 0 || n >= GetFrameCount() || info == nullptr) return 0;
  const GifFrame& f = m_frames[static_cast<size_t>(n)];
  info->left = f.left;
  info->top = f.top;
  info->width = f.width;
  info->height = f.height;
  info->delay = static_cast<uint16_t>((f.control >> 8) & 0xFFFF);
  // A zero delay in an animation of two or more frames is reported as 10, a tenth of a second; a
  // single picture keeps its 0.
  if (info->delay == 0 && GetFrameCount() >= 2) info->delay = 10;
  info->transparent = static_cast<int32_t>(f.control & 1);
  info->transparentIndex = info->transparent ? static_cast<uint16_t>(f.control >> 24) : 0xFFFF;
  // The disposal bits stay in place, unshifted, hence the values 4, 8 and 12 where ComposeScreen
  // and ApplyDisposal shift down and compare with 2 or 3.
  info->disposal = static_cast<uint16_t>(f.control & 0x1C);
  return 1;
}

COLORREF CGifAnimation::GetBackgroundColor() const {
  // The index is one byte and the table has 256 entries, so any value is in range; one past the
  // stored colours gives black.
  const RGBQUAD& c = m_globalColors.entries[m_screenDescriptor[5]];
  return MakeRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

int32_t CGifAnimation::ScreenWidth() const {
  return Le16(&m_screenDescriptor[0]);
}

int32_t CGifAnimation::ScreenHeight() const {
  return Le16(&m_screenDescriptor[2]);
}

const GifFrame* CGifAnimation::Frame(int32_t n) const {
  if (n < 0 || n >= GetFrameCount()) return nullptr;
  return &m_frames[static_cast<size_t>(n)];
}

}  // namespace kov
