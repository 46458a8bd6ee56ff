/*
 * Passes the steps of opening a project on to the main window or the script engine's hooks, and
 * skips them when that receiver is absent.
 */
#include "player/app/player_open_hooks.h"

#include "player/app/player_dlg.h"

namespace kov {

void PlayerOpenHooks::RaiseWaitStop() {
  if (m_scripts) m_scripts->RaiseWaitStop();
}

void PlayerOpenHooks::KillPageAndScriptTimers() {
  if (m_dlg) m_dlg->KillPageAndScriptTimers();
  if (m_scripts) m_scripts->KillPageAndScriptTimers();
}

void PlayerOpenHooks::RemoveInstalledFonts() {
  if (m_scripts) m_scripts->RemoveInstalledFonts();
}

void PlayerOpenHooks::RunOkHandling() {
  if (m_dlg) m_dlg->OnOK();
}

bool PlayerOpenHooks::CreateInstanceMutex(const std::string& name) {
  // The lock object is kept while the name leads to the same lock path, so a repeated call asks
  // the same object again.
  if (!m_instance || m_instance->LockPath() != SingleInstance(name, m_instanceFolder).LockPath()) {
    m_instance = std::make_unique<SingleInstance>(name, m_instanceFolder);
  }
  return m_instance->CreateLock() == SingleInstance::LockResult::Existed;
}

}  // namespace kov
