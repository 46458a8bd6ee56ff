// Filled and outlined shapes with GDI's pixel rules (see dc.h).
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdlib>

#include "platform/base/raster.h"
#include "platform/qt/dc.h"
#include "platform/qt/internal/dc_painter.h"
#include "platform/qt/internal/dc_pixels.h"

namespace kov {

namespace {

// Point tests against a visible region, fast when it is one rectangle.
class VisibleTest {
 public:
  explicit VisibleTest(QRegion region)
      : m_region(std::move(region)), m_box(m_region.boundingRect()), m_simple(m_region.rectCount() == 1) {}
  bool Contains(int x, int y) const {
    if (!m_box.contains(x, y)) return false;
    return m_simple || m_region.contains(QPoint(x, y));
  }

 private:
  // Must stay the first member: members are initialised in order of declaration, and m_box and
  // m_simple are read from m_region.
  QRegion m_region;
  QRect m_box;
  bool m_simple;
};

bool IsOnePixelPen(const Pen& pen) {
  return pen.width <= 1;
}

QPen WidePen(const DcPainter& painter, const Pen& pen) {
  QPen p(painter.Color(pen.color));
  p.setWidth(pen.width);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

QRect DeviceRect(const Dc& dc, const Rect& r) {
  return ToQRect(dc.LPtoDP(r));
}

}  // namespace

void Dc::FillRect(const Rect& r, const Brush& brush) {
  if (brush.style == BS_NULL || r.IsEmpty()) return;
  const uint32_t px = ToPixel(SurfaceColor(brush.color));
  DcPixels::ForEachPixel(*this, DeviceRect(*this, r), [px](uint32_t& p, int, int) { p = px; });
}

void Dc::FrameRect(const Rect& r, const Brush& brush) {
  if (r.IsEmpty()) return;
  FillRect(Rect{r.left, r.top, r.right, r.top + 1}, brush);
  FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, brush);
  FillRect(Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
  FillRect(Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
}

void Dc::InvertRect(const Rect& r) {
  if (r.IsEmpty()) return;
  DcPixels::ForEachPixel(*this, DeviceRect(*this, r), [](uint32_t& p, int, int) { p = kOpaque | ~p; });
}

// The second pair is drawn over the full edges, so the top right and bottom left corners get
// bottomRight: for a 10 by 10 rectangle at 0 the top edge in topLeft stops at column 8.
void Dc::Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(Rect{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  FillSolidRect(Rect{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  FillSolidRect(Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  FillSolidRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

// Plots a one-pixel line in device coordinates with the current pen's colour; the pen's width is
// not looked at, so callers send wide pens elsewhere. With lastPoint false the end pixel is left
// to whatever is drawn from there next.
void Dc::DrawLineDevice(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY, bool lastPoint) {
  const Pen& pen = m_state.pen;
  if (pen.style == PS_NULL) return;
  const uint32_t px = ToPixel(SurfaceColor(pen.color));
  const VisibleTest visible(VisibleRegion());
  QImage& image = m_state.surface->Image();
  auto plot = [&](int64_t x, int64_t y) {
    // Tested before the narrowing casts, since a wrapped coordinate could land inside the surface.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    if (visible.Contains(static_cast<int>(x), static_cast<int>(y))) {
      reinterpret_cast<uint32_t*>(image.scanLine(static_cast<int>(y)))[x] = px;
    }
  };
  int64_t x = fromX;
  int64_t y = fromY;
  int64_t endX = toX;
  int64_t endY = toY;
  // A line far longer than any surface is first cut to the visible box, so that it is not
  // walked pixel by pixel through nothing.
  if (std::max(std::llabs(endX - x), std::llabs(endY - y)) > (int64_t{1} << 16)) {
    // The box is the surface with two pixels to spare on each side, so that a cut end falls
    // outside the image.
    const QRect b = m_state.surface->Image().rect();
    double ax = static_cast<double>(x), ay = static_cast<double>(y);
    double bx = static_cast<double>(endX), by = static_cast<double>(endY);
    if (!ClipSegment(ax, ay, bx, by, b.left() - 2.0, b.top() - 2.0, b.left() + b.width() + 2.0,
                     b.top() + b.height() + 2.0))
      return;
    // A cut end is not the line's own end point, so the wish to leave that point out no longer
    // applies to it.
    const bool endCut = std::llround(bx) != endX || std::llround(by) != endY;
    x = std::llround(ax);
    y = std::llround(ay);
    endX = std::llround(bx);
    endY = std::llround(by);
    if (endCut) lastPoint = true;
  }
  WalkLine(x, y, endX, endY, lastPoint, plot);
}

Point Dc::MoveTo(int x, int y) {
  return std::exchange(m_state.position, Point{x, y});
}

// The position moves in every case, also with a null pen. Thin lines go to DrawLineDevice in
// device coordinates, wide ones to DcPainter in logical ones.
bool Dc::LineTo(int x, int y) {
  const Point from = m_state.position;
  m_state.position = Point{x, y};
  if (m_state.pen.style == PS_NULL) return true;
  if (IsOnePixelPen(m_state.pen)) {
    const Point o = Offset();
    // The end pixel is left out, and a following LineTo starts with it. The sums are in 64 bits
    // because a position plus the offset may not fit an int.
    DrawLineDevice(int64_t{from.x} + o.x, int64_t{from.y} + o.y, int64_t{x} + o.x, int64_t{y} + o.y, false);
  } else {
    DcPainter painter(*this);
    painter->setPen(WidePen(painter, m_state.pen));
    painter->drawLine(from.x, from.y, x, y);
  }
  return true;
}

// LineTo draws from the stored position and moves it, so the position is saved first and put back,
// and the caller finds it unchanged.
bool Dc::Polyline(const Point* points, int count) {
  if (!points || count < 2) return false;
  const Point saved = m_state.position;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  m_state.position = saved;
  return true;
}

void Dc::FillPolygonDevice(const std::vector<Point>& points, int fillMode, const Brush& brush) {
  if (brush.style == BS_NULL) return;
  const uint32_t px = ToPixel(SurfaceColor(brush.color));
  const QRegion visible = VisibleRegion();
  QImage& image = m_state.surface->Image();
  const QRect box = visible.boundingRect();
  const FillRule rule = fillMode == WINDING ? FillRule::kWinding : FillRule::kAlternate;
  // Rows are limited to the visible box, columns only to the far limits; ForEachVisibleSpan then
  // cuts each span to the region.
  for (const PixelSpan& s :
       PolygonSpans(points, rule, box.top(), box.top() + box.height(), -kFarColumn, kFarColumn)) {
    ForEachVisibleSpan(visible, QRect(s.x0, s.y, s.x1 - s.x0, 1), [&](int y, int x0, int x1) {
      auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
      for (int x = x0; x < x1; ++x) row[x] = px;
    });
  }
}

bool Dc::Polygon(const Point* points, int count) {
  if (!points || count < 2) return false;
  std::vector<Point> device;
  device.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) device.push_back(LPtoDP(points[i]));
  FillPolygonDevice(device, m_state.polyFillMode, m_state.brush);
  if (m_state.pen.style == PS_NULL) return true;
  if (IsOnePixelPen(m_state.pen)) {
    // Each edge leaves out its end point, which the next edge starts with.
    for (size_t i = 0; i < device.size(); ++i) {
      const Point& a = device[i];
      // The modulo closes the figure: with three points the edges are 0-1, 1-2 and 2-0.
      const Point& b = device[(i + 1) % device.size()];
      DrawLineDevice(a.x, a.y, b.x, b.y, false);
    }
  } else {
    DcPainter painter(*this);
    painter->setPen(WidePen(painter, m_state.pen));
    painter->setBrush(Qt::NoBrush);
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    painter->drawPolygon(poly);
  }
  return true;
}

bool Dc::Rectangle(int left, int top, int right, int bottom) {
  const Rect r = NormalizeRect(Rect{left, top, right, bottom});
  const Pen& pen = m_state.pen;
  if (pen.style == PS_NULL) {
    // Without a pen the right column and bottom row are left out: a 10 by 10 rectangle at 0 is
    // filled from 0 to 8 each way. With a one-pixel pen, below, the fill covers 1 to 8 and the
    // frame lies on 0 and 9.
    FillRect(Rect{r.left, r.top, r.right - 1, r.bottom - 1}, m_state.brush);
    return true;
  }
  if (IsOnePixelPen(pen)) {
    FillRect(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, m_state.brush);
    const Brush edge = SolidBrush(pen.color);
    FrameRect(r, edge);
    return true;
  }
  DcPainter painter(*this);
  painter->setPen(WidePen(painter, pen));
  painter->setBrush(m_state.brush.style == BS_NULL ? QBrush(Qt::NoBrush)
                                                   : QBrush(painter.Color(m_state.brush.color)));
  // Qt strokes along a path as long as the given size, so a rectangle 10 wide at 0, passed as 9,
  // has its right edge centred on column 9 and not on 10.
  painter->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  return true;
}

bool Dc::Ellipse(int left, int top, int right, int bottom) {
  const Rect r = NormalizeRect(Rect{left, top, right, bottom});
  if (r.Width() < 2 || r.Height() < 2) return true;
  DcPainter painter(*this);
  const Pen& pen = m_state.pen;
  if (pen.style == PS_NULL) {
    painter->setPen(Qt::NoPen);
  } else if (IsOnePixelPen(pen)) {
    QPen p(painter.Color(pen.color));
    p.setWidth(0);  // cosmetic: exactly one pixel
    painter->setPen(p);
  } else {
    painter->setPen(WidePen(painter, pen));
  }
  painter->setBrush(m_state.brush.style == BS_NULL ? QBrush(Qt::NoBrush)
                                                   : QBrush(painter.Color(m_state.brush.color)));
  // Qt's outline covers one pixel beyond the rectangle it is given.
  painter->drawEllipse(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
  return true;
}

bool Dc::PatBlt(int x, int y, int width, int height, uint32_t rop) {
  const Rect r = NormalizeRect(Rect{x, y, x + width, y + height});
  if (r.IsEmpty()) return true;
  // Bits 16 to 23 of rop are a truth table: the high half holds the results for a set pattern bit,
  // the low half those for a clear one. Equal halves mean that the pattern has no effect: 0x55
  // (DSTINVERT) has 5 and 5, while 0xF0 (PATCOPY) has F and 0.
  const bool usesPattern = ((((rop >> 16) & 0xFF) >> 4) & 0x0F) != (((rop >> 16) & 0xFF) & 0x0F);
  if (usesPattern && m_state.brush.style == BS_NULL) return true;
  const uint32_t pattern = ToPixel(SurfaceColor(m_state.brush.color));
  const bool mono = m_state.surface->IsMonochrome();
  DcPixels::ForEachPixel(*this, DeviceRect(*this, r), [&](uint32_t& p, int, int) {
    p = ApplyRop3(rop, pattern, 0, p);
    // A coloured brush can give a result that is neither black nor white, so it is reduced before
    // it stays in a monochrome surface.
    if (mono) p = ToPixel(MonochromeColor(FromPixel(p)));
  });
  return true;
}

// The dots are inverted rather than painted, so drawing the same rectangle again under the same
// clip removes it.
void Dc::DrawFocusRect(const Rect& r) {
  const QRect d = DeviceRect(*this, NormalizeRect(r));
  if (d.isEmpty()) return;
  const VisibleTest visible(VisibleRegion());
  QImage& image = m_state.surface->Image();
  // Every other pixel, by the parity of its device position, so that adjacent focus
  // rectangles share one dot pattern.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0 && visible.Contains(x, y)) {
      uint32_t& p = reinterpret_cast<uint32_t*>(image.scanLine(y))[x];
      p = kOpaque | ~p;
    }
  };
  const int l = d.left();
  const int t = d.top();
  const int r1 = d.left() + d.width() - 1;
  const int b1 = d.top() + d.height() - 1;
  // Only the part of the border within the surface is walked.
  const QRect surface = image.rect();
  const int x0 = std::max(l, surface.left());
  const int x1 = std::min(r1, surface.right());
  // The sides leave out the corner rows, which the loops over the top and bottom edges cover; a
  // pixel inverted twice would be back to its old colour.
  const int y0 = std::max(t + 1, surface.top());
  const int y1 = std::min(b1 - 1, surface.bottom());
  for (int x = x0; x <= x1; ++x) dot(x, t);
  // In a rectangle one row high the top and bottom edges are the same row, and a second pass would
  // undo the first. The test on r1 does the same for a single column.
  if (b1 > t) {
    for (int x = x0; x <= x1; ++x) dot(x, b1);
  }
  for (int y = y0; y <= y1; ++y) {
    dot(l, y);
    if (r1 > l) dot(r1, y);
  }
}

}  // namespace kov
