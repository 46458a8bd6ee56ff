// The child window through which a windowed object (external program, web browser, Flash
// movie, list box) shows on the page. Each kind's host derives from this base: the base
// owns the window (a child of the page view at the object's placed rectangle), applies
// the painter's clip region to it and frees it; the kind puts its control inside it or
// adopts a widget of its own as the window.
//
// The window is reached only through a guarded pointer: the page view may take its
// children down first (the main window closing), after which every operation here does
// nothing. Hosts that call out (to the main window, to scripts) must check `IsLive` and
// their object again afterwards, since a page change may free the host meanwhile.
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/base/rect.h"
#include "platform/qt/widget_region.h"
#include "player/pages/draw/windowed_host.h"

namespace kov {

class CWindowedHostBase : public IWindowedHost {
 public:
  CWindowedHostBase() = default;
  ~CWindowedHostBase() override;
  CWindowedHostBase(const CWindowedHostBase&) = delete;
  CWindowedHostBase& operator=(const CWindowedHostBase&) = delete;

  // Makes the plain host window, a child of `parent` at `placed` (parent coordinates),
  // hidden until `ShowHostWindow`. None when there is no parent. A second call returns
  // the window made first.
  QWidget* CreateHostWindow(QWidget* parent, const Rect& placed);
  // Takes `window` (already a child of the page view) as the host window instead.
  void AdoptHostWindow(QWidget* window);
  QWidget* HostWindow() const { return m_window.data(); }
  bool IsLive() const { return !m_window.isNull(); }

  // The object's hidden flag: the window shows only while wanted and not clipped away.
  void ShowHostWindow(bool show);
  bool IsHostWindowWanted() const { return m_region && m_region->IsWanted(); }
  // Follows the object's placed rectangle; the clip region is the painter's to renew.
  void PlaceHostWindow(const Rect& placed);

  // The painter's clip: applied only when it differs from the window's; an empty region
  // hides the window. No window: nothing applied, false.
  bool ApplyRegion(const Region& region, int left, int top, bool redraw) override;

  // Hides the window, forgets it and deletes it once control returns to the event loop,
  // so that a host freed from inside one of its own callbacks is not deleted under it.
  void FreeHostWindow();

 private:
  QPointer<QWidget> m_window;
  std::unique_ptr<WidgetRegion> m_region;
};

}  // namespace kov
