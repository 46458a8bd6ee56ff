/*
 * Cuts shapes down to the pixels they cover, in two independent routines. ClipSegment narrows a
 * parameter range along the segment, one box side after another, then moves the end points to what
 * is left. PolygonSpans intersects the centre line of each pixel row with the edges, sorts the
 * crossings by x and turns the inside stretches between neighbours into spans.
 */
#include "platform/base/raster.h"

#include <algorithm>
#include <cmath>

namespace kov {

namespace {

struct Crossing {
  double x;
  int winding;  // +1 for an edge going down, -1 going up
};

}  // namespace

bool ClipSegment(double& ax, double& ay, double& bx, double& by, double left, double top, double right,
                 double bottom) {
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = bx - ax;
  const double dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - left, right - ax, ay - top, bottom - ay};
  // The point at parameter t is within side i while t * p[i] <= q[i]. A negative p enters across
  // that side and raises t0; a positive one leaves and lowers t1. From (-10, 0) to (10, 0) with
  // left = 0, p is -20 and q is -10, so t0 becomes 0.5.
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  // The end points are written only after this test, so a rejected segment keeps its own.
  if (t0 > t1) return false;
  const double x0 = ax + t0 * dx;
  const double y0 = ay + t0 * dy;
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax = x0;
  ay = y0;
  return true;
}

std::vector<PixelSpan> PolygonSpans(std::span<const Point> points, FillRule rule, int rowFrom, int rowTo,
                                    int columnFrom, int columnTo) {
  std::vector<PixelSpan> spans;
  const size_t n = points.size();
  if (n < 3) return spans;
  int minY = points[0].y;
  int maxY = points[0].y;
  for (const Point& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  std::vector<Crossing> crossings;
  const int64_t firstRow = std::max<int64_t>(minY, rowFrom);
  const int64_t endRow = std::min<int64_t>(maxY, rowTo);
  const double lowest = columnFrom;
  const double highest = columnTo;
  for (int64_t y = firstRow; y < endRow; ++y) {
    const double cy = static_cast<double>(y) + 0.5;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % n];
      // A horizontal edge crosses no centre line and would divide by zero below.
      if (a.y == b.y) continue;
      const bool down = a.y < b.y;
      const double y0 = down ? a.y : b.y;
      const double y1 = down ? b.y : a.y;
      if (cy < y0 || cy >= y1) continue;
      // One rounding only, so that a crossing on a pixel centre is exact and the centre
      // counts as inside.
      const double x = a.x + (cy - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
      crossings.push_back({x, down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].winding;
      const bool inside = rule == FillRule::kWinding ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Pixels whose centre x + 0.5 lies in [left, right).
      const double left = std::clamp(std::ceil(crossings[i].x - 0.5), lowest, highest);
      // Crossings at 1.5 and 4.5 give left 1 and right 4, hence pixels 1 to 3. Clamping comes
      // before the cast to int, and a stretch wholly beyond one limit shrinks to zero width.
      const double right = std::clamp(std::ceil(crossings[i + 1].x - 0.5), lowest, highest);
      if (right > left)
        spans.push_back({static_cast<int>(y), static_cast<int>(left), static_cast<int>(right)});
    }
  }
  return spans;
}

}  // namespace kov
