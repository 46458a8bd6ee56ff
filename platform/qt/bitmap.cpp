#include "platform/qt/bitmap.h"

namespace kov {

BitmapPtr Bitmap::Create(int width, int height, Format format) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      int64_t{width} * height > kMaxBitmapPixels) {
    return nullptr;
  }
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return nullptr;  // out of memory
  image.fill(0xFF000000u);
  return std::make_shared<Bitmap>(std::move(image), format);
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
    auto* row = reinterpret_cast<uint32_t*>(converted.scanLine(y));
    for (int x = 0; x < converted.width(); ++x) row[x] |= 0xFF000000u;
  }
  return std::make_shared<Bitmap>(std::move(converted), Format::TrueColor);
}

BITMAP Bitmap::GetObject() const {
  BITMAP bm;
  bm.bmWidth = Width();
  bm.bmHeight = Height();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = IsMonochrome() ? 1 : 32;
  bm.bmWidthBytes = ((Width() * bm.bmBitsPixel + 15) / 16) * 2;
  return bm;
}

COLORREF MonochromeColor(COLORREF color) {
  const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  return sum >= 384 ? 0xFFFFFF : 0x000000;
}

}  // namespace kov
