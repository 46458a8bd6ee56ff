/*
 * Builds and combines pixel regions on top of QRegion and translates between the exclusive right
 * and bottom edges of Rect and Qt's rectangles. Polygons are first scan-converted into spans,
 * which are then gathered into bands of equal rows and handed to QRegion as rectangles. The other
 * operations pass through to QRegion and report their outcome as a GDI region kind.
 */
#include "platform/qt/region.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/raster.h"
#include "platform/qt/bitmap.h"

namespace kov {

namespace {

// QRect holds its size in int; far-off corners are brought within reach first.
constexpr int64_t kCornerLimit = int64_t{1} << 29;

// With both corners within 2^29 of zero, their difference is at most 2^30 and fits an int.
int ClampCorner(int v) {
  return static_cast<int>(std::clamp<int64_t>(v, -kCornerLimit, kCornerLimit));
}

}  // namespace

QRect ToQRect(const Rect& r) {
  auto clamp = ClampCorner;
  const int left = clamp(r.left);
  const int top = clamp(r.top);
  return QRect(left, top, clamp(r.right) - left, clamp(r.bottom) - top);
}

Rect FromQRect(const QRect& r) {
  if (r.isEmpty()) return Rect{};
  // QRect::right() is the last column inside, one less than the exclusive edge, so the edge is
  // computed from the width.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Region Region::FromRect(const Rect& r) {
  if (r.IsEmpty()) return Region();
  return Region(QRegion(ToQRect(r)));
}

Region Region::FromPolygon(const Point* points, int count, int fillMode) {
  if (!points || count < 3) return Region();
  // Rows with the same spans as the row above join its band, so the region is in the
  // banded form that region comparisons expect.
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> band;
  int bandTop = 0;
  int bandBottom = 0;
  auto flush = [&] {
    for (const auto& [x0, x1] : band) rects.emplace_back(x0, bandTop, x1 - x0, bandBottom - bandTop);
    band.clear();
  };
  // Rows far beyond any surface are left out of the region.
  const std::vector<PixelSpan> spans =
      PolygonSpans(std::span<const Point>(points, static_cast<size_t>(count)),
                   fillMode == WINDING ? FillRule::kWinding : FillRule::kAlternate, -kMaxBitmapSide,
                   2 * kMaxBitmapSide, -kFarColumn, kFarColumn);
  for (size_t i = 0; i < spans.size();) {
    const int y = spans[i].y;
    std::vector<std::pair<int, int>> row;
    for (; i < spans.size() && spans[i].y == y; ++i) {
      // Touching or overlapping spans are joined: 2 to 5 followed by 5 to 9 becomes 2 to 9.
      // Otherwise equal shapes could differ in their rectangles.
      if (!row.empty() && row.back().second >= spans[i].x0) {
        row.back().second = std::max(row.back().second, spans[i].x1);
      } else {
        row.emplace_back(spans[i].x0, spans[i].x1);
      }
    }
    // A band grows only by the row directly below it with identical spans; a skipped row starts a
    // new band even if the spans match.
    if (!band.empty() && y == bandBottom && row == band) {
      ++bandBottom;
    } else {
      flush();
      band = std::move(row);
      bandTop = y;
      bandBottom = y + 1;
    }
  }
  // The last band has no following row to close it.
  flush();
  QRegion region;
  if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
  return Region(region);
}

int Region::Kind() const {
  const int n = m_region.rectCount();
  return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

Rect Region::Box() const {
  return FromQRect(m_region.boundingRect());
}

bool Region::Intersects(const Rect& r) const {
  return !r.IsEmpty() && m_region.intersects(ToQRect(r));
}

// dest may be the same object as a or b, since each result is built completely before it is
// assigned.
int CombineRgn(Region& dest, const Region& a, const Region& b, int mode) {
  const QRegion& qa = a.ToQRegion();
  const QRegion& qb = b.ToQRegion();
  switch (mode) {
    case RGN_AND:
      dest = Region(qa.intersected(qb));
      break;
    case RGN_OR:
      dest = Region(qa.united(qb));
      break;
    case RGN_XOR:
      dest = Region(qa.xored(qb));
      break;
    case RGN_DIFF:
      dest = Region(qa.subtracted(qb));
      break;
    case RGN_COPY:
      dest = Region(qa);
      break;
    default:
      return RGN_ERROR;
  }
  return dest.Kind();
}

}  // namespace kov
