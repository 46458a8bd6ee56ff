// The script executor: the run entry that limits nesting, the walk over a script's
// records with If/Else/End levels, For loops, Return and Break, the dirty rectangle each
// run collects, and the state every run shares (nesting depth, stop-script, wait-stop,
// break and script-running flags, the current script). One instance lives in the main
// window as long as the player; everything runs on the user-interface thread.
#pragma once
#include <cstdint>
#include <string>

#include "platform/base/wait_service.h"
#include "script/script_dispatch.h"
#include "script/script_host.h"

namespace kov {

class CScript;
class CScriptCommand;

class CScriptExecutor {
 public:
  // Runs in progress at once, the outermost included, stay below this.
  static constexpr int kMaxDepth = 50;
  // Open If levels of one run.
  static constexpr int kMaxIfLevels = 50;

  explicit CScriptExecutor(IScriptHost& host);
  CScriptExecutor(const CScriptExecutor&) = delete;
  CScriptExecutor& operator=(const CScriptExecutor&) = delete;

  // CPlayerDlg::RunScript: the one entry for every run. Refuses a run that would be the
  // 50th in progress ("Recursion in Script reached 50 levels.", result 0); the outermost
  // run clears the break flag when it returns. Callers set the owner name first.
  int RunScript(CScript& script);

  // CPlayerDlg::ExecuteScript: 1 when the script ran to its end (or was left by Break), 0
  // when it did not run or ended early. Called only through RunScript.
  int ExecuteScript(CScript& script);

  // The handlers of the table commands. Return and Break are registered from the start.
  ScriptDispatchTable& Commands() { return m_commands; }

  // --- shared state ---
  int Depth() const { return m_depth; }
  // CPlayerDlg::StopScripts: waiting commands end (wait-stop), the current script is
  // cleared and no run starts or goes on (stop-script).
  void StopScripts();
  bool IsStopScriptSet() const { return m_stopScript; }
  void SetStopScript() { m_stopScript = true; }
  void ClearStopScript() { m_stopScript = false; }
  bool IsWaitStopSet() const { return m_waitStop; }
  void RaiseWaitStop() { m_waitStop = true; }
  bool IsBreakSet() const { return m_break; }
  void RaiseBreak() { m_break = true; }
  bool IsScriptRunning() const { return m_scriptRunning; }
  void ClearScriptRunning() { m_scriptRunning = false; }

  // The script most recently started, as its owner name: a copy taken when the run
  // started, so it stays readable after a temporary script has been deleted.
  bool HasCurrentScript() const { return m_hasCurrentScript; }
  const std::string& CurrentScriptOwnerName() const { return m_currentOwnerName; }
  // Whether `script` is the current one; the reference is only compared, never followed.
  bool IsCurrentScript(const CScript* script) const {
    return m_hasCurrentScript && m_currentScript == script;
  }

  // CPlayerDlg::PumpMessages over a wait service: clears the wait-stop flag, handles the
  // pending events, and gives false when a quit or close was asked for (which also raises
  // the stop-script flag, so every run in progress ends) or when the wait-stop flag was
  // raised meanwhile.
  bool PumpMessages(IWaitService& wait);
  // The same, sleeping on the event loop until `deadline`; ends early with false on the
  // same conditions, true once the deadline has passed.
  bool PumpMessagesUntil(IWaitService& wait, IWaitService::Clock::time_point deadline);

  IScriptHost& Host() { return m_host; }

 private:
  struct Run;
  enum class Flow { kNext, kLeave };

  void SetCurrentScript(const CScript& script);
  void Skip(const CScriptCommand& record, Run& run);
  Flow Execute(const CScriptCommand& record, Run& run, int& result);
  Flow ExecuteFor(const CScriptCommand& record, Run& run, int& result);
  int EndOfList(Run& run);
  void ShowEvaluatorError();
  void ShowIfLevelsReached();

  IScriptHost& m_host;
  ScriptDispatchTable m_commands;

  int m_depth = 0;
  bool m_stopScript = false;
  bool m_waitStop = false;
  bool m_break = false;
  bool m_scriptRunning = false;
  bool m_showingRecursionBox = false;
  bool m_hasCurrentScript = false;
  const CScript* m_currentScript = nullptr;
  std::string m_currentOwnerName;
};

}  // namespace kov
