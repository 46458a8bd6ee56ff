// The show operations of the windowed objects (external program, web browser, Flash
// movie, list box) for one main window: make a host at the first show of a visible
// object, afterwards only show or hide its window by the object's hidden flag, and free it
// at page leave as the kind decides. What a kind makes and how it closes is the kind's
// own (`IWindowedKind`, registered by the module that builds that host); a kind nobody
// registered makes nothing.
#pragma once
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/base/rect.h"
#include "player/pages/object_kind.h"

namespace kov {

class CPageObject;
class CWindowedHostBase;
class IObjectCompanion;

// The object's rectangle moved by its draw offset: where its host window lies in the page
// view.
Rect PlacedRect(const CPageObject& object);

// The object's host, when it has one built on the common base.
CWindowedHostBase* WindowedHostOf(CPageObject& object);
// The companion in the object's host slot (video included), whatever it is built on.
IObjectCompanion* HostCompanionOf(CPageObject& object);

class IWindowedKind {
 public:
  virtual ~IWindowedKind() = default;
  // The object is visible and has no host: makes one into the object's slot for its kind
  // and sets it up, as a child of `parent`. A kind may decline (nothing to show yet).
  virtual void Make(CPageObject& object, QWidget& parent) = 0;
  // Page leave, the host's window already hidden: closes what the host shows. True when
  // the host is to be freed now; false keeps it, hidden, for the next entry.
  virtual bool Leave(CPageObject& /*object*/) { return true; }
};

class CWindowedObjects {
 public:
  explicit CWindowedObjects(QWidget* parent) : m_parent(parent) {}

  void SetKind(ObjectKind kind, std::unique_ptr<IWindowedKind> operations);

  // Show with show = 1: shows or hides an existing host, else makes one for a visible
  // object.
  void Show(CPageObject& object);
  // Show with show = 0 (page leave).
  void Close(CPageObject& object);
  // The object moved or was resized.
  void Move(CPageObject& object);

 private:
  QPointer<QWidget> m_parent;
  std::map<ObjectKind, std::unique_ptr<IWindowedKind>> m_kinds;
};

}  // namespace kov
