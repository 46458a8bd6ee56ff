// Which objects the mouse is over, and the paragraph scroll strip under the mouse.
#include <algorithm>
#include <cmath>

#include "platform/base/raster.h"
#include "player/pages/interaction_host.h"
#include "player/pages/page_object.h"
#include "player/pages/paragraph_layout.h"

namespace kov {

namespace {

inline constexpr int kStripWidth = 15;

bool HasSize(const PictureBuffer& p) {
  return p.HasPixels() && p.width != 0 && p.height != 0;
}

// Only the sizes are checked, with the right and bottom edges outside. A picture of width or
// height 0 therefore holds no point, but a true result does not prove that pixels are loaded.
bool InsidePicture(const PictureBuffer& p, int64_t px, int64_t py) {
  return px >= 0 && py >= 0 && px < int64_t{p.width} && py < int64_t{p.height};
}

// Rows lie one after another with three bytes a pixel and no padding: in a picture 10 wide, (2, 1)
// starts at byte (1 * 10 + 2) * 3 = 36. The caller must have checked the point with InsidePicture.
const uint8_t* PixelAt(const PictureBuffer& p, int64_t px, int64_t py) {
  return p.pixels.data() + static_cast<size_t>((py * int64_t{p.width} + px) * 3);
}

// Whether the one-pixel side from a to b, as FillPolygonMask draws it into a
// width × height mask, covers (px, py).
bool SideCovers(Point a, Point b, int64_t width, int64_t height, int64_t px, int64_t py) {
  double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  // Clipping one pixel beyond the mask on each side bounds the walk below, however far away the
  // polygon's points lie.
  if (!ClipSegment(ax, ay, bx, by, -1.0, -1.0, static_cast<double>(width), static_cast<double>(height)))
    return false;
  const int64_t x0 = std::lround(ax), y0 = std::lround(ay), x1 = std::lround(bx), y1 = std::lround(by);
  // The bounding box turns most sides away before the pixel-by-pixel walk.
  if (px < std::min(x0, x1) || px > std::max(x0, x1) || py < std::min(y0, y1) || py > std::max(y0, y1))
    return false;
  bool hit = false;
  WalkLine(x0, y0, x1, y1, true, [&](int64_t x, int64_t y) { hit = hit || (x == px && y == py); });
  return hit;
}

// Gives null both for a missing layout and for one of another class, so callers must test the
// result.
CParagraphLayout* LayoutOf(const CPageObject& o) {
  return dynamic_cast<CParagraphLayout*>(o.m_paragraphLayout.get());
}

}  // namespace

// Goes from the cheapest test to the finest. The margin widens only the first rectangle test; the
// shape tests measure from the plain rectangle again, so a polygon is never hit in the margin.
bool CPageObject::HitTest(int x, int y, int margin, bool precise) const {
  Rect r = NormalizeRect(m_rect);
  if (margin != 0) InflateRect(r, margin, margin);
  if (!PtInRect(r, {x, y})) return false;
  if (!precise) return true;
  if (m_kind == ObjectKind::IMAGEBUTTON && Param(ImageButtonFields::kAlphaSheet) != 0)
    return HitTestAlpha(x, y);
  const bool shaped =
      m_kind == ObjectKind::POLYGON || m_kind == ObjectKind::IMAGE || m_kind == ObjectKind::SHAPEDHOTSPOT;
  if (shaped && !m_basePolygon.empty()) return HitTestPolygon(x, y);
  if (m_kind == ObjectKind::IMAGE || m_kind == ObjectKind::HOTSPOT || m_kind == ObjectKind::SHAPEDHOTSPOT) {
    EnsureImageLayout();
    if (m_imageView.wholeRectHit != 0) return true;
    // The mask decides before the key colour, and the key colour before the picture's bounds. An
    // object with neither a usable mask nor a source picture falls through and is hit on its whole
    // rectangle.
    if (Word(ImageFields::kBlending) != 0 && HasSize(Picture(ImageFields::kMask))) return HitTestMask(x, y);
    if (HasSize(Picture(ImageFields::kSourcePicture)))
      return FlagWord(ImageFields::kKeyed) != 0 ? HitTestKeyColour(x, y) : HitTestPicture(x, y);
  }
  return true;
}

bool CPageObject::HitTestAlpha(int x, int y) const {
  if (m_kind != ObjectKind::IMAGEBUTTON || Param(ImageButtonFields::kAlphaSheet) == 0) return true;
  const PictureBuffer& sheet = Picture(ImageButtonFields::kNormalPicture);
  if (!sheet.HasPixels()) return true;
  // A pressed-and-over state has no sprite of its own: nothing is drawn, nothing is hit.
  if (m_mouseState == 3) return false;
  // The state picks which byte of the pixel is tested, and a state out of range counts as 0. With
  // the bytes 0, 40, 5 the point is hit in state 1 but missed in states 0 and 2, since the byte
  // must exceed 10.
  const int state = m_mouseState >= 0 && m_mouseState <= 2 ? m_mouseState : 0;
  const Rect r = NormalizeRect(m_rect);
  // The tested values come from the quarter of the sheet right of and below its middle: in a 200 ×
  // 100 sheet, a point 10 right and 5 down from the object's corner reads pixel (110, 55).
  const int64_t sx = int64_t{x} - r.left + sheet.width / 2;
  const int64_t sy = int64_t{y} - r.top + sheet.height / 2;
  if (!InsidePicture(sheet, sx, sy)) return false;
  return PixelAt(sheet, sx, sy)[state] > 10;
}

bool CPageObject::HitTestPolygon(int x, int y) const {
  // m_polygon is read directly below, so the pending layout has to be made first.
  EnsureImageLayout();
  const Rect r = NormalizeRect(m_rect);
  const int64_t w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0 || m_polygon.empty()) return false;
  const int64_t px = int64_t{x} - r.left, py = int64_t{y} - r.top;
  if (px < 0 || py < 0 || px >= w || py >= h) return false;
  // The pixel is answered alone, as the filled mask would answer it: the inside at pixel
  // centres, then the outline.
  for (const PixelSpan& s : PolygonSpans(m_polygon, FillRule::kAlternate, static_cast<int>(py),
                                         static_cast<int>(py) + 1, 0, static_cast<int>(w)))
    if (px >= s.x0 && px < s.x1) return true;
  const size_t n = m_polygon.size();
  // The modulo closes the outline: with four points, the last side runs from point 3 back to point
  // 0.
  for (size_t i = 0; i < n; ++i)
    if (SideCovers(m_polygon[i], m_polygon[(i + 1) % n], w, h, px, py)) return true;
  return false;
}

