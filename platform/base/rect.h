// Rectangles and points with Win32 semantics: right and bottom are exclusive, and a
// rectangle is empty when its width or height is zero or negative. QRect appears only at
// the Qt edge (platform/qt converts).
#pragma once

namespace kov {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  // 32-bit wrap-around as in Win32, for rectangles whose corners lie far apart.
  int Width() const { return static_cast<int>(static_cast<unsigned>(right) - static_cast<unsigned>(left)); }
  int Height() const { return static_cast<int>(static_cast<unsigned>(bottom) - static_cast<unsigned>(top)); }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

bool IsRectEmpty(const Rect& r);
// PtInRect: left/top inclusive, right/bottom exclusive.
bool PtInRect(const Rect& r, Point p);
// The Win32 set operations: the result is written to `out`; the return value says
// whether it is non-empty. An empty result is always stored as (0,0,0,0).
bool IntersectRect(Rect& out, const Rect& a, const Rect& b);
bool UnionRect(Rect& out, const Rect& a, const Rect& b);
void OffsetRect(Rect& r, int dx, int dy);
void InflateRect(Rect& r, int dx, int dy);
void SetRectEmpty(Rect& r);
// NormalizeRect: swaps left/right and top/bottom so that left <= right, top <= bottom.
Rect NormalizeRect(const Rect& r);

}  // namespace kov
