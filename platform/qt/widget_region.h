// The clip region of a host window made of a Qt widget: the widget's mask follows the
// region the painter computes and is set only when that region changes, so unchanged
// windows do not flicker. A Qt mask cannot be empty (an empty one removes the mask), so
// while the region is empty the widget is hidden instead. Whether the widget is wanted on
// screen at all (its object shown) is kept apart, so that clipping never shows a window
// its object hid.
#pragma once
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>

#include "platform/qt/region.h"

namespace kov {

class WidgetRegion {
 public:
  explicit WidgetRegion(QWidget* widget) : m_widget(widget) {}

  // True when the region was applied or was the widget's already; false without a widget.
  bool Apply(const Region& region, bool redraw = true);
  // The object shows or hides its window.
  void SetWanted(bool wanted);
  bool IsWanted() const { return m_wanted; }
  // The region last applied; none before the first.
  const std::optional<QRegion>& Current() const { return m_current; }

 private:
  void UpdateVisibility();

  QPointer<QWidget> m_widget;
  std::optional<QRegion> m_current;
  bool m_wanted = true;
};

}  // namespace kov
