// The scroll bars of pictures in scroll mode: one QScrollBar child of the main window per
// bar, 16 pixels thick (the classic metrics), lying just below or just right of the
// picture's rectangle so that the layouts keep their geometry. The bars carry the
// Win32 scroll information (minimum, maximum, page, position) and map it onto the Qt
// bar; what the user does with a bar becomes a scroll code that goes to the main
// window's scroll routing with the bar's id. A bar's value changes only through the
// picture's view origin.
#pragma once
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <map>
#include <memory>

#include "platform/qt/region.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/image_scroll_bar_host.h"
#include "player/pages/object_companions.h"

class QWidget;

namespace kov {

class ImageScrollBarWindow;

// The win32 scroll information of one bar.
struct ScrollInfo {
  int min = 0;
  int max = 0;
  int page = 0;
  int position = 0;
};

// The bars that exist, by id; the bars outlive neither it nor their ids.
using ScrollBarRegistry = std::map<int, ImageScrollBarWindow*>;

class ImageScrollBarWindow : public IScrollBarWindow, public IClippedScrollBar {
 public:
  ImageScrollBarWindow(QWidget* parent, bool vertical, int id, const ScrollInfo& info,
                       std::weak_ptr<ScrollBarRegistry> registry);
  ~ImageScrollBarWindow() override;

  int NonClientWidth() const override;
  int NonClientHeight() const override;
  int RangeMin() const override { return m_info.min; }
  int RangeMax() const override { return m_info.max; }
  int PageSize() const override { return m_info.page; }
  int TrackPosition() const override;
  void SetPosition(int position) override;
  void SetVisible(bool visible) override;
  void PlaceBeside(const Rect& objectRect) override;
  void ClipToUncovered(const Region* covering) override;

  int Id() const { return m_id; }
  bool Vertical() const { return m_vertical; }
  QScrollBar* Widget() const { return m_bar.data(); }
  // The scroll code of a Qt slider action; -1 for none.
  static int ScrollCode(int action);
  // Routing of the bar's scroll codes: (bar id, vertical, code).
  void SetRouter(std::function<void(int, bool, int)> router) { m_router = std::move(router); }

 private:
  void OnAction(int action);
  void ApplyVisibility();

  QPointer<QScrollBar> m_bar;
  bool m_vertical;
  int m_id;
  ScrollInfo m_info;
  std::weak_ptr<ScrollBarRegistry> m_registry;
  std::function<void(int, bool, int)> m_router;
  bool m_shown = true;
  bool m_clippedAway = false;
  QRegion m_mask;  // empty: none set
};

// The main window's side of the bars (IImageScrollBarHost).
class ImageScrollBars : public IImageScrollBarHost {
 public:
  // `router` gets every scroll code: (bar id, vertical, code).
  ImageScrollBars(QWidget* parent, std::function<void(int, bool, int)> router);
  ~ImageScrollBars() override;

  void UpdateScrollBars(CPageObject& object) override;
  // The bar of that id, or none when it has gone.
  ImageScrollBarWindow* Find(int id) const;

  // The scroll information a picture of `shown` pixels in `rectSide` with its view at
  // `origin` gives its bar (none needed when they are equal).
  static ScrollInfo InfoFor(int shown, int rectSide, int origin);

 private:
  QWidget* m_parent;
  std::function<void(int, bool, int)> m_router;
  std::shared_ptr<ScrollBarRegistry> m_registry = std::make_shared<ScrollBarRegistry>();
  int m_nextId = 1;
};

}  // namespace kov
