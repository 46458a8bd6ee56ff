// The main window's own script and page hooks: runs, stop flags, run depth and object
// lookup go to the main window's executor, page entry, enter scripts and transitions to
// its page switching. What belongs to the page run time and the media keeps the defaults
// until those parts fill it in.
#pragma once
#include "player/app/main_window_hooks.h"

namespace kov {

class PlayerScriptHooks : public IMainWindowHooks {
 public:
  explicit PlayerScriptHooks(CPlayerDlg* dlg = nullptr) : m_dlg(dlg) {}
  void Attach(CPlayerDlg* dlg) { m_dlg = dlg; }

  void RunScript(CScript& script) override;
  void StopScripts() override;
  bool IsStopScriptSet() const override;
  void ClearStopScript() override;
  int RunDepth() const override;
  CPageObject* FindObjectByName(CPageManager& document, std::string_view reference) override;
  void OnPageEntered() override;
  int RunPageEnterScript(int delayMs) override;
  void BeginTransition() override;
  bool RunTransition() override;
  bool IsTransitionRunning() const override;

 protected:
  CPlayerDlg* m_dlg;
};

}  // namespace kov
