// The raster core: cutting a segment to a box, walking a one-pixel line and the spans of a
// filled polygon. The drawing layer draws its shapes with it and the Qt-free polygon masks
// and hit tests cut theirs with it, so a polygon covers the same pixels on the screen, in
// a window's shape and in a picture's mask.
//
// Polygons follow the screen's rule: a pixel belongs to the fill when its centre lies
// inside the polygon by the fill rule, so right and bottom edges fall outside, as for
// rectangles.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/base/rect.h"

namespace kov {

// Cuts the segment a-b to the box [left, right] × [top, bottom] (Liang-Barsky); false
// when nothing of it is left.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double left, double top, double right,
                 double bottom);

// Calls plot(x, y) for each pixel of the line from (x, y) to (endX, endY) by Bresenham's
// steps, starting point first; the end point only when lastPoint is set.
template <typename Plot>
void WalkLine(int64_t x, int64_t y, int64_t endX, int64_t endY, bool lastPoint, Plot&& plot) {
  const int64_t dx = std::llabs(endX - x);
  const int64_t dy = -std::llabs(endY - y);
  const int64_t sx = x < endX ? 1 : -1;
  const int64_t sy = y < endY ? 1 : -1;
  int64_t err = dx + dy;
  while (x != endX || y != endY) {
    plot(x, y);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (lastPoint) plot(x, y);
}

enum class FillRule {
  kAlternate,  // odd-even
  kWinding,    // non-zero
};

struct PixelSpan {
  int y;
  int x0;  // first pixel
  int x1;  // one past the last
};

// A column limit far beyond any surface (2^29), for spans that no surface bounds yet.
inline constexpr int kFarColumn = 1 << 29;

// The spans of the closed polygon in rows rowFrom to rowTo - 1, in the order of rows, then
// columns; columns are kept within [columnFrom, columnTo]. Fewer than three points cover
// nothing.
std::vector<PixelSpan> PolygonSpans(std::span<const Point> points, FillRule rule, int rowFrom, int rowTo,
                                    int columnFrom, int columnTo);

}  // namespace kov
