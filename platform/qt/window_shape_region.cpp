/*
 * Builds window regions out of plain shape data. The mask reader walks the pixels row by row,
 * gathers runs as rectangles one pixel high and merges them in batches. The polygon builder takes
 * its fill from Region, draws the edges into a byte mask of the bounding box and hands that mask
 * to the mask reader, so that both paths share one scan. Where the outline cannot be had, the fill
 * alone is returned.
 */
#include "platform/qt/window_shape_region.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/qt/gdi_types.h"
#include "platform/qt/region.h"

namespace kov {

std::optional<QRegion> CreateRegionFromMask(std::span<const uint8_t> bytes, int width, int height, int step,
                                            int key, int tolerance) {
  if (bytes.empty() || width < 1 || height < 1 || step < 1) return std::nullopt;
  const uint64_t pixels = uint64_t(width) * uint64_t(height);
  // The last pixel is sampled at (pixels - 1) * step, which must lie inside the bytes.
  if (pixels - 1 > (bytes.size() - 1) / uint64_t(step)) return std::nullopt;
  // Widened first, so that key plus or minus tolerance cannot overflow an int.
  const int64_t low = int64_t{key} - tolerance;
  const int64_t high = int64_t{key} + tolerance;
  auto inside = [&](uint64_t i) {
    const int64_t v = bytes[i * uint64_t(step)];
    return v < low || v > high;
  };

  QRegion result;
  std::vector<QRect> batch;
  batch.reserve(kRegionBatchRects);
  auto flush = [&] {
    if (batch.empty()) return;
    QRegion part;
    // QRegion::setRects needs rectangles sorted by row, then column, neither overlapping nor
    // touching sideways. The scan order gives that, since a run ends only at an excluded pixel or
    // the row's end.
    part.setRects(batch.data(), static_cast<int>(batch.size()));
    result += part;
    batch.clear();
  };
  uint64_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      if (!inside(i)) {
        ++x;
        ++i;
        continue;
      }
      const int x0 = x;
      while (x < width && inside(i)) {
        ++x;
        ++i;
      }
      batch.emplace_back(x0, y, x - x0, 1);
      if (batch.size() == kRegionBatchRects) flush();
    }
  }
  flush();
  return result;
}

std::optional<QRegion> CreateRegionFromPolygon(std::span<const Point> points) {
  if (points.empty()) return std::nullopt;
  // The fill follows GDI's polygon rules, which the drawing layer keeps.
  const QRegion filled =
      Region::FromPolygon(points.data(), static_cast<int>(points.size()), ALTERNATE).ToQRegion();

  int64_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const Point& p : points) {
    minX = std::min<int64_t>(minX, p.x);
    maxX = std::max<int64_t>(maxX, p.x);
    minY = std::min<int64_t>(minY, p.y);
    maxY = std::max<int64_t>(maxY, p.y);
  }
  const int64_t w = maxX - minX + 1;
  const int64_t h = maxY - minY + 1;
  // Dividing avoids the overflow w * h could have with far-apart points; h is at least 1, as both
  // bounds are inclusive.
  if (w > kMaxOutlineMaskBytes / h) return filled;
  std::vector<uint8_t> mask;
  try {
    mask.assign(static_cast<size_t>(w * h), 0);
  } catch (const std::bad_alloc&) {
    return filled;
  }

  for (size_t i = 1; i < points.size(); ++i) {
    const double x0 = double(points[i - 1].x - minX), y0 = double(points[i - 1].y - minY);
    const double dx = double(points[i].x) - points[i - 1].x, dy = double(points[i].y) - points[i - 1].y;
    // One step per pixel along the longer axis: (0,0) to (4,2) marks (0,0), (1,1), (2,1) and
    // (3,2), and the next edge starts at (4,2). Equal points give no steps, hence no division by
    // zero.
    const int64_t steps = std::max(std::llabs(int64_t(dx)), std::llabs(int64_t(dy)));
    for (int64_t k = 0; k < steps; ++k) {
      const int64_t px = std::clamp<int64_t>(int64_t(x0 + dx * double(k) / double(steps) + 0.5), 0, w - 1);
      const int64_t py = std::clamp<int64_t>(int64_t(y0 + dy * double(k) / double(steps) + 0.5), 0, h - 1);
      mask[size_t(py * w + px)] = 1;
    }
  }
  std::optional<QRegion> outline = CreateRegionFromMask(mask, int(w), int(h), 1, 0, 0);
  if (!outline) return filled;
  outline->translate(int(minX), int(minY));
  return filled | *outline;
}

}  // namespace kov
