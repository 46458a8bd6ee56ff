#include "platform/base/rect.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kov {

namespace {

// Win32 adds with 32-bit wrap-around; so do we, without signed overflow.
int WrapAdd(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int WrapSub(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

bool IsRectEmpty(const Rect& r) {
  return r.IsEmpty();
}

bool PtInRect(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool IntersectRect(Rect& out, const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // An empty operand gives an empty result even where the bounds would overlap.
  if (a.IsEmpty() || b.IsEmpty() || r.IsEmpty()) {
    SetRectEmpty(out);
    return false;
  }
  out = r;
  return true;
}

bool UnionRect(Rect& out, const Rect& a, const Rect& b) {
  // An empty operand takes no part in the union.
  if (a.IsEmpty() && b.IsEmpty()) {
    SetRectEmpty(out);
    return false;
  }
  if (a.IsEmpty()) {
    out = b;
  } else if (b.IsEmpty()) {
    out = a;
  } else {
    out = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
  }
  return true;
}

void OffsetRect(Rect& r, int dx, int dy) {
  r.left = WrapAdd(r.left, dx);
  r.right = WrapAdd(r.right, dx);
  r.top = WrapAdd(r.top, dy);
  r.bottom = WrapAdd(r.bottom, dy);
}

void InflateRect(Rect& r, int dx, int dy) {
  r.left = WrapSub(r.left, dx);
  r.right = WrapAdd(r.right, dx);
  r.top = WrapSub(r.top, dy);
  r.bottom = WrapAdd(r.bottom, dy);
}

void SetRectEmpty(Rect& r) {
  r = Rect{};
}

Rect NormalizeRect(const Rect& r) {
  Rect n = r;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return n;
}

}  // namespace kov
