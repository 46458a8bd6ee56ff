// The main window's own script and page hooks: runs, stop flags, run depth and object
// lookup go to the main window's executor, page entry, enter scripts and transitions to
// its page switching, showing, hiding, deleting, page ticks and effect steps to the page
// run time over the main window. What belongs to the media keeps the defaults until those
// parts fill it in.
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
  void ShowObject(CPage& page, CPageObject& object) override;
  void HideObject(CPage& page, CPageObject& object) override;
  void DeleteObject(CPage& page, CPageObject& object) override;
  void PageOnTimer(CPage& page, int id, bool& handled) override;
  bool StepEffects(CPage& page, Rect& region) override;

 protected:
  CPlayerDlg* m_dlg;
};

}  // namespace kov
