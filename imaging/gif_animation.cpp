// GIF stream decoding and logical-screen compositing (Qt-free).
#include "imaging/gif_animation.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/image_limits.h"

namespace kov {

namespace {

constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void ReadColorTable(const uint8_t* rgb, int32_t count, DibColorTable& table) {
  table = DibColorTable{};
  for (int32_t i = 0; i < count && i < 256; ++i) {
    table.entries[i].rgbRed = rgb[3 * i];
    table.entries[i].rgbGreen = rgb[3 * i + 1];
    table.entries[i].rgbBlue = rgb[3 * i + 2];
  }
}

uint32_t ScreenWord(uint32_t state, const RGBQUAD& c) {
  return (state << 24) | (uint32_t{c.rgbRed} << 16) | (uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
}

// The rows of an interlaced image in the order the data deliver them: the four passes of
// the GIF standard.
void InterlacedRowOrder(int32_t height, std::vector<int32_t>& order) {
  static constexpr int32_t kStart[4] = {0, 4, 2, 1};
  static constexpr int32_t kStep[4] = {8, 8, 4, 2};
  order.clear();
  order.reserve(static_cast<size_t>(height));
  for (int pass = 0; pass < 4; ++pass)
    for (int32_t row = kStart[pass]; row < height; row += kStep[pass]) order.push_back(row);
}

}  // namespace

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
  uint32_t pendingControl = 0;
  for (;;) {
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
  if (width * height > kMaxImagePixels) return false;
  uint8_t packed = m_screenDescriptor[4];
  if (packed & 0x80) {
    int32_t count = 2 << (packed & 7);
    if (!in.Has(static_cast<size_t>(count) * 3)) return false;
    ReadColorTable(in.Take(static_cast<size_t>(count) * 3), count, m_globalColors);
    m_globalColorCount = count;
  }
  return true;
}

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
  if (pixels > kMaxImagePixels || m_totalFrameBytes + pixels > kMaxTotalFrameBytes) return false;

  if (!in.Has(1)) return false;
  int minimumCodeSize = *in.Take(1);
  std::vector<uint8_t> data;
  if (!ReadExtension(in, data)) return false;

  std::vector<uint8_t> decoded(static_cast<size_t>(pixels), 0);
  if (!DecodeLzw(minimumCodeSize, data, decoded.data(), decoded.size())) return false;

