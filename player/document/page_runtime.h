// What the document asks of the pages' run time when it moves between pages: entering
// and leaving a page (windows, timers, media, fades), the page's scaled background bitmap,
// the mouse state and the plug-in hosts. The page run-time, painting and plug-in modules
// implement it; without one the document only moves its current page.
#pragma once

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

// The project's panorama viewer, which page activation makes and the document owns.
class IPanoramaView {
 public:
  virtual ~IPanoramaView() = default;
};

}  // namespace kov
