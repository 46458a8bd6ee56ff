// Direct access to a context's surface for the calls that set pixels themselves (fills,
// raster operations, blits, lines), always within the visible region.
#pragma once
#include <QImage>
#include <QRegion>

#include "platform/qt/dc.h"
#include "platform/qt/internal/pixel_ops.h"

namespace kov {

class DcPixels {
 public:
  static QRegion Visible(const Dc& dc) { return dc.VisibleRegion(); }
  static QImage& Surface(Dc& dc) { return dc.m_state.surface->Image(); }
  static const Bitmap& SurfaceBitmap(const Dc& dc) { return *dc.m_state.surface; }
  static Point Offset(const Dc& dc) { return dc.Offset(); }
  static COLORREF SurfaceColor(const Dc& dc, COLORREF c) { return dc.SurfaceColor(c); }

  // Calls f(pixel&, x, y) for every visible pixel of the device rectangle area.
  template <typename F>
  static void ForEachPixel(Dc& dc, const QRect& area, F f) {
    QImage& image = Surface(dc);
    ForEachVisibleSpan(dc.VisibleRegion(), area, [&](int y, int x0, int x1) {
      auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int x = x0; x < x1; ++x) f(row[x], x, y);
    });
  }

  // Calls f(pixel&) for each of the listed device points that is visible; each point once.
  template <typename F>
  static void ForEachPoint(Dc& dc, const QRegion& visible, int x, int y, F f) {
    if (!visible.contains(QPoint(x, y))) return;
    f(reinterpret_cast<uint32_t*>(Surface(dc).scanLine(y))[x]);
  }
};

}  // namespace kov
