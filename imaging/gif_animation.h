// Animated GIF pictures: a GIF87a/GIF89a stream held in memory, decoded at load into frames
// of 8-bit colour indices with their own colour tables, and the logical screen that the
// frames are composited onto, advanced frame by frame with the GIF disposal rules.
//
// The decoder is Qt-free; drawing a frame onto a device context (CreateFrameBitmap,
// DrawFrame, DrawTransparent) lives in gif_animation_draw.cpp, built with the drawing code.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/dib_row.h"
#include "platform/base/colorref.h"

namespace kov {

class Dc;
class Bitmap;

struct GifFrameInfo {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t delay = 0;             // hundredths of a second
  uint16_t transparentIndex = 0;  // 0xFFFF when the frame has no transparency
  uint16_t disposal = 0;          // 0 none, 4 keep, 8 restore to background, 12 restore previous
  int32_t transparent = 0;        // 0 or 1
};

// One decoded image of the stream.
struct GifFrame {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  // The graphic control extension's four data bytes as a little-endian word, or 0.
  uint32_t control = 0;
  int32_t colorCount = 0;
  DibColorTable colors;          // entries past colorCount are black
  std::vector<uint8_t> indices;  // width × height, top row first
};

// The logical screen: one 0xSSRRGGBB word per pixel, top row first. The state byte SS says
// what the composited animation holds there (the kScreen* values below).
struct GifScreen {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Nothing was ever drawn here, or a restore-to-background cleared it: the page shows.
constexpr uint32_t kScreenEmpty = 0x00;
// Only an opaque draw shows this pixel: a frame's transparent pixel (in its table colour)
// or the background colour left by a restore-to-background, over an empty place.
constexpr uint32_t kScreenOpaqueOnly = 0x80;
// A frame's own opaque pixel.
constexpr uint32_t kScreenSolid = 0xFF;

class CGifAnimation {
 public:
  // All frames of one animation together may hold at most this many index bytes.
  static constexpr int64_t kMaxTotalFrameBytes = int64_t{512} * 1024 * 1024;

  CGifAnimation();
  ~CGifAnimation();
  CGifAnimation(const CGifAnimation&) = delete;
  CGifAnimation& operator=(const CGifAnimation&) = delete;

  void Clear();
  // 1 when the stream parsed, else 0 (the object is then empty). The GIF stream starts at
  // offset 4 of data.
  int32_t LoadFromMemory(const uint8_t* data, size_t count);

  int32_t GetFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
  // 1, or 0 when n is not below the frame count.
  int32_t GetFrameInfo(int32_t n, GifFrameInfo* info) const;
  COLORREF GetBackgroundColor() const;

  // The owner sets this before every draw: 1 takes transparency and key from the frame.
  void SetUseOwnTransparency(int32_t on) { m_useOwnTransparency = on; }
  int32_t UseOwnTransparency() const { return m_useOwnTransparency; }

  int32_t ScreenWidth() const;
  int32_t ScreenHeight() const;
  // The logical screen as it shows frame n, advanced from the frame shown last (a repeat of
  // the same frame changes nothing; going back starts again from frame 0); null when n is
  // not a frame or the screen is empty.
  const GifScreen* ComposeScreen(int32_t n);

  const GifFrame* Frame(int32_t n) const;

  // Drawing (gif_animation_draw.cpp).
  // A bitmap of frame n alone, compatible with dc; with replace set the transparent entry of
  // the stored colour table becomes key first (and stays so). Null for a frame that does
  // not exist.
  std::shared_ptr<Bitmap> CreateFrameBitmap(Dc& dc, int32_t n, GifFrameInfo* info, COLORREF key,
                                            int32_t replace);
  // Draws the logical screen as it shows frame n with its top-left at (x, y). With
  // use-own-transparency the frame's own flag and the colour of its transparent entry stand
  // for transparent and key. A transparent draw leaves out every pixel of the key colour
  // and every pixel no frame covers; an opaque draw shows all that frames have covered.
  void DrawFrame(Dc& dc, int32_t x, int32_t y, int32_t n, int32_t transparent, COLORREF key);
  // Draws the bitmap at (x, y) with every pixel of the key colour left transparent; 1, or 0
  // (nothing drawn) when the device lacks RC_BITBLT or RC_BITMAP64.
  int32_t DrawTransparent(Dc& dc, const std::shared_ptr<Bitmap>& bitmap, int32_t x, int32_t y, COLORREF key);

 private:
  struct Reader;

  bool Parse(Reader& in);
  bool ReadHeader(Reader& in);
  bool ReadScreenDescriptor(Reader& in);
  bool ReadImage(Reader& in, uint32_t control);
  bool ReadExtension(Reader& in, std::vector<uint8_t>& out);
  bool SkipSubBlocks(Reader& in);

  void ResetScreen();
  void ApplyDisposal(const GifFrame& shown);
  void PaintFrame(const GifFrame& frame);

  std::array<uint8_t, 7> m_screenDescriptor{};
  int32_t m_globalColorCount = 0;
  DibColorTable m_globalColors;
  std::vector<GifFrame> m_frames;
  int32_t m_useOwnTransparency = 1;
  int64_t m_totalFrameBytes = 0;

  GifScreen m_screen;
  GifScreen m_savedScreen;  // the screen before the shown frame, for restore-previous
  int32_t m_shownFrame = -1;
};

}  // namespace kov
