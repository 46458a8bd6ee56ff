// A region of pixels (HRGN) as a value over QRegion. Which coordinates it is in (device or
// logical) is said by the call that takes it. Copies are independent.
#pragma once
#include <QRegion>

#include "platform/base/rect.h"
#include "platform/qt/gdi_types.h"

namespace kov {

class Region {
 public:
  Region() = default;
  explicit Region(const QRegion& region) : m_region(region) {}
  // CreateRectRgn: an empty rectangle gives an empty region.
  static Region FromRect(const Rect& r);
  // CreatePolygonRgn with ALTERNATE (odd-even) or WINDING filling.
  static Region FromPolygon(const Point* points, int count, int fillMode);

  bool IsEmpty() const { return m_region.isEmpty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  // GetRgnBox: the bounding rectangle, (0,0,0,0) when empty.
  Rect Box() const;
  bool Contains(Point p) const { return m_region.contains(QPoint(p.x, p.y)); }
  bool Intersects(const Rect& r) const;
  void Offset(int dx, int dy) { m_region.translate(dx, dy); }

  const QRegion& ToQRegion() const { return m_region; }
  friend bool operator==(const Region& a, const Region& b) { return a.m_region == b.m_region; }

 private:
  QRegion m_region;
};

// CombineRgn: dest := a (mode) b with RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, or a copy of a
// with RGN_COPY. Returns the kind of the result, RGN_ERROR for an unknown mode (dest then
// unchanged).
int CombineRgn(Region& dest, const Region& a, const Region& b, int mode);

// Rect <-> QRect at the Qt edge (right and bottom exclusive on our side).
QRect ToQRect(const Rect& r);
Rect FromQRect(const QRect& r);

}  // namespace kov