  // A frame without pixels has no rows to reorder.
  if ((packed & 0x40) && pixels > 0) {
    std::vector<int32_t> order;
    InterlacedRowOrder(frame.height, order);
    frame.indices.resize(decoded.size());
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

bool CGifAnimation::DecodeLzw(int minimumCodeSize, std::vector<uint8_t>& data, uint8_t* output,
                              size_t outputSize) {
  if (minimumCodeSize > 8) return false;
  const uint64_t dataBits = uint64_t{data.size()} * 8;
  // A 32-bit read at any byte of the data stays inside the buffer.
  data.insert(data.end(), 3, 0);

  // The string of code c is suffix[c] after the string of prefix[c]; length[c] bytes long.
  std::vector<uint16_t> prefix(kTableSize);
  std::vector<uint8_t> suffix(kTableSize);
  std::vector<uint8_t> first(kTableSize);
  std::vector<uint16_t> length(kTableSize);
  // Where in the output a copy of each code's string stands (-1: none), so that a string is
  // copied in one go instead of walked back through its prefixes.
  std::vector<int32_t> where(kTableSize, -1);
  int64_t previousAt = -1;

  const int clearCode = 1 << minimumCodeSize;
  const int endCode = clearCode + 1;
  for (int i = 0; i < clearCode; ++i) {
    suffix[i] = static_cast<uint8_t>(i);
    first[i] = static_cast<uint8_t>(i);
    length[i] = 1;
  }
  int codeSize = minimumCodeSize + 1;
  int limit = 1 << codeSize;
  int nextFree = clearCode + 2;
  int previous = -1;
  uint64_t bitPos = 0;
  size_t outPos = 0;

  while (bitPos < dataBits) {
    const uint8_t* p = &data[bitPos / 8];
    uint32_t word = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    int code = static_cast<int>((word >> (bitPos % 8)) & static_cast<uint32_t>(limit - 1));
    bitPos += static_cast<uint64_t>(codeSize);

    if (code == clearCode) {
      codeSize = minimumCodeSize + 1;
      limit = 1 << codeSize;
      nextFree = clearCode + 2;
      previous = -1;
      previousAt = -1;
      continue;
    }
    if (code == endCode) return true;

    // A full table takes no new entries until the encoder clears it (a deferred clear).
    const bool tableFull = nextFree >= kTableSize;
    int added = -1;
    if (code < nextFree) {
      if (previous >= 0 && !tableFull) {
        added = nextFree++;
        prefix[added] = static_cast<uint16_t>(previous);
        suffix[added] = first[code];
        first[added] = first[previous];
        length[added] = static_cast<uint16_t>(length[previous] + 1);
      }
    } else {
      if (previous < 0) return false;
      added = nextFree++;
      prefix[added] = static_cast<uint16_t>(previous);
      suffix[added] = first[previous];
      first[added] = first[previous];
      length[added] = static_cast<uint16_t>(length[previous] + 1);
      if (code >= nextFree) return false;
    }

    const size_t n = length[code];
    const bool fits = outPos + n <= outputSize;
    if (fits) {
      // A string copied earlier lies wholly before outPos; the entry made just now ends
      // with the byte about to be written, so it is walked.
      if (where[code] >= 0 && code != added) {
        std::memcpy(output + outPos, output + where[code], n);
      } else {
        int c = code;
        for (size_t k = n; k-- > 0;) {
          output[outPos + k] = suffix[c];
          c = prefix[c];
        }
      }
    }
    // The new entry is the previous string followed by this one's first byte: written
    // back to back, they stand where the previous string was written.
    if (added >= 0) where[added] = fits && previousAt >= 0 ? static_cast<int32_t>(previousAt) : -1;
    previousAt = fits ? static_cast<int64_t>(outPos) : -1;
    if (fits) outPos += n;

    if (nextFree > limit) return false;
    if (nextFree == limit && codeSize < kMaxCodeBits) {
      ++codeSize;
      limit <<= 1;
    }
    previous = code;
  }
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
  if (info->delay == 0 && GetFrameCount() >= 2) info->delay = 10;
  info->transparent = static_cast<int32_t>(f.control & 1);
  info->transparentIndex = info->transparent ? static_cast<uint16_t>(f.control >> 24) : 0xFFFF;
  info->disposal = static_cast<uint16_t>(f.control & 0x1C);
  return 1;
}

COLORREF CGifAnimation::GetBackgroundColor() const {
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

void CGifAnimation::ResetScreen() {
  m_screen.width = ScreenWidth();
  m_screen.height = ScreenHeight();
  m_screen.pixels.assign(static_cast<size_t>(m_screen.width) * static_cast<size_t>(m_screen.height),
                         kScreenEmpty << 24);
  m_savedScreen = GifScreen{};
  m_shownFrame = -1;
}

void CGifAnimation::ApplyDisposal(const GifFrame& shown) {
  switch ((shown.control >> 2) & 7) {
    case 2: {
      const COLORREF bg = GetBackgroundColor();
      RGBQUAD c;
      c.rgbRed = GetRValue(bg);
      c.rgbGreen = GetGValue(bg);
      c.rgbBlue = GetBValue(bg);
      const uint32_t word = ScreenWord(kScreenOpaqueOnly, c);
      int32_t right = std::min<int32_t>(m_screen.width, shown.left + shown.width);
      int32_t bottom = std::min<int32_t>(m_screen.height, shown.top + shown.height);
      for (int32_t y = shown.top; y < bottom; ++y)
        for (int32_t x = shown.left; x < right; ++x)
          m_screen.pixels[static_cast<size_t>(y) * m_screen.width + x] = word;
      break;
    }
    case 3:
      if (m_savedScreen.pixels.size() == m_screen.pixels.size()) m_screen.pixels.swap(m_savedScreen.pixels);
      break;
    default:
      break;
  }
}

void CGifAnimation::PaintFrame(const GifFrame& frame) {
  const bool transparent = (frame.control & 1) != 0;
  const uint8_t transparentIndex = static_cast<uint8_t>(frame.control >> 24);
  int32_t right = std::min<int32_t>(m_screen.width, frame.left + frame.width);
  int32_t bottom = std::min<int32_t>(m_screen.height, frame.top + frame.height);
  uint32_t solid[256];
  for (int i = 0; i < 256; ++i) solid[i] = ScreenWord(kScreenSolid, frame.colors.entries[i]);
  const uint32_t clearWord = ScreenWord(kScreenOpaqueOnly, frame.colors.entries[transparentIndex]);
  const int32_t count = right - frame.left;
  for (int32_t y = frame.top; y < bottom && count > 0; ++y) {
    const uint8_t* src = &frame.indices[static_cast<size_t>(y - frame.top) * frame.width];
    uint32_t* dst = &m_screen.pixels[static_cast<size_t>(y) * m_screen.width + frame.left];
    if (!transparent) {
      for (int32_t x = 0; x < count; ++x) dst[x] = solid[src[x]];
      continue;
    }
    for (int32_t x = 0; x < count; ++x) {
      const uint8_t index = src[x];
      if (index != transparentIndex)
        dst[x] = solid[index];
      else if ((dst[x] >> 24) == kScreenEmpty)
        dst[x] = clearWord;
    }
  }
}

const GifScreen* CGifAnimation::ComposeScreen(int32_t n) {
  if (n < 0 || n >= GetFrameCount() || ScreenWidth() == 0 || ScreenHeight() == 0) return nullptr;
  if (n == m_shownFrame) return &m_screen;
  try {
    if (m_shownFrame < 0 || n < m_shownFrame) ResetScreen();
    while (m_shownFrame < n) {
      if (m_shownFrame >= 0) ApplyDisposal(m_frames[static_cast<size_t>(m_shownFrame)]);
      const GifFrame& next = m_frames[static_cast<size_t>(m_shownFrame) + 1];
      if (((next.control >> 2) & 7) == 3) m_savedScreen.pixels = m_screen.pixels;
      PaintFrame(next);
      ++m_shownFrame;
    }
  } catch (const std::bad_alloc&) {
    m_screen = GifScreen{};
    m_savedScreen = GifScreen{};
    m_shownFrame = -1;
    return nullptr;
  }
  return &m_screen;
}

}  // namespace kov
