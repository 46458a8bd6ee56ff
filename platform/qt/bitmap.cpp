/*
 * Creates the pixel surfaces that device contexts draw into and reports their GDI properties.
 * Create and FromRgb24 both go through CreateUnfilled, which holds the size limits, while
 * FromImage repeats those limits because it starts from an existing image. A refused size comes
 * back as a null pointer, so callers test the result before drawing.
 */
#include "platform/qt/bitmap.h"

#include "platform/base/surface_pixel.h"

namespace kov {

BitmapPtr Bitmap::CreateUnfilled(int width, int height, Format format) {
  // The pixel limit bites well before both sides reach theirs: 8192 × 8192 is exactly 67108864 and
  // passes, 8192 × 8193 does not.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      int64_t{width} * height > kMaxBitmapPixels) {
    return nullptr;
  }
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return nullptr;  // out of memory
  return std::make_shared<Bitmap>(std::move(image), format);
}

BitmapPtr Bitmap::Create(int width, int height, Format format) {
  BitmapPtr bitmap = CreateUnfilled(width, height, format);
  if (bitmap) bitmap->m_image.fill(0xFF000000u);
  return bitmap;
}

BitmapPtr Bitmap::FromImage(const QImage& image) {
  if (image.isNull() || image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide ||
      int64_t{image.width()} * image.height() > kMaxBitmapPixels) {
    return nullptr;
  }
  QImage converted = image.convertToFormat(QImage::Format_RGB32);
  if (converted.isNull()) return nullptr;
  // RGB32 ignores the fourth byte but keeps what the source held there; drawn pixels carry
  // 0xFF, so copies do too.
  for (int y = 0; y < converted.height(); ++y) {
    // An image already in RGB32 may share its data with the caller's; the non-const scanLine
    // detaches it first, so the caller's pixels stay unchanged.
    auto* row = reinterpret_cast<uint32_t*>(converted.scanLine(y));
    for (int x = 0; x < converted.width(); ++x) row[x] |= 0xFF000000u;
  }
  return std::make_shared<Bitmap>(std::move(converted), Format::TrueColor);
}

BitmapPtr Bitmap::FromRgb24(const uint8_t* pixels, int width, int height) {
  if (!pixels) return nullptr;
  BitmapPtr bitmap = Create(width, height, Format::TrueColor);
  if (!bitmap) return nullptr;
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = pixels + static_cast<size_t>(y) * stride;
    auto* row = reinterpret_cast<uint32_t*>(bitmap->m_image.scanLine(y));
    for (int x = 0; x < width; ++x, src += 3) row[x] = SurfacePixel(src[0], src[1], src[2]);
  }
  return bitmap;
}

BITMAP Bitmap::GetObject() const {
  BITMAP bm;
  bm.bmWidth = Width();
  bm.bmHeight = Height();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = IsMonochrome() ? 1 : 32;
  // Rounds the row up to whole 16-bit words: 17 monochrome pixels give (17 + 15) / 16 = 2 words, 4
  // bytes.
  bm.bmWidthBytes = ((Width() * bm.bmBitsPixel + 15) / 16) * 2;
  return bm;
}

COLORREF MonochromeColor(COLORREF color) {
  // The channels weigh the same: 128, 128, 128 sums to 384 and turns white, while pure red at 255
  // turns black.
  const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  return sum >= 384 ? 0xFFFFFF : 0x000000;
}

}  // namespace kov