bool CPageObject::HitTestMask(int x, int y) const {
  const PictureBuffer& mask = Picture(ImageFields::kMask);
  const Rect r = NormalizeRect(m_rect);
  // The origin is where the picture's corner lies within the rectangle. With the left edge at 100
  // and an origin of -30, x = 120 falls on picture column 50.
  const int64_t px = int64_t{x} - r.left - m_imageView.origin.x,
                py = int64_t{y} - r.top - m_imageView.origin.y;
  return InsidePicture(mask, px, py) && PixelAt(mask, px, py)[0] >= 0x80;
}

namespace {
// The second picture is used only when the parameter is exactly 1 and the picture has pixels and a
// size; otherwise the source picture answers.
const PictureBuffer& DisplayedPicture(const CPageObject& o) {
  const PictureBuffer& second = o.Picture(ImageFields::kDisplayedPicture);
  if (o.Param(ImageFields::kShowsDisplayedPicture) == 1 && HasSize(second)) return second;
  return o.Picture(ImageFields::kSourcePicture);
}
}  // namespace

bool CPageObject::HitTestPicture(int x, int y) const {
  const Rect r = NormalizeRect(m_rect);
  return InsidePicture(DisplayedPicture(*this), int64_t{x} - r.left - m_imageView.origin.x,
                       int64_t{y} - r.top - m_imageView.origin.y);
}

