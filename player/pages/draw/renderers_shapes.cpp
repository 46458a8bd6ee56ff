// The shape renderers (rectangles and circles with flat or 3-D borders, lines, polygons),
// the frame behind an embedded program's window, and the plug-in object, which a missing
// library shows as a message.
#include <array>
#include <vector>

#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/draw/paint_pass.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// DrawRectangle uses a and b for the inner top-left and bottom-right edges, c and d for the outer
// ones. DrawCircle uses a and b for the ring and inner outline, then c and d for the lower right
// half.
struct BevelPens {
  COLORREF a, b, c, d;
};

// Works on a copy: 0, 0, 10, 10 shrunk by 1 gives 1, 1, 9, 9.
Rect Shrunk(Rect r, int by) {
  InflateRect(r, -by, -by);
  return r;
}

// Five one-pixel rings and the filled ellipse inside them.
void DrawCircleBevel(Dc& dc, const Rect& r, COLORREF ring, COLORREF fillPen, COLORREF fill) {
  dc.SelectPen(SolidPen(ring));
  // The null brush keeps the outlines from filling. Four of them pull in one edge each by a pixel,
  // which thickens the ring. The pen and brush stay changed on return, so callers hold a
  // SelectionGuard.
  dc.SelectBrush(kNullBrush);
  dc.Ellipse(r.left, r.top, r.right, r.bottom);
  dc.Ellipse(r.left + 1, r.top, r.right, r.bottom);
  dc.Ellipse(r.left, r.top + 1, r.right, r.bottom);
  dc.Ellipse(r.left, r.top, r.right - 1, r.bottom);
  dc.Ellipse(r.left, r.top, r.right, r.bottom - 1);
  dc.SelectPen(SolidPen(fillPen));
  dc.SelectBrush(SolidBrush(fill));
  const Rect inner = Shrunk(r, 1);
  dc.Ellipse(inner.left, inner.top, inner.right, inner.bottom);
}

}  // namespace

void CPageObject::DrawRectangle(Dc& dc) {
  SelectionGuard guard(dc);
  const Rect r = DrawnRect(*this);
  dc.FillSolidRect(r, Color(ShapeFields::kFillColor));
  const int style = Param(ShapeFields::kBorderStyle);
  if (style == 0) {
    // The border runs on the right and bottom coordinates themselves.
    dc.SelectPen(SolidPen(Color(ShapeFields::kBorderColor)));
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top);
    return;
  }
  // Any other style leaves the plain fill without a border.
  if (style != 1 && style != 2) return;
  // Style 1 looks raised, with light upper left edges and dark lower right ones; style 2 looks
  // sunken, with the dark edges at the upper left.
  const BevelPens pens = style == 1 ? BevelPens{0xE0E0E0, 0x808080, 0xFFFFFF, 0x404040}
                                    : BevelPens{0x404040, 0xE0E0E0, 0x808080, 0xFFFFFF};
  const Rect i = Shrunk(r, 1);
  // One unbroken path draws both rings, so the order of the calls matters. For a rectangle 0, 0,
  // 10, 10 it starts at 1, 9, goes round the inner ring, and runs the inner bottom edge on to 0,
  // 9. From there the outer ring goes up to 0, 0 and round to 0, 10.
  dc.MoveTo(i.left, i.bottom);
  dc.SelectPen(SolidPen(pens.a));
  dc.LineTo(i.left, i.top);
  dc.LineTo(i.right, i.top);
  dc.SelectPen(SolidPen(pens.b));
  dc.LineTo(i.right, i.bottom);
  dc.LineTo(r.left, i.bottom);
  dc.SelectPen(SolidPen(pens.c));
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.SelectPen(SolidPen(pens.d));
  dc.LineTo(r.right, r.bottom);
  dc.LineTo(r.left, r.bottom);
}

