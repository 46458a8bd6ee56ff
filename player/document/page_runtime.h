// What the document asks of the pages' run time when it moves between pages: entering
// and leaving a page (windows, timers, media, fades), the page's scaled background bitmap,
// the mouse state and the plug-in hosts. The page run-time, painting and plug-in modules
// implement it; without one the document only moves its current page.
#pragma once
#include <memory>
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageObject;
class CPageManager;

class IPageRuntime {
 public:
  virtual ~IPageRuntime() = default;
  virtual void Activate(CPage& page, CPageManager& document) = 0;
  // The master page and the master layer make their child windows, once.
  virtual void ShowChildWindows(CPage& page, CPageManager& document) = 0;
  virtual void Deactivate(CPage& page) = 0;
  virtual void StopAllVideos(CPage& page) = 0;
  virtual void DeleteBackgroundBitmap(CPage& page) = 0;
  virtual void ResetMouseState(CPage& page) = 0;
  // A plug-in object gets its plug-in host.
  virtual void CreatePlugin(CPageObject& object) = 0;
};

// Stands for CPanoramaView: the project's panorama viewer, which page activation makes and
// the document owns. Letting go of it (the document's slot cleared) may happen inside the
// view's own mouse handler, when a hot-spot script switches pages; the window is then freed
// once that handler ends.
class IPanoramaView {
 public:
  virtual ~IPanoramaView() = default;
  // The page object whose script a click in the band runs ("~~" also draws the band), the
  // band's first panorama column and its width (0: no band).
  virtual void SetHotSpot(std::string_view /*name*/, int /*bandStart*/, int /*bandWidth*/) {}
  // A hidden child window of the main window covering `rect` (client coordinates); false
  // when no view of that size can be made.
  virtual bool Create(const Rect& /*rect*/) { return false; }
  // Shows the JPEG panorama at `path` (path macros already expanded), or reports why not.
  virtual void LoadImage(std::string_view /*path*/, int /*fieldOfView*/, int /*amplitude*/, int /*unused*/) {}
  virtual void Show(bool /*show*/) {}
};

// Makes panorama views for page activation; the window side supplies it, since pages and
// the document know nothing of windows.
class IPanoramaViewFactory {
 public:
  virtual ~IPanoramaViewFactory() = default;
  virtual std::unique_ptr<IPanoramaView> MakePanoramaView() = 0;
};

}  // namespace kov
