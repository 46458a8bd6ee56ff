// Blits between device contexts with any ternary raster operation.
#include "platform/qt/dc.h"
#include "platform/qt/internal/dc_pixels.h"
#include "platform/qt/internal/stretch_plan.h"

namespace kov {

bool Dc::BitBlt(int x, int y, int width, int height, const Dc& src, int srcX, int srcY, uint32_t rop) {
  return StretchBlt(x, y, width, height, src, srcX, srcY, width, height, rop);
}

bool Dc::StretchBlt(int x, int y, int width, int height, const Dc& src, int srcX, int srcY, int srcWidth,
                    int srcHeight, uint32_t rop) {
  if (width == 0 || height == 0) return true;
  const bool usesSource = RopUsesSource(rop);
  if (!usesSource) {
    // No source: the pattern and destination only, as PatBlt.
    if (width < 0) {
      x += width;
      width = -width;
    }
    if (height < 0) {
      y += height;
      height = -height;
    }
    return PatBlt(x, y, width, height, rop);
  }
  if (srcWidth == 0 || srcHeight == 0) return false;

  const QRegion visible = VisibleRegion();
  const Point d = LPtoDP(Point{x, y});
  const Point s = src.LPtoDP(Point{srcX, srcY});
  const StretchPlan plan = PlanStretch(visible, d.x, d.y, width, height, s.x, s.y, srcWidth, srcHeight);
  if (plan.Empty()) return true;

  const Bitmap& source = *src.m_state.surface;
  SourceConversion conversion;
  const bool destMono = m_state.surface->IsMonochrome();
  if (source.IsMonochrome() && !destMono) {
    conversion.kind = SourceConversion::Kind::MonoToColor;
    conversion.monoWhite = ToPixel(m_state.bkColor);
    conversion.monoBlack = ToPixel(m_state.textColor);
  } else if (!source.IsMonochrome() && destMono) {
    conversion.kind = SourceConversion::Kind::ColorToMono;
    conversion.sourceBk = ToPixel(src.m_state.bkColor);
  }
  const uint32_t pattern =
      m_state.brush.style == BS_NULL ? kOpaque : ToPixel(SurfaceColor(m_state.brush.color));

  // The source rectangle that the plan reads, clipped to the source surface; copied
  // first, so a blit within one surface reads the pixels as they were before it.
  const QRect read = QRect(QPoint(plan.minX, plan.minY), QPoint(plan.maxX, plan.maxY))
                         .intersected(QRect(0, 0, source.Width(), source.Height()));
  if (read.isEmpty()) return true;
  const QImage pixels = source.Image().copy(read);
  RunStretch(plan, visible, m_state.surface->Image(), destMono, pixels, read.left(), read.top(), conversion,
             rop, pattern);
  return true;
}

}  // namespace kov
