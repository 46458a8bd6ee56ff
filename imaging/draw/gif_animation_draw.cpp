// Drawing GIF frames and the composited logical screen onto a device context.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "imaging/gif_animation.h"
#include "platform/base/bitmap_info.h"
#include "platform/qt/dc.h"

namespace kov {

namespace {

// A device lacking either bit gets no transparent drawing: DrawFrame and DrawTransparent return
// before painting.
bool CanDrawTransparent(const Dc& dc) {
  const int caps = dc.GetDeviceCaps(RASTERCAPS);
  return (caps & RC_BITBLT) && (caps & RC_BITMAP64);
}

// A COLORREF keeps red in its low byte while the pixels compared here are 0xRRGGBB, so the bytes
// are swapped: red 255, green 128, blue 0 is 0x0080FF as a COLORREF and 0xFF8000 here.
uint32_t RgbOfColorRef(COLORREF c) {
  return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

}  // namespace

std::shared_ptr<Bitmap> CGifAnimation::CreateFrameBitmap(Dc& dc, int32_t n, GifFrameInfo* info, COLORREF key,
                                                         int32_t replace) {
  GifFrameInfo local;
  GifFrameInfo& fi = info ? *info : local;
  if (n < 0 || n >= GetFrameCount() || !GetFrameInfo(n, &fi)) return nullptr;
  GifFrame& frame = m_frames[static_cast<size_t>(n)];
  // The key goes into the frame's stored colour table, not into a copy, so it stays there for
  // later calls; DrawFrame reads the same entry when m_useOwnTransparency is set. An index of 256
  // or more names no entry.
  if (replace && fi.transparentIndex < 256)
    frame.colors.entries[fi.transparentIndex] = RGBQUAD{GetBValue(key), GetGValue(key), GetRValue(key), 0};
  if (frame.width == 0 || frame.height == 0) return nullptr;

  BITMAPINFO bmi;
  bmi.bmiHeader.biWidth = frame.width;
  bmi.bmiHeader.biHeight = -static_cast<int32_t>(frame.height);  // our rows are top row first
  bmi.bmiHeader.biBitCount = 8;
  bmi.bmiHeader.biClrUsed = 256;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = frame.colors.entries[i];
    bmi.bmiColors[i] = RGBQUAD{c.rgbBlue, c.rgbGreen, c.rgbRed, 0};
  }
  const int64_t stride = DibStride(frame.width, 8);
  bmi.bmiHeader.biSizeImage = static_cast<uint32_t>(stride * frame.height);
  // Indices lie packed, width bytes to a row, but DIB rows are padded to a multiple of four bytes:
  // a 5-pixel row goes to the start of an 8-byte one and the zero fill supplies the other 3.
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * frame.height, 0);
  for (int32_t y = 0; y < frame.height; ++y)
    std::copy_n(&frame.indices[static_cast<size_t>(y) * frame.width], frame.width,
                &rows[static_cast<size_t>(y) * stride]);
  return dc.CreateDIBitmap(bmi.bmiHeader, rows, bmi, DIB_RGB_COLORS);
}

void CGifAnimation::DrawFrame(Dc& dc, int32_t x, int32_t y, int32_t n, int32_t transparent, COLORREF key) {
  GifFrameInfo info;
  if (!GetFrameInfo(n, &info)) return;
  // The frame's own setting replaces the caller's transparent; the caller's key stays in force
  // when the frame has no transparent index below 256.
  if (m_useOwnTransparency) {
    transparent = info.transparent;
    if (info.transparentIndex < 256) {
      const RGBQUAD& c = m_frames[static_cast<size_t>(n)].colors.entries[info.transparentIndex];
      key = MakeRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
  if (transparent && !CanDrawTransparent(dc)) return;
  const GifScreen* screen = ComposeScreen(n);
  if (!screen) return;

  QImage image(screen->width, screen->height, QImage::Format_ARGB32);
  if (image.isNull()) return;
  const uint32_t keyRgb = RgbOfColorRef(key);
  for (int32_t row = 0; row < screen->height; ++row) {
    const uint32_t* src = &screen->pixels[static_cast<size_t>(row) * screen->width];
    auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(row));
    for (int32_t col = 0; col < screen->width; ++col) {
      const uint32_t state = src[col] >> 24;
      const uint32_t rgb = src[col] & 0xFFFFFF;
      // Transparent drawing shows solid pixels that differ from the key; opaque drawing shows
      // whatever is not empty, key-coloured pixels included. With a red key, a solid 0xFF0000
      // becomes 0 in the first case and 0xFFFF0000 in the second.
      const bool shown = transparent ? state == kScreenSolid && rgb != keyRgb : state != kScreenEmpty;
      dst[col] = shown ? 0xFF000000u | rgb : 0;
    }
  }
  dc.PaintWith([&](QPainter& painter) { painter.drawImage(QPoint(x, y), image); });
}

int32_t CGifAnimation::DrawTransparent(Dc& dc, const std::shared_ptr<Bitmap>& bitmap, int32_t x, int32_t y,
                                       COLORREF key) {
  if (!bitmap || !CanDrawTransparent(dc)) return 0;
  // The key pixels are cleared in a converted copy, so the caller's bitmap keeps them.
  QImage image = bitmap->Image().convertToFormat(QImage::Format_ARGB32);
  const uint32_t keyRgb = RgbOfColorRef(key);
  for (int row = 0; row < image.height(); ++row) {
    auto* p = reinterpret_cast<uint32_t*>(image.scanLine(row));
    for (int col = 0; col < image.width(); ++col)
      if ((p[col] & 0xFFFFFF) == keyRgb) p[col] = 0;
  }
  dc.PaintWith([&](QPainter& painter) { painter.drawImage(QPoint(x, y), image); });
  return 1;
}

}  // namespace kov
