// The main window as the script executor reaches it. The executor walks records and keeps
// the run state; everything that touches pages, objects, the screen or the event loop
// goes through this interface, which the player's main window implements (tests hand in
// a fake). Pages and objects are only named here: the executor passes them on to the
// command handlers and never looks inside them.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

class CExprEvaluator;
class CPage;
class CPageObject;
class IDialogService;

class IScriptHost {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~IScriptHost() = default;

  // Preconditions of every run: no run starts once the main window is gone or while no
  // page is current.
  virtual bool HasWindow() const = 0;
  virtual bool HasCurrentPage() const = 0;

  // The text, or the value of the string variable it names (a "$" after its first
  // character, the name trimmed).
  virtual std::string ExpandVariableName(std::string_view text) = 0;
  // The page a reference names before its first "::" ("Master Page", "Master Layer" and
  // their "000" forms included); null when none. Called only for references that hold
  // "::" after their first character.
  virtual CPage* FindPage(std::string_view reference) = 0;
  // The object a reference names; with `evaluateIndex` an index in square brackets is
  // evaluated and the variable step applied, without it (MatrixSet, MatrixGet) the object
  // is found by the name before "[". Null when none.
  virtual CPageObject* FindObjectByName(std::string_view reference, bool evaluateIndex) = 0;

  // Invalidates part of the main window's client area, or all of it.
  virtual void InvalidateRect(const Rect& rect, bool erase) = 0;
  virtual void InvalidateClient(bool erase) = 0;

  // CPlayerDlg::PumpMessages: handles pending events; false when the waiting script must
  // end (the wait-stop flag was raised meanwhile, or a quit or close was asked for). The
  // main window implements it with CScriptExecutor::PumpMessages over its wait service.
  virtual bool PumpMessages() = 0;
  // The same, sleeping on the event loop until `deadline` (or an early end); for the
  // commands that wait a given time.
  virtual bool PumpMessagesUntil(Clock::time_point deadline) = 0;

  // CPlayerDlg::OnOK: stops the scripts and closes the player (as the Exit command).
  virtual void OnOK() = 0;

  virtual IDialogService& Dialogs() = 0;
  // The player's one evaluator and variable store.
  virtual CExprEvaluator& Evaluator() = 0;

  // The outermost run has returned (run depth back at 0): what waited for no script to
  // run (deferred deletions, a requested close) may happen now.
  virtual void OnOutermostRunEnded() {}
};

}  // namespace kov
