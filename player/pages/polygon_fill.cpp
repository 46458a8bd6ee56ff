#include "player/pages/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/raster.h"

namespace kov {

namespace {

// Both end points included: the sides of a closed outline meet at every corner. The side
// is first cut to the picture grown by one pixel, so that a side far outside is never
// walked pixel by pixel.
void Line(std::vector<uint8_t>& out, int64_t width, int64_t height, Point a, Point b) {
  double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  if (!ClipSegment(ax, ay, bx, by, -1.0, -1.0, static_cast<double>(width), static_cast<double>(height)))
    return;
  WalkLine(std::lround(ax), std::lround(ay), std::lround(bx), std::lround(by), true,
           [&](int64_t x, int64_t y) {
             if (x >= 0 && y >= 0 && x < width && y < height) out[static_cast<size_t>(y * width + x)] = 1;
           });
}

}  // namespace

std::vector<uint8_t> FillPolygonMask(int width, int height, const std::vector<Point>& polygon) {
  const int64_t w = std::max(width, 0), h = std::max(height, 0);
  std::vector<uint8_t> out(static_cast<size_t>(w * h), 0);
  if (polygon.empty() || w == 0 || h == 0) return out;

  for (const PixelSpan& s :
       PolygonSpans(polygon, FillRule::kAlternate, 0, static_cast<int>(h), 0, static_cast<int>(w)))
    std::fill_n(out.begin() + static_cast<ptrdiff_t>(int64_t{s.y} * w + s.x0), s.x1 - s.x0, uint8_t{1});
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) Line(out, w, h, polygon[i], polygon[(i + 1) % n]);
  return out;
}

}  // namespace kov