void CPageObject::DrawCircle(Dc& dc) {
  SelectionGuard guard(dc);
  const Rect r = DrawnRect(*this);
  const int style = Param(ShapeFields::kBorderStyle);
  const COLORREF fill = Color(ShapeFields::kFillColor);
  if (style != 1 && style != 2) {
    dc.SelectBrush(SolidBrush(fill));
    // A style other than 0 draws the outline in the fill colour, so no border shows.
    dc.SelectPen(SolidPen(style == 0 ? Color(ShapeFields::kBorderColor) : fill));
    dc.Ellipse(r.left, r.top, r.right, r.bottom);
    return;
  }
  const BevelPens pens = style == 1 ? BevelPens{0xFFFFFF, 0xE0E0E0, 0x404040, 0x808080}
                                    : BevelPens{0x808080, 0x404040, 0xFFFFFF, 0xE0E0E0};
  DrawCircleBevel(dc, r, pens.a, pens.b, fill);

  // The lower right half again in the shadow pens, through a triangular clip.
  const std::optional<Region> previousClip = dc.GetClipRgn();
  // The half below the diagonal from bottom left to top right: for 0, 0, 10, 10 the corners are 0,
  // 10, then 10, 10 and 10, 0.
  const Point triangle[3] = {{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
  Region half = Region::FromPolygon(triangle, 3, ALTERNATE);
  // Clip regions are in device coordinates, while the triangle was built in page coordinates. With
  // a window origin of 40, 30 the page point 0, 0 maps to -40, -30, and the region moves by that
  // much.
  const Point toDevice = dc.LPtoDP(Point{0, 0});
  half.Offset(toDevice.x, toDevice.y);
  // Selecting a region replaces the clip instead of narrowing it, so the triangle is first cut to
  // the box of the current clip. Without this the second bevel could reach outside that box.
  CombineRgn(half, half, Region::FromRect(dc.LPtoDP(dc.GetClipBox())), RGN_AND);
  dc.SelectClipRgn(&half);
  DrawCircleBevel(dc, r, pens.c, pens.d, fill);
  // With no clip region before, null removes the triangle again; left in place it would cut off
  // later drawing.
  dc.SelectClipRgn(previousClip ? &*previousClip : nullptr);
}

void CPageObject::DrawLine(Dc& dc) {
  SelectionGuard guard(dc);
  const Rect r = DrawnRect(*this);
  dc.SelectPen(SolidPen(Color(LineFields::kColor)));
  // Both diagonals use the last coordinates inside the rectangle: 0, 0, 10, 10 gives 0, 0 to 9, 9,
  // or 0, 9 to 9, 0.
  if (Param(LineFields::kDirection) == 0) {
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right - 1, r.bottom - 1);
  } else {
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.right - 1, r.top);
  }
}

void CPageObject::DrawPolygon(Dc& dc) {
  EnsureImageLayout();
  if (m_polygon.empty()) return;
  SelectionGuard guard(dc);
  const Rect r = DrawnRect(*this);
  const int style = Param(PolygonFields::kBorderStyle);
  const COLORREF fill = Color(PolygonFields::kFillColor);
  // Style 3 hides the outline by giving it the fill colour.
  dc.SelectPen(SolidPen(style == 3                   ? fill
                        : (style == 1 || style == 2) ? 0xFFFFFF
                                                     : Color(PolygonFields::kBorderColor)));
  dc.SelectBrush(SolidBrush(fill));
  std::vector<Point> points;
  points.reserve(m_polygon.size());
  // The stored points are relative to the object's corner: 5, 5 in an object drawn at 100, 50
  // becomes 105, 55.
  for (const Point& p : m_polygon) points.push_back({WrapAdd(p.x, r.left), WrapAdd(p.y, r.top)});
  dc.Polygon(points.data(), static_cast<int>(points.size()));
}

void CPageObject::DrawExternalAppFrame(Dc& dc) {
  const Rect r = DrawnRect(*this);
  dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
  // An inset of 1 gives a raised frame and a larger one a pressed frame; zero or less leaves the
  // plain face.
  const int32_t inset = Param(ExternalAppFields::kInset);
  if (inset == 1)
    dc.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH);
  else if (inset > 1)
    dc.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  if (FlagWord(ExternalAppFields::kCornerCut) == 0) return;
  // The size grip in the bottom-right corner.
  const bool frame = FlagWord(ExternalAppFields::kSizingFrame) != 0;
  const int d = frame ? GetSystemMetrics(SM_CXFRAME) : 2;
  const int e = frame ? GetSystemMetrics(SM_CYFRAME) : 2;
  Rect box{r.right - GetSystemMetrics(SM_CXVSCROLL) - d, r.bottom - GetSystemMetrics(SM_CYVSCROLL) - e,
           r.right, r.bottom};
  dc.Draw3dRect(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Only the right and bottom edges move in, so the second outline covers the first one's left and
  // top but leaves its highlight showing beside the new edges.
  box.right -= 1;
  box.bottom -= 1;
  dc.Draw3dRect(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
}

void CPageObject::DrawPlugin(Dc& dc, PaintPass* pass) {
  if (!m_pluginHost) return;
  Rect r = DrawnRect(*this);
  auto* plugin = dynamic_cast<IPluginDrawing*>(m_pluginHost.get());
  // A host that is not loaded, or does not offer the drawing interface, falls through to the
  // message.
  if (plugin && plugin->IsLoaded()) {
    plugin->Draw(dc, r.left, r.top, r.Width(), r.Height());
    return;
  }
  // Without a pass there is no macro expander to ask, so the path is shown as stored.
  const std::string file = pass ? pass->ExpandPathMacros(m_text) : m_text;
  dc.SetTextColor(0x000000);
  dc.SetTextAlign(TA_LEFT);
  dc.DrawText("Can't find " + file, r, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

}  // namespace kov
