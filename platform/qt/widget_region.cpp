/*
 * Masks a widget to a region and shows it only while it is wanted and the region is not empty.
 */
#include "platform/qt/widget_region.h"

namespace kov {

bool WidgetRegion::Apply(const Region& region, bool redraw) {
  if (!m_widget) return false;
  const QRegion& next = region.ToQRegion();
  if (m_current && *m_current == next) return true;
  m_current = next;
  // Qt takes an empty mask as no mask and would show the whole widget, so it is hidden instead.
  if (!next.isEmpty()) {
    m_widget->setMask(next);
    if (redraw) m_widget->update();
  }
  UpdateVisibility();
  return true;
}

void WidgetRegion::SetWanted(bool wanted) {
  m_wanted = wanted;
  UpdateVisibility();
}

void WidgetRegion::UpdateVisibility() {
  if (!m_widget) return;
  const bool clippedAway = m_current && m_current->isEmpty();
  m_widget->setVisible(m_wanted && !clippedAway);
}

}  // namespace kov
