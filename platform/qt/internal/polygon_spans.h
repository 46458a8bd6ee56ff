// Scan conversion of polygons by GDI's rule: a pixel belongs to the fill when its centre
// lies inside the polygon by the fill mode (odd-even for ALTERNATE, non-zero for WINDING).
// Right and bottom edges therefore fall outside, as for rectangles.
#pragma once
#include <QPoint>
#include <vector>

namespace kov {

struct PixelSpan {
  int y;
  int x0;  // first pixel
  int x1;  // one past the last
};

// Spans of the rows rowFrom to rowTo - 1, in the order of rows, then columns; points in any
// integer coordinates. Columns are kept within ±2^29.
std::vector<PixelSpan> PolygonSpans(const std::vector<QPoint>& points, int fillMode, int rowFrom, int rowTo);

}  // namespace kov
