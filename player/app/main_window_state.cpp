#include "player/app/main_window_state.h"

#include "player/app/backdrop_wnd.h"
#include "player/app/cursor_table.h"
#include "player/app/page_runtime_host.h"
#include "player/app/player_window.h"

namespace kov {

MainWindowState::MainWindowState() = default;

MainWindowState::~MainWindowState() {
  // The window goes first: the backdrop is its parent. The pages' run time before it.
  pageRuntime.reset();
  window.reset();
  windowRegion.reset();
  backdrop.reset();
  if (displayModeChanged) m_displayMode->Restore();
  pendingPlacement.reset();
}

void MainWindowState::SetServices(MainWindowServices services) {
  m_services = services;
  m_hooks = services.hooks ? services.hooks : &m_defaultHooks;
  m_displayMode = services.displayMode ? services.displayMode : &m_nullDisplayMode;
  m_kiosk = services.kiosk ? services.kiosk : &m_nullKiosk;
}

}  // namespace kov
