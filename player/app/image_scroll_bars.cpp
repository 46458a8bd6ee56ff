/*
 * Gives a scrolled picture its Qt bars and turns the user's actions on them into scroll codes for
 * a router. UpdateScrollBars computes the scroll information, makes the bars and hands them to the
 * picture's view, while a shared registry maps ids to live bars without owning them. An action
 * goes to the router first, which may move the view through SetPosition or destroy the bar; the
 * slider is then set to the stored position. Visibility joins two separate reasons, the object's
 * own state and being covered.
 */
#include "player/app/image_scroll_bars.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/qt/system_metrics.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

int VerticalBarWidth() {
  return GetSystemMetrics(SM_CXVSCROLL);
}
int HorizontalBarHeight() {
  return GetSystemMetrics(SM_CYHSCROLL);
}

}  // namespace

ImageScrollBarWindow::ImageScrollBarWindow(QWidget* parent, bool vertical, int id, const ScrollInfo& info,
                                           std::weak_ptr<ScrollBarRegistry> registry)
    : m_bar(new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent)),
      m_vertical(vertical),
      m_id(id),
      m_info(info),
      m_registry(std::move(registry)) {
  // Win32 lets a position run to max - page + 1, whereas Qt's maximum is the last position itself.
  // For min -200, max 299 and page 300 the Qt range is -200 to 0.
  const int64_t qtMax = int64_t{info.max} - info.page + 1;
  m_bar->setRange(info.min, static_cast<int>(std::clamp<int64_t>(qtMax, info.min, INT32_MAX)));
  m_bar->setPageStep(std::max(info.page, 0));
  m_bar->setSingleStep(1);
  m_bar->setValue(info.position);
  // SIF_DISABLENOSCROLL: a bar with nothing to scroll stays, disabled.
  m_bar->setEnabled(qtMax > info.min);
  m_bar->setFocusPolicy(Qt::NoFocus);
  // Listens to actions, not value changes, so that SetPosition's setValue does not come back as a
  // scroll code.
  QObject::connect(m_bar.data(), &QAbstractSlider::actionTriggered, m_bar.data(),
                   [this](int action) { OnAction(action); });
  // The registry holds a bare pointer, which the destructor must take out again.
  if (auto registry = m_registry.lock()) (*registry)[id] = this;
}

ImageScrollBarWindow::~ImageScrollBarWindow() {
  if (auto registry = m_registry.lock()) registry->erase(m_id);
  // Null when the parent widget has already destroyed the bar with its other children.
  if (m_bar) {
    // The bar may be destroyed from inside its own signal.
    m_bar->hide();
    // The connected lambda holds this object's address, so it is cut off now; the Qt bar itself
    // lives on until the event loop deletes it.
    m_bar->disconnect();
    m_bar->deleteLater();
  }
}

int ImageScrollBarWindow::NonClientWidth() const {
  return m_vertical ? VerticalBarWidth() : 0;
}

int ImageScrollBarWindow::NonClientHeight() const {
  return m_vertical ? 0 : HorizontalBarHeight();
}

// During a drag this is the place the user has reached, which Qt sets before it signals the
// action, so the router can read it here.
int ImageScrollBarWindow::TrackPosition() const {
  return m_bar ? m_bar->sliderPosition() : m_info.position;
}

void ImageScrollBarWindow::SetPosition(int position) {
  // Kept apart from the Qt bar because OnAction puts the slider back to this value.
  m_info.position = position;
  if (m_bar) m_bar->setValue(position);
}

void ImageScrollBarWindow::SetVisible(bool visible) {
  m_shown = visible;
  ApplyVisibility();
}

void ImageScrollBarWindow::ApplyVisibility() {
  if (m_bar) m_bar->setVisible(m_shown && !m_clippedAway);
}

void ImageScrollBarWindow::PlaceBeside(const Rect& r) {
  if (!m_bar) return;
  if (m_vertical)
    m_bar->setGeometry(r.right, r.top, VerticalBarWidth(), std::max(r.Height(), 0));
  else
    m_bar->setGeometry(r.left, r.bottom, std::max(r.Width(), 0), HorizontalBarHeight());
}