bool CPageObject::HitTestKeyColour(int x, int y) const {
  const PictureBuffer& p = DisplayedPicture(*this);
  const Rect r = NormalizeRect(m_rect);
  const int64_t px = int64_t{x} - r.left - m_imageView.origin.x,
                py = int64_t{y} - r.top - m_imageView.origin.y;
  if (!InsidePicture(p, px, py) || !p.HasPixels()) return false;
  const uint8_t* c = PixelAt(p, px, py);
  // Only an exact match with the key colour lets the mouse through; a pixel one step off is still
  // hit.
  return MakeRgb(c[0], c[1], c[2]) != Color(ImageFields::kKeyColor);
}

int CPageObject::ClickParagraphScrollBar(int x, int y, IInteractionHost& wnd) {
  CParagraphLayout* layout = LayoutOf(*this);
  if (m_kind != ObjectKind::PARAGRAPH || layout == nullptr) return 0;
  // Each call starts with nothing pressed or held, so a release needs no more than the end of the
  // text drag.
  layout->m_upPressed = layout->m_downPressed = layout->m_abovePressed = layout->m_belowPressed = 0;
  layout->m_thumbHeld = 0;
  int result = 0;
  if (x < 0 && y < 0) {
    m_paragraphDrag = 0;
  } else if (int64_t{x} + m_drawOffset.x - m_rect.left > int64_t{m_rect.Width()} - kStripWidth) {
    // From here on positions count from the top of the strip. In a paragraph 300 high, 0 to 14 is
    // the up arrow, 286 and beyond the down arrow, and the rest belongs to the thumb and the
    // track.
    const int64_t ly = int64_t{y} + m_drawOffset.y - m_rect.top;
    if (ly < kStripWidth) {
      layout->m_upPressed = 1;
      --layout->m_firstLine;
      // The first step has been taken at once; the timer brings further ones through
      // StepEffectTimer while the arrow is held.
      wnd.SetTimer(kParagraphArrowTimer, 200);
    } else if (ly > int64_t{m_rect.Height()} - kStripWidth) {
      layout->m_downPressed = 1;
      ++layout->m_firstLine;
      wnd.SetTimer(kParagraphArrowTimer, 200);
    } else {
      const int64_t thumbTop = int64_t{layout->m_thumb.top} - m_rect.top;
      const int64_t thumbBottom = int64_t{layout->m_thumb.bottom} - m_rect.top;
      // Both thumb edges count as track: with the thumb from 40 to 60, 41 to 59 grabs it, 40
      // scrolls up and 60 scrolls down.
      if (ly > thumbTop && ly < thumbBottom) {
        layout->m_thumbHeld = 1;
        result = 1;
      } else if (ly <= thumbTop) {
        layout->ScrollUp();
        layout->m_abovePressed = 1;
      } else {
        layout->ScrollDown();
        layout->m_belowPressed = 1;
      }
    }
  } else {
    // A press on the text holds the thumb as well; m_paragraphDrag is what tells this drag from
    // one begun on the strip.
    layout->m_thumbHeld = 1;
    m_paragraphDrag = 1;
    result = 1;
  }
  wnd.InvalidateRect(m_rect);
  return result;
}

int CPageObject::DragParagraphThumb(int /*x*/, int y, IInteractionHost& wnd) {
  CParagraphLayout* layout = LayoutOf(*this);
  if (layout == nullptr) return 0;
  // The sum is made in 64 bits and clamped, so that a far-off mouse position cannot wrap round in
  // the cast.
  const int line = layout->LineFromThumb(
      static_cast<int>(std::clamp<int64_t>(int64_t{m_drawOffset.y} + y - m_rect.top, INT32_MIN, INT32_MAX)));
  // Mouse moves that stay on the same line end here and cost no repaint.
  if (line == layout->m_firstLine) return 0;
  layout->m_firstLine = line;
  wnd.InvalidateRect(m_rect);
  return 1;
}

}  // namespace kov
