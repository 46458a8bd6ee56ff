// The logical screen of a GIF animation: frames composited onto it one after another with
// the disposal rules of the GIF standard (Qt-free).
#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/gif_animation.h"

namespace kov {

namespace {

uint32_t ScreenWord(uint32_t state, const RGBQUAD& c) {
  return (state << 24) | (uint32_t{c.rgbRed} << 16) | (uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
}

}  // namespace

// Sizes the screen from the descriptor and marks every pixel empty. The -1 tells ComposeScreen
// that there is no earlier frame to dispose of.
void CGifAnimation::ResetScreen() {
  m_screen.width = ScreenWidth();
  m_screen.height = ScreenHeight();
  m_screen.pixels.assign(static_cast<size_t>(m_screen.width) * static_cast<size_t>(m_screen.height),
                         kScreenEmpty << 24);
  m_savedScreen = GifScreen{};
  m_shownFrame = -1;
}

// Undoes the shown frame as its own control word asks, just before the next one is painted. Only
// methods 2 and 3 change the screen.
void CGifAnimation::ApplyDisposal(const GifFrame& shown) {
  switch ((shown.control >> 2) & 7) {
    case 2: {
      const COLORREF bg = GetBackgroundColor();
      RGBQUAD c;
      c.rgbRed = GetRValue(bg);
      c.rgbGreen = GetGValue(bg);
      c.rgbBlue = GetBValue(bg);
      const uint32_t word = ScreenWord(kScreenOpaqueOnly, c);
      // Frames may reach past the logical screen; only the part inside it is filled.
      int32_t right = std::min<int32_t>(m_screen.width, shown.left + shown.width);
      int32_t bottom = std::min<int32_t>(m_screen.height, shown.top + shown.height);
      for (int32_t y = shown.top; y < bottom; ++y)
        for (int32_t x = shown.left; x < right; ++x)
          m_screen.pixels[static_cast<size_t>(y) * m_screen.width + x] = word;
      break;
    }
    case 3:
      // Swapping avoids a copy. The discarded picture left in m_savedScreen is never restored,
      // since ComposeScreen saves anew before painting any frame with method 3.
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
  // Zero or negative when the frame starts at or beyond the right edge (screen 100, left 120 gives
  // -20); the loop condition then paints no rows.
  const int32_t count = right - frame.left;
  for (int32_t y = frame.top; y < bottom && count > 0; ++y) {
    const uint8_t* src = &frame.indices[static_cast<size_t>(y - frame.top) * frame.width];
    uint32_t* dst = &m_screen.pixels[static_cast<size_t>(y) * m_screen.width + frame.left];
    if (!transparent) {
      for (int32_t x = 0; x < count; ++x) dst[x] = solid[src[x]];
      continue;
    }
    // Animations are mostly transparent pixels over what is there: eight of them over eight
    // painted pixels change nothing and are passed over; other pixels without branches.
    auto paint = [&](int32_t x) {
      const uint8_t index = src[x];
      const uint32_t under = dst[x];
      const uint32_t kept = (under >> 24) == kScreenEmpty ? clearWord : under;
      dst[x] = index != transparentIndex ? solid[index] : kept;
    };
    // The multiplication repeats the index in all eight bytes: 5 becomes 0x0505050505050505, which
    // compares the same in either byte order.
    const uint64_t eightTransparent = 0x0101010101010101ull * transparentIndex;
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, src + x, 8);
      if (eight == eightTransparent) {
        // Transparent pixels over empty places must still become clearWord, so the group is
        // skipped only when none of the eight is empty.
        uint32_t empty = 0;
        for (int k = 0; k < 8; ++k) empty |= static_cast<uint32_t>((dst[x + k] >> 24) == kScreenEmpty);
        if (!empty) continue;
      }
      for (int k = 0; k < 8; ++k) paint(x + k);
    }
    for (; x < count; ++x) paint(x);
  }
}

// Each frame builds on the ones before it, so none can be left out: going from frame 2 to 4
// disposes of 2, paints 3, disposes of 3 and paints 4. The returned screen belongs to the object
// and changes with later calls.
const GifScreen* CGifAnimation::ComposeScreen(int32_t n) {
  if (n < 0 || n >= GetFrameCount() || ScreenWidth() == 0 || ScreenHeight() == 0) return nullptr;
  if (n == m_shownFrame) return &m_screen;
  try {
    if (m_shownFrame < 0 || n < m_shownFrame) ResetScreen();
    while (m_shownFrame < n) {
      if (m_shownFrame >= 0) ApplyDisposal(m_frames[static_cast<size_t>(m_shownFrame)]);
      const GifFrame& next = m_frames[static_cast<size_t>(m_shownFrame) + 1];
      // Saved after the previous frame's disposal and before this one is painted, so the restore
      // removes exactly this frame.
      if (((next.control >> 2) & 7) == 3) m_savedScreen.pixels = m_screen.pixels;
      PaintFrame(next);
      ++m_shownFrame;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory may leave the screen half advanced, so it is dropped and the next call
    // rebuilds from frame 0.
    m_screen = GifScreen{};
    m_savedScreen = GifScreen{};
    m_shownFrame = -1;
    return nullptr;
  }
  return &m_screen;
}

}  // namespace kov
