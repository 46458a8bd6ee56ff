// Moving objects in the z-order and on the page, deleting them, and handing scroll-bar
// notifications to the object whose bar sent them.
#include <algorithm>

#include "player/pages/internal/object_timers.h"
#include "player/pages/page.h"
#include "player/pages/page_window.h"

namespace kov {

namespace {

// Sums are made in 64 bits and cut here, so 2147483647 + 10 stays 2147483647 instead of
// overflowing.
int SaturateToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool HasMovableWindow(ObjectKind kind) {
  return kind == ObjectKind::VIDEO || kind == ObjectKind::EXTERNALAPP || kind == ObjectKind::WEBBROWSER ||
         kind == ObjectKind::FLASH || kind == ObjectKind::LISTBOX;
}

// A kind that can have a window may not have one yet, so the slot belonging to the kind is tested
// before the window is asked to follow.
bool HasWindowNow(const CPageObject& o) {
  switch (o.m_kind) {
    case ObjectKind::VIDEO:
      return o.m_videoWindow != nullptr;
    case ObjectKind::EXTERNALAPP:
      return o.m_programWindow != nullptr;
    case ObjectKind::WEBBROWSER:
      return o.m_browserHost != nullptr;
    case ObjectKind::FLASH:
      return o.m_flashHost != nullptr;
    case ObjectKind::LISTBOX:
      return o.m_listWindow != nullptr;
    default:
      return false;
  }
}

// One place up (+1) or down (-1); a group's members follow, each from its own place.
void StepOne(CPage& page, CPageObject& o, int direction, VisitedGroups& visited) {
  auto& list = page.m_objects;
  // The object trades places with its direct neighbour; at either end of the list there is none,
  // and the order stays.
  if (const std::optional<size_t> at = page.FindNode(&o)) {
    const size_t i = *at;
    if (direction > 0 && i + 1 < list.size()) std::swap(list[i], list[i + 1]);
    if (direction < 0 && i > 0) std::swap(list[i], list[i - 1]);
  }
  // The set of visited groups ends the recursion when groups name each other as members.
  if (o.m_kind != ObjectKind::GROUP || !visited.insert(&o).second) return;
  for (const std::string& name : o.GroupMembers())
    if (CPageObject* member = page.FindObject(name, false)) StepOne(page, *member, direction, visited);
}

void MoveOne(CPage& page, IPageWindow* window, CPageObject& o, int x, int y, bool resample,
             VisitedGroups& visited) {
  if (o.m_kind == ObjectKind::GROUP) {
    // A group without members is not moved at all. The visited set also stops a group reached
    // twice from shifting its members a second time.
    if (o.GroupMembers().empty() || !visited.insert(&o).second) return;
    for (const std::string& name : o.GroupMembers()) {
      CPageObject* member = page.FindObject(name, false);
      if (!member) continue;
      // Members keep their offset from the group: with the group at 100, a member at 130 and a
      // target of 150, the member goes to 130 + 150 - 100 = 180. This must run before the group's
      // own rectangle changes, because the offset is taken from its old corner.
      MoveOne(page, window, *member, SaturateToInt(int64_t{member->m_rect.left} + x - o.m_rect.left),
              SaturateToInt(int64_t{member->m_rect.top} + y - o.m_rect.top), false, visited);
    }
  }
  const int64_t width = int64_t{o.m_rect.right} - o.m_rect.left;
  const int64_t height = int64_t{o.m_rect.bottom} - o.m_rect.top;
  const Rect moved{x, y, SaturateToInt(x + width), SaturateToInt(y + height)};
  if (o.m_kind == ObjectKind::IMAGE || o.m_kind == ObjectKind::POLYGON ||
      o.m_kind == ObjectKind::SHAPEDHOTSPOT) {
    if (resample) {
      o.SetImageRect(moved.left, moved.top, moved.right, moved.bottom,
                     window ? window->ScrollBarHost() : nullptr);
    } else {
      // The rectangle is set first because PositionScrollBars places the bars beside m_rect.
      o.m_rect = moved;
      o.PositionScrollBars();
    }
  } else {
    o.m_rect = moved;
  }
  // This comes last because the host window follows the object's rectangle, which must already be
  // the new one.
  if (window && HasMovableWindow(o.m_kind) && HasWindowNow(o)) window->MoveHostWindow(o);
}

}  // namespace

void CPage::BringToFront(CPageObject* object) {
  const std::optional<size_t> at = FindNode(object);
  if (!at) return;
  // The end of the list is the front: with B brought forward, A B C D becomes A C D B and the
  // others keep their order.
  std::rotate(m_objects.begin() + static_cast<ptrdiff_t>(*at),
              m_objects.begin() + static_cast<ptrdiff_t>(*at) + 1, m_objects.end());
}

void CPage::SendToBack(CPageObject* object) {
  const std::optional<size_t> at = FindNode(object);
  if (!at) return;
  // The mirror case: with C sent back, A B C D becomes C A B D.
  std::rotate(m_objects.begin(), m_objects.begin() + static_cast<ptrdiff_t>(*at),
              m_objects.begin() + static_cast<ptrdiff_t>(*at) + 1);
}

void CPage::BringForward(CPageObject* object) {
  if (!object) return;
  VisitedGroups visited;
  StepOne(*this, *object, +1, visited);
}

void CPage::SendBackward(CPageObject* object) {
  if (!object) return;
  VisitedGroups visited;
  StepOne(*this, *object, -1, visited);
}

void CPage::MoveObject(IPageWindow* window, CPageObject* object, int x, int y, bool resample) {
  if (!object) return;
  // Each call starts with an empty set, so a group moved before can be moved again.
  VisitedGroups visited;
  MoveOne(*this, window, *object, x, y, resample, visited);
}

void CPage::DeleteObject(IPageWindow* window, CPageObject* object) {
  const std::optional<size_t> at = FindNode(object);
  if (!at) return;
  const ObjectId id = object->m_id;
  PageInteractionState& s = m_interaction;
  // Each interaction slot that holds this object's id is emptied, so none goes on naming an object
  // that is gone.
  for (ObjectId* field : {&s.focusedInputField, &s.heldParagraph, &s.shownHoverTarget,
                          &s.temporaryClickTarget1, &s.temporaryClickTarget2, &s.underMouse, &s.lastPressed})
    if (*field == id) *field = kNoObject;
  // A fading object is counted in m_fadingCount and has to leave the count with its removal.
  if (object->m_fading != 0 && m_fadingCount > 0) --m_fadingCount;
  // Timer 100 is shared by every effect and stays.
  if (window) KillOwnTimer(*window, *object);
  // The index state and the name are both taken before the erase, which changes the list and
  // destroys the object that holds the name.
  const bool indexed = NameIndexValid();
  const std::string name = object->m_name;
  m_objects.erase(m_objects.begin() + static_cast<ptrdiff_t>(*at));
  if (indexed)
    IndexName(name, -1);
  else
    m_nameIndexSize = SIZE_MAX;
}

bool CPage::OnImageHScroll(IPageWindow* window, const IScrollBarWindow* bar, int code) {
  // Without this test a null bar would match the first object that has no scroll bar, since its
  // slot is null too.
  if (!bar) return false;
  for (const auto& object : m_objects) {
    if (object->m_imageView.hScrollBar.get() != bar) continue;
    // The bar's owner ends the search even when it did not scroll; only a real scroll asks for a
    // redraw.
    if (object->OnImageHScroll(code) && window) window->InvalidateRect(object->m_rect);
    return true;
  }
  return false;
}

bool CPage::OnImageVScroll(IPageWindow* window, const IScrollBarWindow* bar, int code) {
  if (!bar) return false;
  for (const auto& object : m_objects) {
    if (object->m_imageView.vScrollBar.get() != bar) continue;
    if (object->OnImageVScroll(code) && window) window->InvalidateRect(object->m_rect);
    return true;
  }
  return false;
}

}  // namespace kov
