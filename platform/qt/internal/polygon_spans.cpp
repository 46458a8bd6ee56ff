/*
 * Turns a closed polygon into horizontal pixel runs, row by row. For each row it collects the
 * edges crossing the line through the pixel centres, sorts the crossings from left to right and
 * walks them with a running winding count. Each gap that the fill mode calls inside becomes a
 * span, provided it covers a pixel centre.
 */
#include "platform/qt/internal/polygon_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/qt/gdi_types.h"

namespace kov {

namespace {

struct Crossing {
  double x;
  int winding;  // +1 for an edge going down, -1 going up
};

}  // namespace

std::vector<PixelSpan> PolygonSpans(const std::vector<QPoint>& points, int fillMode, int rowFrom, int rowTo) {
  std::vector<PixelSpan> spans;
  const size_t n = points.size();
  if (n < 3) return spans;
  int minY = points[0].y();
  int maxY = points[0].y();
  for (const QPoint& p : points) {
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  std::vector<Crossing> crossings;
  const int64_t firstRow = std::max<int64_t>(minY, rowFrom);
  const int64_t endRow = std::min<int64_t>(maxY, rowTo);
  constexpr double kColumnLimit = 536870912.0;
  for (int64_t y = firstRow; y < endRow; ++y) {
    const double cy = static_cast<double>(y) + 0.5;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const QPoint& a = points[i];
      const QPoint& b = points[(i + 1) % n];
      if (a.y() == b.y()) continue;
      const bool down = a.y() < b.y();
      const double y0 = down ? a.y() : b.y();
      const double y1 = down ? b.y() : a.y();
      // The centre at y + 0.5 cannot meet an integer vertex, so an edge from 0 to 3 counts for
      // rows 0, 1 and 2 and no vertex counts twice.
      if (cy < y0 || cy >= y1) continue;
      const double t = (cy - a.y()) / (static_cast<double>(b.y()) - a.y());
      crossings.push_back({a.x() + t * (static_cast<double>(b.x()) - a.x()), down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].winding;
      // In winding mode two neighbouring gaps can both be inside; they come out as separate,
      // touching spans.
      const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Pixels whose centre x + 0.5 lies in [left, right).
      const double left = std::clamp(std::ceil(crossings[i].x - 0.5), -kColumnLimit, kColumnLimit);
      // Crossings at 1.5 and 4.5 give ceil(1.0) = 1 and ceil(4.0) = 4, so pixels 1 to 3.
      const double right = std::clamp(std::ceil(crossings[i + 1].x - 0.5), -kColumnLimit, kColumnLimit);
      if (right > left)
        spans.push_back({static_cast<int>(y), static_cast<int>(left), static_cast<int>(right)});
    }
  }
  return spans;
}

}  // namespace kov
