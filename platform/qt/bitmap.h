// A device-dependent bitmap: a true-colour surface (QImage Format_RGB32, the fourth byte
// 0xFF) or a monochrome one (held in the same format, every pixel black or white). Device
// contexts draw into the bitmap selected into them; several contexts may share one.
#pragma once
#include <QImage>
#include <memory>

#include "platform/qt/gdi_types.h"

namespace kov {

class Bitmap;
using BitmapPtr = std::shared_ptr<Bitmap>;

// The largest side and pixel count of a bitmap; larger requests fail (null) instead of
// trying to allocate.
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr int64_t kMaxBitmapPixels = int64_t{64} * 1024 * 1024;

class Bitmap {
 public:
  enum class Format { TrueColor, Monochrome };

  // A black bitmap, or null when a side is 0 or less, the size exceeds the limits or the
  // memory cannot be had.
  static BitmapPtr Create(int width, int height, Format format);
  // The same without the black: for a caller that paints every pixel before any is read.
  static BitmapPtr CreateUnfilled(int width, int height, Format format);
  // A true-colour bitmap holding a copy of image (converted to RGB32, fourth byte 0xFF).
  static BitmapPtr FromImage(const QImage& image);
  // A true-colour bitmap of width × height pixels given as R, G, B rows, top first.
  static BitmapPtr FromRgb24(const uint8_t* pixels, int width, int height);

  int Width() const { return m_image.width(); }
  int Height() const { return m_image.height(); }
  bool IsMonochrome() const { return m_format == Format::Monochrome; }
  Format PixelFormat() const { return m_format; }
  // GetObject: planes 1, 1 or 32 bits per pixel, rows padded to 16 bits as GDI reports.
  BITMAP GetObject() const;

  QImage& Image() { return m_image; }
  const QImage& Image() const { return m_image; }

  Bitmap(QImage image, Format format) : m_image(std::move(image)), m_format(format) {}

 private:
  QImage m_image;
  Format m_format;
};

// The colour a monochrome surface stores for `color`: white when its brightness is at
// least half, else black.
COLORREF MonochromeColor(COLORREF color);

}  // namespace kov
