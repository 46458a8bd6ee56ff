// DrawFrameControl in the classic look: push buttons and scroll-bar arrow buttons drawn
// with the classic system colours, whatever the Qt style is.
#include <algorithm>

#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"

namespace kov {

namespace {

// One ring of a 3-D edge: top and left in one colour, right and bottom in the other.
void Ring(Dc& dc, Rect& r, int topLeft, int bottomRight) {
  dc.Draw3dRect(r, GetSysColor(topLeft), GetSysColor(bottomRight));
  InflateRect(r, -1, -1);
}

enum class Look { Raised, Sunken, Flat, Mono };

Look LookOf(unsigned kind, unsigned state) {
  if (state & DFCS_MONO) return Look::Mono;
  if (state & DFCS_FLAT) return Look::Flat;
  if (state & DFCS_PUSHED) return kind == DFC_SCROLL ? Look::Flat : Look::Sunken;
  return Look::Raised;
}

// Draws the button's border and face; r becomes the face.
void DrawButtonBox(Dc& dc, Rect& r, Look look) {
  switch (look) {
    case Look::Raised:
      Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
      Ring(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
      break;
    case Look::Sunken:
      Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
      break;
    case Look::Flat:
      Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
      break;
    case Look::Mono:
      Ring(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
      break;
  }
  dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
}

// A solid arrow triangle centred in box, pointing by direction (DFCS_SCROLLUP ...).
void DrawArrow(Dc& dc, const Rect& box, unsigned direction, int dx, int dy, COLORREF color) {
  const int side = std::min(box.Width(), box.Height());
  const int rows = std::max(1, (side + 1) / 4);
  const int base = 2 * rows - 1;
  const bool vertical = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN;
  const int across = vertical ? box.Width() : box.Height();
  const int along = vertical ? box.Height() : box.Width();
  const int a0 = (across - base) / 2;
  const int b0 = (along - rows) / 2;
  for (int k = 0; k < rows; ++k) {
    // Row k counts from the tip.
    const bool tipFirst = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLLEFT;
    const int b = b0 + (tipFirst ? k : rows - 1 - k);
    const int from = a0 + rows - 1 - k;
    const int to = from + 2 * k + 1;
    const Rect bar = vertical ? Rect{box.left + from, box.top + b, box.left + to, box.top + b + 1}
                              : Rect{box.left + b, box.top + from, box.left + b + 1, box.top + to};
    dc.FillSolidRect(Rect{bar.left + dx, bar.top + dy, bar.right + dx, bar.bottom + dy}, color);
  }
}

}  // namespace

bool Dc::DrawFrameControl(const Rect& rect, unsigned kind, unsigned state) {
  if (rect.IsEmpty()) return false;
  Rect face = rect;
  if (kind == DFC_BUTTON) {
    if ((state & 0x1F) != DFCS_BUTTONPUSH) return false;
    DrawButtonBox(*this, face, LookOf(kind, state));
    return true;
  }
  if (kind == DFC_SCROLL) {
    const unsigned direction = state & 0x1F;
    if (direction > DFCS_SCROLLRIGHT) return false;
    DrawButtonBox(*this, face, LookOf(kind, state));
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    if (state & DFCS_INACTIVE) {
      DrawArrow(*this, rect, direction, 1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawArrow(*this, rect, direction, 0, 0, GetSysColor(COLOR_BTNSHADOW));
    } else {
      DrawArrow(*this, rect, direction, shift, shift, GetSysColor(COLOR_BTNTEXT));
    }
    return true;
  }
  return false;
}

}  // namespace kov
