// How the painter reaches the child windows that show some objects (video, external
// program, web browser, Flash, list box) and the scroll bars of pictures. The windows
// themselves belong to the media and page run-time modules; each host companion also
// implements the interfaces here, and the painter finds them with dynamic_cast.
#pragma once
#include <optional>

#include "platform/base/rect.h"
#include "platform/qt/region.h"

namespace kov {

class Dc;

// Stands for the host windows CVideoWnd, CExternalAppWnd, CWebBrowserHost, CFlashHost and
// CListBoxOb as the painter clips them.
class IWindowedHost {
 public:
  virtual ~IWindowedHost() = default;
  // `region` is the visible part in the window's own coordinates; `left` and `top` are
  // the object's (no host needs them). An empty region means nothing of the window is to
  // be seen: the host hides the window, since a Qt mask cannot be empty. True when the
  // region was applied or was the window's already.
  virtual bool ApplyRegion(const Region& region, int left, int top, bool redraw) = 0;
};

// Stands for CVideoWnd: what the painter reads of a video window.
class IVideoWindowView {
 public:
  virtual ~IVideoWindowView() = default;
  // 4 created with nothing loaded, 5 opened, 6 closed; other values while a video shows.
  virtual int State() const = 0;
  virtual bool HasGraph() const = 0;
  // The current video size: native after a load, scaled after a scale command.
  virtual Size CurrentSize() const = 0;
  // The window's shape, in its own coordinates; none for a rectangular window.
  virtual std::optional<Region> ShapeRegion() const = 0;
};

// Stands for a platform scroll-bar control: a picture's scroll-bar window as the painter
// clips it.
class IClippedScrollBar {
 public:
  virtual ~IClippedScrollBar() = default;
  // Shows only the bar, less `covering` (page coordinates; none: nothing covers it).
  virtual void ClipToUncovered(const Region* covering) = 0;
};

// Stands for CPluginHost: what painting needs of a plug-in host.
class IPluginDrawing {
 public:
  virtual ~IPluginDrawing() = default;
  virtual bool IsLoaded() const = 0;
  virtual void Draw(Dc& dc, int x, int y, int width, int height) = 0;
};

}  // namespace kov