void ImageScrollBarWindow::ClipToUncovered(const Region* covering) {
  if (!m_bar) return;
  // Works in the bar's own coordinates, so the covering region is shifted by the bar's position:
  // with the bar at x 300, a cover starting at x 310 begins at 10.
  QRegion visible(QRect(QPoint(0, 0), m_bar->size()));
  if (covering) visible -= covering->ToQRegion().translated(-m_bar->pos());
  const bool whole = visible == QRegion(QRect(QPoint(0, 0), m_bar->size()));
  // A Qt mask cannot be empty: a bar covered whole is hidden instead.
  m_clippedAway = visible.isEmpty();
  // An empty region stands for no mask, both for a bar in full view and for one that is hidden
  // whole.
  const QRegion mask = whole || m_clippedAway ? QRegion() : visible;
  // The mask is set only when it differs from the last one, which spares Qt needless work.
  if (mask != m_mask) {
    m_mask = mask;
    if (mask.isEmpty())
      m_bar->clearMask();
    else
      m_bar->setMask(mask);
  }
  ApplyVisibility();
}

int ImageScrollBarWindow::ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return kSbLineRight;
    case QAbstractSlider::SliderSingleStepSub:
      return kSbLineLeft;
    case QAbstractSlider::SliderPageStepAdd:
      return kSbPageRight;
    case QAbstractSlider::SliderPageStepSub:
      return kSbPageLeft;
    case QAbstractSlider::SliderToMinimum:
      return kSbLeft;
    case QAbstractSlider::SliderToMaximum:
      return kSbRight;
    case QAbstractSlider::SliderMove:
      return kSbThumbTrack;
    default:
      return -1;
  }
}

void ImageScrollBarWindow::OnAction(int action) {
  const int code = ScrollCode(action);
  // The router may destroy this object, so what is needed afterwards is held in locals: a guarded
  // pointer to the bar, the id and a strong hold on the registry.
  QPointer<QScrollBar> bar = m_bar;
  const int id = m_id;
  auto registry = m_registry.lock();
  if (code >= 0 && m_router) {
    // Called through a copy, since the member would be destroyed in the middle of its own call if
    // the bar goes.
    const std::function<void(int, bool, int)> router = m_router;
    router(id, m_vertical, code);
  }
  // The routing may have destroyed this bar; only a bar still registered is touched.
  if (!bar || !registry || registry->find(id) == registry->end()) return;
  // The value the slider is about to take is the view's, not the one Qt computed.
  bar->setSliderPosition(m_info.position);
}

ImageScrollBars::ImageScrollBars(QWidget* parent, std::function<void(int, bool, int)> router)
    : m_parent(parent), m_router(std::move(router)) {}

ImageScrollBars::~ImageScrollBars() = default;

// A picture of 500 in a side of 300 gives min -200, max 299 and page 300; origin 0 is position
// -200 and origin -200 is position 0, so the position runs against the origin. A picture of 200 in
// the same side gives min 0 and page 200, and the origin is the position, from 0 to 100.
ScrollInfo ImageScrollBars::InfoFor(int shown, int rectSide, int origin) {
  ScrollInfo info;
  info.page = std::min(rectSide, shown);
  info.max = rectSide - 1;
  if (shown > rectSide) {
    info.min = rectSide - shown;
    info.position = static_cast<int>(int64_t{rectSide} - shown - origin);
  } else {
    info.min = 0;
    info.position = origin;
  }
  return info;
}

void ImageScrollBars::UpdateScrollBars(CPageObject& object) {
  if (!m_parent) return;
  const Size shown = object.GetDisplayedImageSize();
  const Rect& r = object.m_rect;
  const Point origin = object.m_imageView.origin;
  auto make = [&](bool vertical, int shownSide, int rectSide, int originSide) {
    // Each bar takes a fresh id, so the old bar's removal from the registry cannot take out its
    // replacement, and a late code for the old id finds no bar.
    auto bar = std::make_unique<ImageScrollBarWindow>(m_parent, vertical, m_nextId++,
                                                      InfoFor(shownSide, rectSide, originSide), m_registry);
    bar->SetRouter(m_router);
    bar->PlaceBeside(r);
    // The hidden state is a number, and the bar shows only while it is 0.
    bar->SetVisible(object.m_hidden == 0);
    return bar;
  };
  if (shown.cx != r.Width()) object.m_imageView.hScrollBar = make(false, shown.cx, r.Width(), origin.x);
  if (shown.cy != r.Height()) object.m_imageView.vScrollBar = make(true, shown.cy, r.Height(), origin.y);
}

// Looking the id up again, instead of keeping a pointer, is what lets a caller notice that the bar
// has gone.
ImageScrollBarWindow* ImageScrollBars::Find(int id) const {
  const auto it = m_registry->find(id);
  return it == m_registry->end() ? nullptr : it->second;
}

}  // namespace kov
