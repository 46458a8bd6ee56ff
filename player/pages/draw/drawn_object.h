// Small pieces the renderers share: the rectangle as drawn (moved by the draw offset), the
// colour of the mouse state, and the saving and putting back of what a renderer selects.
#pragma once
#include <cstdint>

#include "platform/qt/dc.h"
#include "player/pages/page_object.h"

namespace kov {

inline int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The object's rectangle moved by its draw offset.
inline Rect DrawnRect(const CPageObject& o) {
  return {WrapAdd(o.m_rect.left, o.m_drawOffset.x), WrapAdd(o.m_rect.top, o.m_drawOffset.y),
          WrapAdd(o.m_rect.right, o.m_drawOffset.x), WrapAdd(o.m_rect.bottom, o.m_drawOffset.y)};
}

// The picture a picture object or a video shows: the displayed picture while it is
// switched on, else the source picture.
inline const PictureBuffer* DisplayedPicture(const CPageObject& o) {
  const PictureBuffer& displayed = o.Picture(ImageFields::kDisplayedPicture);
  if (o.Param(ImageFields::kShowsDisplayedPicture) == 1 && displayed.HasPixels()) return &displayed;
  const PictureBuffer& source = o.Picture(ImageFields::kSourcePicture);
  return source.HasPixels() ? &source : nullptr;
}

// What a picture object that is hit over its whole rectangle fills with its background
// colour: the rectangle and the strips of its scroll bars.
inline Rect ImageFillRect(const CPageObject& o) {
  Rect fill = DrawnRect(o);
  if (o.m_imageView.hScrollBar)
    fill.bottom = WrapAdd(fill.bottom, o.m_imageView.hScrollBar->NonClientHeight());
  if (o.m_imageView.vScrollBar) fill.right = WrapAdd(fill.right, o.m_imageView.vScrollBar->NonClientWidth());
  return fill;
}

// The text colour of the mouse state: normal, mouse over or pressed.
inline COLORREF StateColor(const CPageObject& o) {
  switch (o.m_mouseState) {
    case 1:
      return o.Color(TextFields::kMouseOverColor);
    case 2:
      return o.Color(TextFields::kPressedColor);
    default:
      return o.Color(TextFields::kNormalColor);
  }
}

// Puts back the font, pen and brush that a renderer selected.
class SelectionGuard {
 public:
  explicit SelectionGuard(Dc& dc)
      : m_dc(dc), m_font(dc.CurrentFont()), m_pen(dc.CurrentPen()), m_brush(dc.CurrentBrush()) {}
  ~SelectionGuard() {
    m_dc.SelectFont(m_font);
    m_dc.SelectPen(m_pen);
    m_dc.SelectBrush(m_brush);
  }
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;

 private:
  Dc& m_dc;
  Font m_font;
  Pen m_pen;
  Brush m_brush;
};

// Puts back the whole state (clip included) after a renderer that clips.
class SavedDc {
 public:
  explicit SavedDc(Dc& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
  ~SavedDc() { m_dc.RestoreDC(m_level); }
  SavedDc(const SavedDc&) = delete;
  SavedDc& operator=(const SavedDc&) = delete;

 private:
  Dc& m_dc;
  int m_level;
};

}  // namespace kov
