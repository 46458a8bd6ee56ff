// What the main window's set-up, hand-off and shut-down ask of the parts of the player
// that run scripts and pages: the script executor (runs, stop flags, run depth, object
// lookup), page entry and transitions, and the helper windows. Every default does nothing
// (or the least that keeps the window usable), for a test that has no such part;
// PlayerScriptHooks (the player's own) fills in the script and page parts.
#pragma once
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageObject;
class CPageManager;
class CPlayerDlg;
class CScript;

class IMainWindowHooks {
 public:
  virtual ~IMainWindowHooks() = default;

  // The main window is being set up (its Qt window is made right after): the deferred
  // script queue and the variable store learn it, the off-screen input-focus window and
  // the tooltip bubble are made. The default remembers the window for the date and time
  // (status_objects.cpp); an override calls it.
  virtual void OnMainWindowCreated(CPlayerDlg& window) { m_createdWindow = &window; }
  // The thirteen date and time variables (at set-up, then on every tick of timer 600);
  // the default has the window that was set up write them.
  virtual void SetDateTimeVariables();

  // Runs a script whose owner name the caller has set.
  virtual void RunScript(CScript& /*script*/) {}
  // Ends running and waiting scripts; sets the stop-script flag.
  virtual void StopScripts() {}
  virtual bool IsStopScriptSet() const { return false; }
  virtual void ClearStopScript() {}
  // How many script runs are in progress (0 when none).
  virtual int RunDepth() const { return 0; }
  // An object reference as scripts write it; null when it names nothing. The default
  // knows the "CBK_" names (master layer, master page, then the current page) and
  // "page::object", without the index and variable steps.
  virtual CPageObject* FindObjectByName(CPageManager& document, std::string_view reference);

  // Page entry, its enter script (now, or deferred by `delayMs`; 1 when deferred), and
  // the transition from the page being left.
  virtual void OnPageEntered() {}
  virtual int RunPageEnterScript(int /*delayMs*/) { return 0; }
  virtual void BeginTransition() {}
  // False when there was no transition to run (the caller then repaints everything).
  virtual bool RunTransition() { return false; }
  // While a transition runs, paints leave the window alone.
  virtual bool IsTransitionRunning() const { return false; }

  // CPage::ShowObject; the default shows the object (a group its members) without
  // touching the window's timers.
  virtual void ShowObject(CPage& page, CPageObject& object);
  // CPage::ShowObject with the hide switch; the default sets the object's hidden flag.
  virtual void HideObject(CPage& page, CPageObject& object);
  // CPage::DeleteObject; the default takes the object out of the page's list and frees it.
  virtual void DeleteObject(CPage& page, CPageObject& object);
  // CPage::OnTimer: the page's own timers (fades, the paragraph arrow, timer objects);
  // `handled` is shared by the master layer, the current page and the master page.
  virtual void PageOnTimer(CPage& /*page*/, int /*id*/, bool& /*handled*/) {}
  // CPage::StepEffects: true when an effect made a step; `region` gets what to repaint.
  virtual bool StepEffects(CPage& /*page*/, Rect& /*region*/) { return false; }
  // Timer 502: the video variables from the playing media object.
  virtual void OnVideoTimer() {}
  // The object's video stops once it is ready (after its fifth script).
  virtual void StopVideoWhenReady(CPageObject& /*object*/) {}
  // Leaving the page at shut-down: object timers killed, the page deactivated, its
  // videos stopped.
  virtual void ClosePage(CPage& /*page*/) {}

  // The next text of the deferred script queue runs.
  virtual void OnRunDeferredScript() {}

  // A main-window tick after the window and the pages have had it (the default handling;
  // not for timer 105 nor for the page timer ending the player).
  virtual void OnTimer(int /*id*/) {}

 private:
  CPlayerDlg* m_createdWindow = nullptr;
};

}  // namespace kov
