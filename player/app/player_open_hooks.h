// The project-open hooks of the running player: the single-instance mutex is the lock of
// the stand-in, the page and script timers are the main window's, OK is its OK handling;
// what belongs to the script engine (the wait-stop flag, installed fonts) goes on to the
// engine's hooks when there are any.
#pragma once
#include <QString>
#include <memory>

#include "platform/qt/services/single_instance.h"
#include "player/app/project_open_hooks.h"

namespace kov {

class CPlayerDlg;

class PlayerOpenHooks : public IProjectOpenHooks {
 public:
  // `instanceFolder`: where the lock lives (empty: the user's runtime folder).
  explicit PlayerOpenHooks(IProjectOpenHooks* scripts = nullptr, QString instanceFolder = {})
      : m_scripts(scripts), m_instanceFolder(std::move(instanceFolder)) {}

  void Attach(CPlayerDlg* dlg) { m_dlg = dlg; }

  void RaiseWaitStop() override;
  void KillPageAndScriptTimers() override;
  void RemoveInstalledFonts() override;
  void RunOkHandling() override;
  bool CreateInstanceMutex(const std::string& name) override;

  // The lock made by the last CreateInstanceMutex, or null.
  SingleInstance* Instance() const { return m_instance.get(); }

 private:
  IProjectOpenHooks* m_scripts;
  QString m_instanceFolder;
  CPlayerDlg* m_dlg = nullptr;
  std::unique_ptr<SingleInstance> m_instance;
};

}  // namespace kov
