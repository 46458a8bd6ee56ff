// A page's part of a paint: its objects in list order (head first, so the tail lies on
// top), clones drawn with their source's look, and the clip regions of the windows that
// show some objects, so that objects drawn after a window stay visible over it.
#include <cstdint>

#include "platform/qt/dc.h"
#include "platform/qt/region.h"
#include "player/document/page_manager.h"
#include "player/pages/draw/paint_pass.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page.h"

namespace kov {

namespace {

int Wrapped(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int WrappedDiff(int a, int b) {
  return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Regions hold int coordinates and their sizes must fit an int too; stored rectangles
// may lie anywhere, so they are cut to a range no page reaches.
Rect RegionSafe(Rect r) {
  constexpr int kLimit = 1 << 29;
  auto cut = [](int v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); };
  return {cut(r.left), cut(r.top), cut(r.right), cut(r.bottom)};
}

// The host of an object shown by a window of its own, when it has one.
IWindowedHost* WindowedHostOf(const CPageObject& o) {
  const IObjectCompanion* host = nullptr;
  switch (o.m_kind) {
    case ObjectKind::FLASH:
      host = o.m_flashHost.get();
      break;
    case ObjectKind::LISTBOX:
      host = o.m_listWindow.get();
      break;
    case ObjectKind::EXTERNALAPP:
      host = o.m_programWindow.get();
      break;
    case ObjectKind::WEBBROWSER:
      host = o.m_browserHost.get();
      break;
    case ObjectKind::VIDEO:
      host = o.m_videoWindow.get();
      break;
    default:
      return nullptr;
  }
  return dynamic_cast<IWindowedHost*>(const_cast<IObjectCompanion*>(host));
}

void DrawClone(CPageObject& clone, Dc& target, const Dc& visibility, CPageManager& document,
               PaintPass& pass) {
  if (clone.m_hidden != 0) return;
  CPageObject* source = document.FindObject(clone.m_text);
  if (!source) return;
  clone.m_rect.right = Wrapped(clone.m_rect.left, source->m_rect.Width());
  clone.m_rect.bottom = Wrapped(clone.m_rect.top, source->m_rect.Height());
  const int32_t hidden = source->m_hidden;
  const Point offset = source->m_drawOffset;
  const int32_t cloneFlag = source->m_cloneFlag;
  source->m_hidden = 0;
  source->m_drawOffset = {WrappedDiff(clone.m_rect.left, source->m_rect.left),
                          WrappedDiff(clone.m_rect.top, source->m_rect.top)};
  source->m_cloneFlag = 1;
  source->Draw(target, visibility, &pass);
  source->m_hidden = hidden;
  source->m_drawOffset = offset;
  source->m_cloneFlag = cloneFlag;
}

}  // namespace

void CPage::DrawObjects(Dc& target, const Dc& visibility, CPageManager& document, PaintPass& pass) {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    CPageObject& o = *m_objects[i];
    if (o.m_cloneFlag != 0) {
      DrawClone(o, target, visibility, document, pass);
      continue;
    }
    if (pass.IsCovered(o))
      o.EnsureImageLayout();  // what the draw would have made first
    else
      o.Draw(target, visibility, &pass);
    // Windows are clipped whether or not the object is hidden.
    if (o.m_kind == ObjectKind::IMAGE && o.HasImageScrollBars()) {
      const Region covering = GetCoveringRegion(i, document);
      for (IScrollBarWindow* bar : {o.m_imageView.hScrollBar.get(), o.m_imageView.vScrollBar.get()})
        if (auto* clipped = dynamic_cast<IClippedScrollBar*>(bar))
          pass.QueueScrollBarClip(*clipped, covering);
    }
    if (IWindowedHost* host = WindowedHostOf(o))
      pass.QueueRegion(*host, GetChildWindowRegion(i, document), o.m_rect.left, o.m_rect.top);
  }
}

void CPage::AddObjectRects(const CPage& page, std::optional<size_t> position, Region& region) {
  if (!position) region = Region();
  bool first = true;
  for (size_t i = position ? *position + 1 : 0; i < page.m_objects.size(); ++i) {
    const CPageObject& o = *page.m_objects[i];
    if (o.m_hidden != 0 || o.m_kind == ObjectKind::SCRIPT || o.m_kind == ObjectKind::GROUP) continue;
    Rect outer = o.GetOuterRect();
    // The flat border of a rectangle lies on its right and bottom coordinates.
    if (o.m_kind == ObjectKind::RECTANGLE) {
      outer.right = Wrapped(outer.right, 1);
      outer.bottom = Wrapped(outer.bottom, 1);
    }
    const Region part = Region::FromRect(RegionSafe(outer));
    if (first)
      region = part;
    else
      CombineRgn(region, region, part, RGN_OR);
    first = false;
  }
}

Region CPage::GetCoveringRegion(size_t position, CPageManager& document) const {
  const CPage& layer = document.MasterLayer();
  const CPage& master = document.MasterPage();
  Region covering;
  if (this == &layer) {
    AddObjectRects(layer, position, covering);
    return covering;
  }
  AddObjectRects(layer, std::nullopt, covering);
  if (this == &master) {
    if (const CPage* current = document.GetCurrentPage()) {
      Region page;
      AddObjectRects(*current, std::nullopt, page);
      CombineRgn(covering, covering, page, RGN_OR);
    }
  }
  Region after;
  AddObjectRects(*this, position, after);
  CombineRgn(covering, covering, after, RGN_OR);
  return covering;
}

Region CPage::GetChildWindowRegion(size_t position, CPageManager& document) const {
  if (position >= m_objects.size()) return Region();
  const CPageObject& o = *m_objects[position];
  const Rect place = RegionSafe(o.m_rect);
  Region visible;
  const auto* video =
      o.m_kind == ObjectKind::VIDEO ? dynamic_cast<const IVideoWindowView*>(o.m_videoWindow.get()) : nullptr;
  std::optional<Region> shape = video ? video->ShapeRegion() : std::nullopt;
  if (shape) {
    visible = *shape;
    visible.Offset(place.left, place.top);
  } else {
    visible = Region::FromRect(place);
  }
  CombineRgn(visible, visible, GetCoveringRegion(position, document), RGN_DIFF);
  visible.Offset(-place.left, -place.top);
  return visible;
}

}  // namespace kov
