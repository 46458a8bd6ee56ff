/*
 * Passes show, close and move requests for a page object to the host in the slot that its kind
 * selects. A filled slot is the only sign that a host exists: Show makes one through the
 * registered operations when the slot is empty, and otherwise just changes its visibility.
 */
#include "media/windowed/windowed_objects.h"

#include "media/windowed/host_window.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// Frees the object's host for the windowed kinds; video windows are not freed here.
void ClearHostSlot(CPageObject& o) {
  switch (o.m_kind) {
    case ObjectKind::EXTERNALAPP:
      o.m_programWindow.reset();
      break;
    case ObjectKind::WEBBROWSER:
      o.m_browserHost.reset();
      break;
    case ObjectKind::FLASH:
      o.m_flashHost.reset();
      break;
    case ObjectKind::LISTBOX:
      o.m_listWindow.reset();
      break;
    default:
      break;
  }
}

}  // namespace

Rect PlacedRect(const CPageObject& object) {
  Rect placed = object.m_rect;
  // Shifts a copy, so m_rect stays as it was: a left edge of 10 with an x offset of 5 is placed at
  // 15.
  OffsetRect(placed, object.m_drawOffset.x, object.m_drawOffset.y);
  return placed;
}

IObjectCompanion* HostCompanionOf(CPageObject& o) {
  switch (o.m_kind) {
    case ObjectKind::EXTERNALAPP:
      return o.m_programWindow.get();
    case ObjectKind::WEBBROWSER:
      return o.m_browserHost.get();
    case ObjectKind::FLASH:
      return o.m_flashHost.get();
    case ObjectKind::LISTBOX:
      return o.m_listWindow.get();
    case ObjectKind::VIDEO:
      return o.m_videoWindow.get();
    default:
      return nullptr;
  }
}

CWindowedHostBase* WindowedHostOf(CPageObject& object) {
  // Null for an empty slot and also for a companion not derived from CWindowedHostBase, so callers
  // must test the result.
  return dynamic_cast<CWindowedHostBase*>(HostCompanionOf(object));
}

void CWindowedObjects::SetKind(ObjectKind kind, std::unique_ptr<IWindowedKind> operations) {
  m_kinds[kind] = std::move(operations);
}

void CWindowedObjects::Show(CPageObject& object) {
  if (HostCompanionOf(object)) {
    if (CWindowedHostBase* host = WindowedHostOf(object)) host->ShowHostWindow(object.m_hidden == 0);
    return;
  }
  // An object that starts hidden gets no host until a later Show finds it visible.
  if (object.m_hidden != 0 || !m_parent) return;
  const auto kind = m_kinds.find(object.m_kind);
  if (kind != m_kinds.end()) kind->second->Make(object, *m_parent);
}

void CWindowedObjects::Close(CPageObject& object) {
  if (!HostCompanionOf(object)) return;
  if (CWindowedHostBase* host = WindowedHostOf(object)) host->ShowHostWindow(false);
  const auto kind = m_kinds.find(object.m_kind);
  // Without registered operations the slot is emptied at once. A kind whose Leave returns false
  // keeps its host, hidden, and the next Show uses it again.
  if (kind == m_kinds.end() || kind->second->Leave(object)) ClearHostSlot(object);
}

void CWindowedObjects::Move(CPageObject& object) {
  if (CWindowedHostBase* host = WindowedHostOf(object)) host->PlaceHostWindow(PlacedRect(object));
}

}  // namespace kov
