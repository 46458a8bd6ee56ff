// The page background: the page colour, then the background picture once at the top-left
// corner or tiled over the page. The picture is turned into a screen bitmap on the first
// paint and then only copied; printing draws the pixels themselves.
#include <algorithm>
#include <cstdint>

#include "imaging/draw/image_draw.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "player/pages/draw/picture_blit.h"
#include "player/pages/page.h"

namespace kov {

namespace {

bool IsPrinter(const Dc& dc) {
  return dc.GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
}

// The background picture as the bitmap every paint copies.
struct BackgroundBitmap final : IPageScreenCache {
  explicit BackgroundBitmap(BitmapPtr b) : bitmap(std::move(b)) {}
  BitmapPtr bitmap;
};

BitmapPtr ScreenBitmap(const std::unique_ptr<IPageScreenCache>& cache) {
  const auto* background = dynamic_cast<const BackgroundBitmap*>(cache.get());
  return background ? background->bitmap : nullptr;
}

// Copies whole bitmaps through one memory context, as often as asked.
class BitmapCopier {
 public:
  BitmapCopier(Dc& target, const BitmapPtr& bitmap)
      : m_target(target), m_memory(Dc::CreateCompatibleDC(&target)), m_bitmap(bitmap) {
    m_previous = m_memory->SelectBitmap(bitmap);
  }
  ~BitmapCopier() { m_memory->SelectBitmap(m_previous); }
  BitmapCopier(const BitmapCopier&) = delete;
  BitmapCopier& operator=(const BitmapCopier&) = delete;

  void CopyTo(int x, int y) {
    m_target.BitBlt(x, y, m_bitmap->Width(), m_bitmap->Height(), *m_memory, 0, 0, SRCCOPY);
  }

 private:
  Dc& m_target;
  std::unique_ptr<Dc> m_memory;
  BitmapPtr m_bitmap;
  BitmapPtr m_previous;
};

}  // namespace

void CPage::BlitBitmap(Dc& dc, const BitmapPtr& bitmap, int x, int y) {
  // Every surface here is true colour, so the page palette never needs realising.
  if (!bitmap) return;
  BitmapCopier(dc, bitmap).CopyTo(x, y);
}

void CPage::RebuildBackgroundBitmap() {
  DeleteBackgroundBitmap();
  if (!m_background.HasPixels()) return;
  if (BitmapPtr bitmap = Bitmap::FromRgb24(m_background.pixels.data(), static_cast<int>(m_background.width),
                                            static_cast<int>(m_background.height)))
    m_backgroundBitmap = std::make_unique<BackgroundBitmap>(std::move(bitmap));
}

void CPage::DrawBackground(Dc& dc) {
  const int pageWidth = std::max(m_pageWidth, 0);
  const int pageHeight = std::max(m_pageHeight, 0);
  FillColor(dc, {0, 0, m_pageWidth, m_pageHeight}, m_color);
  if (m_hasBackground == 0 || !m_background.HasPixels()) return;
  if (!m_backgroundBitmap) RebuildBackgroundBitmap();
  const BitmapPtr bitmap = ScreenBitmap(m_backgroundBitmap);
  if (!bitmap) return;

  const int64_t w = m_background.width;
  const int64_t h = m_background.height;
  const auto* pixels = m_background.pixels.data();
  const bool printer = IsPrinter(dc);
  if (m_tile == 0) {
    if (printer)
      ImageDraw(&dc, pixels, static_cast<int>(w), static_cast<int>(h), 0, 0, pageWidth, pageHeight);
    else
      BlitBitmap(dc, bitmap, 0, 0);
    return;
  }

  const int64_t columns = (w + pageWidth + 1) / w;
  const int64_t rows = (h + pageHeight + 1) / h;
  // Tiles outside the clip box would change nothing; they are not copied.
  const Rect clip = dc.GetClipBox();
  BitmapCopier copier(dc, bitmap);
  for (int64_t c = 0; c < columns; ++c) {
    const int64_t x = w * c;
    if (x >= clip.right || x + w <= clip.left) continue;
    for (int64_t r = 0; r < rows; ++r) {
      const int64_t y = h * r;
      if (y >= clip.bottom || y + h <= clip.top) continue;
      if (printer)
        ImageDraw(&dc, pixels, static_cast<int>(w), static_cast<int>(h), static_cast<int>(x),
                  static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
      else
        copier.CopyTo(static_cast<int>(x), static_cast<int>(y));
    }
  }
  // What the last column and row drew beyond the page.
  const int right = pageWidth + 1;
  const int bottom = static_cast<int>(std::min<int64_t>(int64_t{pageHeight} + h, INT32_MAX));
  dc.FillSolidRect({0, pageHeight + 1, right, bottom}, 0xFFFFFF);
  dc.FillSolidRect({right, 0, static_cast<int>(std::min<int64_t>(int64_t{pageWidth} + w, INT32_MAX)), bottom},
                   0xFFFFFF);
}

void CPage::PaintBackground(Dc* dc, CPage* firstPage, bool skip) {
  if (!dc || skip) return;
  if (firstPage && firstPage != this && m_useFirstPageBackground != 0)
    firstPage->DrawBackground(*dc);
  else
    DrawBackground(*dc);
}

}  // namespace kov
