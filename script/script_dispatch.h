// The contract between the executor and the script commands: a table from command id to
// handler. The executor keeps the control flow (assignment, If, Else, End, For, Next) to
// itself; every other record reaches either the handler registered for its id or the one
// default slot (ids without a handler, the comment records 105 to 107, the remark 200 and
// any id outside the command table). The default slot does nothing until one is set.
//
// How a handler is called
// - Only for a record that executes (records skipped by If/Else never reach a handler).
// - Before the call the executor has prepared the target: the record's target text
//   expanded (ExpandVariableName), the target page (only when that text holds "::" after
//   its first character and the page exists) and the target object (FindObjectByName with
//   the index evaluated; MatrixSet and MatrixGet get it unevaluated). Either may be null.
// - `record` stays alive until the run ends, even when the handler replaces the records
//   of the script being run (SetObjectParam, ParseText, RemoveAll): the run keeps the list
//   it walks and, after the handler returns, ends as at the end of its list.
// - The handler's argument texts are the record's `m_target` and `m_argument`; lists are
//   taken apart with SplitArguments into fresh texts on every call.
// - Rectangles the command touched are added to `dirty` with UnionRect. The executor
//   invalidates them once, enlarged by 1, when the run reaches its end; a command that must
//   repaint now (Refresh, MoveTo) invalidates through the host itself.
// - A handler may start runs (executor.RunScript), pump (host.PumpMessages and
//   host.PumpMessagesUntil) and show boxes (host.Dialogs()). The shared state (stop,
//   wait-stop and break flags, running flag, current script) is read and written through
//   the executor.
// - Its result says whether the run goes on, and how it ends otherwise (see below). A
//   command that fails shows its own message and returns kContinue.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageObject;
class CScript;
class CScriptCommand;
class CScriptExecutor;
class IScriptHost;

enum class ScriptCommandOutcome {
  // Go on with the next record. Break returns this after raising the break flag; the run
  // then ends at its next loop head.
  kContinue,
  // Return: the dirty rectangle is invalidated as it stands (not enlarged; nothing when
  // empty), the script-running flag is cleared, the run gives 0.
  kReturn,
  // A waiting command whose wait was ended (stop-script flag, or a pump that returned
  // false): the script-running flag is cleared, the run gives 0, nothing is invalidated.
  kInterrupted,
  // The run gives 0 and touches neither the running flag nor the dirty rectangle
  // (RunZEQ with an empty first argument; its hand-over to another project clears the
  // running flag itself before returning this).
  kEndRun,
};

struct ScriptCommandContext {
  CScriptExecutor& executor;
  IScriptHost& host;
  const CScript& script;  // the script being run (its owner name; may have been replaced)
  const CScriptCommand& record;
  const std::string& expandedTarget;
  CPage* targetPage;          // null: commands that act on a page use the current page
  CPageObject* targetObject;  // null: commands that need an object do nothing
  Rect& dirty;                // this run's dirty rectangle
};

using ScriptCommandHandler = std::function<ScriptCommandOutcome(ScriptCommandContext&)>;

class ScriptDispatchTable {
 public:
  // The highest command id of the table.
  static constexpr int32_t kMaxCommandId = 259;

  // Registers the handler of a command of the command table (ids 0 to 98 and 201 to 259);
  // false for any other id, which always reaches the default slot (or, for the control
  // flow ids, the executor). An empty handler removes the registration.
  bool Set(int32_t id, ScriptCommandHandler handler);
  void SetDefault(ScriptCommandHandler handler) { m_default = std::move(handler); }

  // The handler of an id, or the default slot; null when the slot is empty too.
  const ScriptCommandHandler* Find(int32_t id) const;

 private:
  std::array<ScriptCommandHandler, kMaxCommandId + 1> m_handlers;
  ScriptCommandHandler m_default;
};

}  // namespace kov
