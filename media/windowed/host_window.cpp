/*
 * Holds one child widget together with the region object that decides when it shows.
 * CreateHostWindow hands its plain widget to AdoptHostWindow, which sets up both, and
 * FreeHostWindow takes both down, also from the destructor.
 */
#include "media/windowed/host_window.h"

#include "platform/qt/region.h"

namespace kov {

CWindowedHostBase::~CWindowedHostBase() {
  FreeHostWindow();
}

QWidget* CWindowedHostBase::CreateHostWindow(QWidget* parent, const Rect& placed) {
  if (m_window) return m_window;
  if (!parent) return nullptr;
  auto* window = new QWidget(parent);
  window->setAttribute(Qt::WA_NoSystemBackground);
  window->setGeometry(ToQRect(placed));
  AdoptHostWindow(window);
  return window;
}

void CWindowedHostBase::AdoptHostWindow(QWidget* window) {
  if (m_window == window) return;
  // The earlier window goes first; adopting null therefore just frees it.
  FreeHostWindow();
  m_window = window;
  if (!window) return;
  window->hide();
  m_region = std::make_unique<WidgetRegion>(window);
  m_region->SetWanted(false);
}

void CWindowedHostBase::ShowHostWindow(bool show) {
  if (m_region) m_region->SetWanted(show);
}

void CWindowedHostBase::PlaceHostWindow(const Rect& placed) {
  if (m_window) m_window->setGeometry(ToQRect(placed));
}

bool CWindowedHostBase::ApplyRegion(const Region& region, int /*left*/, int /*top*/, bool redraw) {
  return m_window && m_region && m_region->Apply(region, redraw);
}

void CWindowedHostBase::FreeHostWindow() {
  m_region.reset();
  QWidget* window = m_window.data();
  // Forgotten before it is hidden, so code that the hiding sets off already finds IsLive false.
  m_window.clear();
  if (!window) return;
  window->hide();
  window->deleteLater();
}

}  // namespace kov
