#include "player/pages/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kov {

namespace {

void Plot(std::vector<uint8_t>& out, int64_t width, int64_t height, int64_t x, int64_t y) {
  if (x >= 0 && y >= 0 && x < width && y < height) out[static_cast<size_t>(y * width + x)] = 1;
}

// Cuts the side a-b to the picture grown by one pixel (Liang-Barsky), so that a side far
// outside is never walked pixel by pixel. False when nothing of it is left.
bool ClipSide(double& ax, double& ay, double& bx, double& by, double width, double height) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax + 1, width - ax, ay + 1, height - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  bx = ax + t1 * dx;
  by = ay + t1 * dy;
  ax += t0 * dx;
  ay += t0 * dy;
  return true;
}

// Both end points included: the sides of a closed outline meet at every corner.
void Line(std::vector<uint8_t>& out, int64_t width, int64_t height, Point a, Point b) {
  double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  if (!ClipSide(ax, ay, bx, by, static_cast<double>(width), static_cast<double>(height))) return;
  auto x = static_cast<int64_t>(std::lround(ax)), y = static_cast<int64_t>(std::lround(ay));
  const auto ex = static_cast<int64_t>(std::lround(bx)), ey = static_cast<int64_t>(std::lround(by));
  const int64_t dx = std::llabs(ex - x), dy = -std::llabs(ey - y);
  const int64_t sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
  int64_t err = dx + dy;
  for (;;) {
    Plot(out, width, height, x, y);
    if (x == ex && y == ey) break;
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
}

}  // namespace

std::vector<uint8_t> FillPolygonMask(int width, int height, const std::vector<Point>& polygon) {
  const int64_t w = std::max(width, 0), h = std::max(height, 0);
  std::vector<uint8_t> out(static_cast<size_t>(w * h), 0);
  if (polygon.empty() || w == 0 || h == 0) return out;

  const size_t n = polygon.size();
  std::vector<double> crossings;
  for (int64_t y = 0; y < h; ++y) {
    const double yc = static_cast<double>(y) + 0.5;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const Point& p = polygon[i];
      const Point& q = polygon[(i + 1) % n];
      if (p.y == q.y) continue;
      const double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
      if (yc < y0 || yc >= y1) continue;
      crossings.push_back(p.x +
                          (yc - p.y) * (static_cast<double>(q.x) - p.x) / (static_cast<double>(q.y) - p.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centres lie in [from, to).
      const double from = std::max(std::ceil(crossings[i] - 0.5), 0.0);
      const double to = std::min(std::ceil(crossings[i + 1] - 0.5), static_cast<double>(w));
      for (auto x = static_cast<int64_t>(from); x < static_cast<int64_t>(to); ++x)
        out[static_cast<size_t>(y * w + x)] = 1;
    }
  }
  for (size_t i = 0; i < n; ++i) Line(out, w, h, polygon[i], polygon[(i + 1) % n]);
  return out;
}

}  // namespace kov
