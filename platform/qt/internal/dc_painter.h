// A QPainter set up the way every painter-drawn call of Dc needs it: on the surface,
// clipped to the visible region, translated to logical coordinates, no antialiasing.
#pragma once
#include <QPainter>

#include "platform/qt/dc.h"

namespace kov {

class DcPainter {
 public:
  explicit DcPainter(Dc& dc);
  QPainter& operator*() { return m_painter; }
  QPainter* operator->() { return &m_painter; }
  // The colour to paint for color on this surface (black or white on a monochrome one).
  QColor Color(COLORREF color) const;

 private:
  Dc& m_dc;
  QPainter m_painter;
};

}  // namespace kov
