/*
 * Runs a script by walking its record list with one Run of local state per call, while nesting
 * depth and the stop, break and running flags are shared by all runs. RunScript counts the depth
 * and hands over to ExecuteScript, whose loop sends each record to Execute or, inside a branch not
 * taken, to Skip. Execute handles control flow itself and passes other ids to the dispatch table.
 * A For copies its body into a temporary script and goes back through RunScript for each pass, so
 * a result of 0 there also ends the enclosing run.
 */
#include "script/script_executor.h"

#include <array>
#include <memory>
#include <string_view>

#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_command_table.h"

namespace kov {

namespace {

// The constructor does not check what Set returns, so the ids registered there must exist in the
// command table.
constexpr int32_t kReturnCommand = 31;
constexpr int32_t kMatrixSetCommand = 74;
constexpr int32_t kMatrixGetCommand = 75;
constexpr int32_t kBreakCommand = 239;

// Only these three spellings count; any other bound is evaluated as a number.
bool IsEndlessBound(std::string_view bound) {
  return bound == "infinity" || bound == "INFINITY" || bound == "Infinity";
}

// The loop variable of a For's start assignment: the text before its first "=", trimmed;
// empty when the "=" is missing or first.
std::string LoopVariable(std::string_view start) {
  const size_t equals = start.find('=');
  if (equals == std::string_view::npos || equals == 0) return {};
  return Trim(start.substr(0, equals));
}

// Keeps the executor's count of the runs walking a script, so that destroying it
// mid-run is caught.
class RunGuard {
 public:
  // Tying EndRun to the destructor keeps the count balanced on every return path of ExecuteScript.
  explicit RunGuard(const CScript& script) : m_script(script) { m_script.BeginRun(); }
  ~RunGuard() { m_script.EndRun(); }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  const CScript& m_script;
};

}  // namespace

// The range test also protects the array index; a refused id leaves the table unchanged.
bool ScriptDispatchTable::Set(int32_t id, ScriptCommandHandler handler) {
  if (!FindScriptCommandById(id) || id < 0 || id > kMaxCommandId) return false;
  m_handlers[static_cast<size_t>(id)] = std::move(handler);
  return true;
}

// The pointer aims into the table itself, so a handler must not replace its own registration while
// it is being called.
const ScriptCommandHandler* ScriptDispatchTable::Find(int32_t id) const {
  if (id >= 0 && id <= kMaxCommandId && m_handlers[static_cast<size_t>(id)]) {
    return &m_handlers[static_cast<size_t>(id)];
  }
  return m_default ? &m_default : nullptr;
}

// The state of one call of ExecuteScript.
struct CScriptExecutor::Run {
  Run(CScript& s, std::shared_ptr<const ScriptCommandList> l) : script(s), list(std::move(l)) {}

  CScript& script;
  std::shared_ptr<const ScriptCommandList> list;
  uint64_t generation = 0;
  // Index of the next record; it has already moved on while a record executes.
  size_t position = 0;
  // One entry per level: whether the records of that level execute.
  std::array<bool, kMaxIfLevels + 1> ifStack{};
  // Index into ifStack of the innermost open If; 0 means outside any If, hence the one extra
  // entry.
  int level = 0;
  // Equals ifStack[level] between records; code that changes one must change the other.
  bool active = true;
  Rect dirty;
};

CScriptExecutor::CScriptExecutor(IScriptHost& host) : m_host(host) {
  m_commands.Set(kReturnCommand, [](ScriptCommandContext&) { return ScriptCommandOutcome::kReturn; });
  m_commands.Set(kBreakCommand, [](ScriptCommandContext& c) {
    c.executor.RaiseBreak();
    return ScriptCommandOutcome::kContinue;
  });
}

void CScriptExecutor::StopScripts() {
  m_waitStop = true;
  m_hasCurrentScript = false;
  m_currentScript = nullptr;
  m_stopScript = true;
}

// Nothing puts the outer script back when a nested run returns, so this keeps naming the last one
// started.
void CScriptExecutor::SetCurrentScript(const CScript& script) {
  m_hasCurrentScript = true;
  m_currentScript = &script;
  m_currentOwnerName = script.m_ownerName;
}

// The depth is raised before the test: with 49 runs in progress the next call makes it 50 and is
// refused with 0. For a loop body that 0 ends the enclosing run as well.
int CScriptExecutor::RunScript(CScript& script) {
  ++m_depth;
  int result = 0;
  if (m_depth >= kMaxDepth) {
    // A refusal shown while another refusal's box is up stays silent: the box's own event
    // loop would otherwise let timers nest boxes without bound.
    if (!m_showingRecursionBox) {
      m_showingRecursionBox = true;
      m_host.Dialogs().ShowMessage("Recursion in Script reached 50 levels.");
      m_showingRecursionBox = false;
    }
  } else {
    result = ExecuteScript(script);
  }
  --m_depth;
  // Until this point a Break outside any For also ends the enclosing runs, each at its own loop
  // head. The host is told last, with the depth at 0 and the flag cleared, and also when
  // ExecuteScript turned the script down.
  if (m_depth == 0) {
    m_break = false;
    m_host.OnOutermostRunEnded();
  }
  return result;
}

int CScriptExecutor::ExecuteScript(CScript& script) {
  if (!m_host.HasWindow() || m_stopScript || !m_host.HasCurrentPage()) return 0;
  SetCurrentScript(script);
  Run run(script, script.GetCommandList());
  if (!run.list || run.list->empty()) return 0;
  m_scriptRunning = true;
  const RunGuard guard(script);
  run.generation = script.GetGeneration();
  run.ifStack[0] = true;

  for (;;) {
    // The end test comes before the stop test, so a stop raised by the last record still gives 1.
    // ExecuteFor therefore checks the stop flag itself after each pass.
    if (run.position >= run.list->size()) return EndOfList(run);
    if (m_stopScript) {
      m_scriptRunning = false;
      return 0;
    }
    // The 1 matters: ExecuteFor takes 0 as an order to leave the whole run, and reads the break
    // flag itself.
    if (m_break) return 1;
    // StopScripts clears this too, so a run ends here even if the stop flag has been lowered
    // since, unless another run has started meanwhile.
    if (!m_hasCurrentScript) {
      m_scriptRunning = false;
      return 0;
    }
    // Advancing first lets ExecuteFor find the body at run.position and move the position past the
    // Next.
    const CScriptCommand& record = *(*run.list)[run.position++];
    if (!run.active) {
      Skip(record, run);
    } else {
      int result = 0;
      switch (Execute(record, run, result)) {
        case Flow::kNext:
          break;
        case Flow::kLeave:
          return result;
      }
    }
    // A command gave the running script new records: the run ends as at its end and
    // never looks at the replaced ones again.
    if (script.GetGeneration() != run.generation) return EndOfList(run);
  }
}

int CScriptExecutor::EndOfList(Run& run) {
  if (run.dirty.Width() > 0) {
    InflateRect(run.dirty, 1, 1);
    m_host.InvalidateRect(run.dirty, true);
  }
  // One flag serves all runs, so a nested run lowers it too; m_depth tells whether a run is still
  // in progress.
  m_scriptRunning = false;
  return 1;
}

void CScriptExecutor::ShowEvaluatorError() {
  const CExprEvaluator& ev = m_host.Evaluator();
  if (ev.HasError()) m_host.Dialogs().ShowMessage(ev.GetErrorText() + "\n" + ev.GetErrorContext());
}

void CScriptExecutor::ShowIfLevelsReached() {
  m_host.Dialogs().ShowMessage("If .. Then reached 50 levels.");
}

// Nested Ifs are counted though their conditions are not evaluated, so that each End closes the
// right level. With a false outer If, an inner If goes to level 2; its Else is ignored because
// ifStack[1] is false, its End returns to level 1, and the outer Else then switches execution on
// because ifStack[0] is true.
void CScriptExecutor::Skip(const CScriptCommand& record, Run& run) {
  switch (record.m_commandId) {
    case SCRIPT_IF:
      if (run.level >= kMaxIfLevels) {
        ShowIfLevelsReached();
      } else {
        run.ifStack[static_cast<size_t>(++run.level)] = false;
      }
      break;
    case SCRIPT_END:
      if (run.level > 0) run.active = run.ifStack[static_cast<size_t>(--run.level)];
      break;
    case SCRIPT_ELSE:
      // At the outermost level there is no enclosing level; it counts as executing, so a
      // second Else outside any If switches execution on again.
      if (run.level == 0 || run.ifStack[static_cast<size_t>(run.level - 1)]) {
        run.ifStack[static_cast<size_t>(run.level)] = true;
        run.active = true;
      }
      break;
    default:
      break;
  }
}

// `result` is written only when kLeave is returned, and the caller reads it only then.
CScriptExecutor::Flow CScriptExecutor::Execute(const CScriptCommand& record, Run& run, int& result) {
  switch (record.m_commandId) {
    case SCRIPT_ASSIGN:
      if (!record.m_argument.empty()) {
        m_host.Evaluator().EvaluateNumber(record.m_argument, record.m_argumentParsed);
        ShowEvaluatorError();
      }
      return Flow::kNext;
    case SCRIPT_IF: {
      if (record.m_argument.empty()) return Flow::kNext;
      const double value = m_host.Evaluator().EvaluateCondition(record.m_argument, record.m_argumentParsed);
      ShowEvaluatorError();
      if (run.level >= kMaxIfLevels) {
        ShowIfLevelsReached();
        return Flow::kNext;
      }
      run.active = value != 0;
      run.ifStack[static_cast<size_t>(++run.level)] = run.active;
      return Flow::kNext;
    }
    // Reaching Else while executing means the branch before it ran, so the records up to End are
    // skipped.
    case SCRIPT_ELSE:
      run.ifStack[static_cast<size_t>(run.level)] = false;
      run.active = false;
      return Flow::kNext;
    case SCRIPT_END:
      if (run.level > 0) run.active = run.ifStack[static_cast<size_t>(--run.level)];
      return Flow::kNext;
    // ExecuteFor leaves its own Next out of the body and steps past it, so a Next that arrives
    // here belongs to no loop.
    case SCRIPT_NEXT:
      if (!record.m_argument.empty()) {
        m_host.Dialogs().ShowMessage("Script Error: Unused next\nnext " + record.m_argument);
      }
      return Flow::kNext;
    case SCRIPT_FOR:
      return ExecuteFor(record, run, result);
    default:
      break;
  }

  const ScriptCommandHandler* handler = m_commands.Find(record.m_commandId);
  if (!handler) return Flow::kNext;
  const std::string expanded = m_host.ExpandVariableName(record.m_target);
  const size_t pagePart = expanded.find("::");
  CPage* page = pagePart != std::string::npos && pagePart > 0 ? m_host.FindPage(expanded) : nullptr;
  const bool evaluateIndex =
      record.m_commandId != kMatrixSetCommand && record.m_commandId != kMatrixGetCommand;
  CPageObject* object = m_host.FindObjectByName(expanded, evaluateIndex);
  // The context refers to locals of this call, so a handler must not keep it, or the expanded
  // text, after returning.
  ScriptCommandContext context{*this, m_host, run.script, record, expanded, page, object, run.dirty};
  switch ((*handler)(context)) {
    case ScriptCommandOutcome::kContinue:
      return Flow::kNext;
    case ScriptCommandOutcome::kReturn:
      if (!run.dirty.IsEmpty()) m_host.InvalidateRect(run.dirty, true);
      m_scriptRunning = false;
      result = 0;
      return Flow::kLeave;
    case ScriptCommandOutcome::kInterrupted:
      m_scriptRunning = false;
      result = 0;
      return Flow::kLeave;
    case ScriptCommandOutcome::kEndRun:
      result = 0;
      return Flow::kLeave;
  }
  return Flow::kNext;
}

CScriptExecutor::Flow CScriptExecutor::ExecuteFor(const CScriptCommand& record, Run& run, int& result) {
  if (record.m_argument.empty() || record.m_bound.empty()) return Flow::kNext;
  CExprEvaluator& ev = m_host.Evaluator();

  // The counter is wider than the truncated start and bound, so stepping past either end
  // of the 32-bit range ends the loop.
  int64_t counter = TruncateToInt(ev.EvaluateNumber(record.m_argument, record.m_argumentParsed));
  const std::string variable = LoopVariable(record.m_argument);
  const bool endless = IsEndlessBound(record.m_bound);
  int64_t bound = endless ? 0 : TruncateToInt(ev.EvaluateNumber(record.m_bound, record.m_boundParsed));

  // The body: the records up to the first Next of this variable, as a script of its own.
  const ScriptCommandList& list = *run.list;
  size_t next = run.position;
  // The first Next with exactly this name closes the loop, case included, so nested loops need
  // different variables. In For i, For j, Next j, Next i, the outer body holds the whole inner
  // loop.
  while (next < list.size() &&
         !(list[next]->m_commandId == SCRIPT_NEXT && Trim(list[next]->m_argument) == variable)) {
    ++next;
  }
  if (next >= list.size()) {
    const int answer = m_host.Dialogs().MessageBox(
        "Script Error: Cannot find 'next' for identifier '" + variable + "'\nDo you want to continue?",
        kApplicationTitle, kMbYesNo | kMbIconWarning);
    if (answer == kIdNo) m_host.OnOK();
    // The rest of the script was taken as the body: the run ends at its end.
    run.position = list.size();
    return Flow::kNext;
  }
  // The body owns copies, which serve every pass and do not depend on the original list.
  CScript body;
  for (size_t i = run.position; i < next; ++i) {
    auto copy = std::make_unique<CScriptCommand>();
    copy->CopyFrom(*list[i]);
    body.AddCommand(std::move(copy));
  }
  run.position = next + 1;

  // Ends the enclosing run too; with nested loops the 0 passes outward through each RunScript.
  auto exitE = [&] {
    m_scriptRunning = false;
    result = 0;
    return Flow::kLeave;
  };

  if (endless) {
    // Without the pump in each pass the window could not handle events while the loop runs. The
    // variable is not updated here; it keeps what the start assignment gave it.
    for (;;) {
      if (m_stopScript) return exitE();
      if (RunScript(body) == 0) return exitE();
      m_host.InvalidateClient(true);
      if (!m_host.PumpMessages()) return exitE();
      if (m_stopScript) return exitE();
      if (m_break) {
        m_break = false;
        return Flow::kNext;
      }
    }
  }

  // The direction is fixed once, from the first bound: 5 To 1 counts down through five passes, and
  // equal ends give a single pass.
  const int64_t step = counter > bound ? -1 : 1;
  for (;;) {
    // The counter, not the variable, drives the loop, so an assignment to the variable in the body
    // is overwritten at the next pass. After 1 To 3 the variable is left at 3, not 4.
    ev.SetNumberVariable(variable, static_cast<double>(counter));
    if (m_stopScript) return exitE();
    if (RunScript(body) == 0) return exitE();
    // Taken and cleared at once, so that a Break leaves only this loop and the enclosing run goes
    // on.
    const bool leave = m_break;
    m_break = false;
    if (m_stopScript) return exitE();
    // The bound is evaluated again after each pass, so the body can move it: if it lowers n from 5
    // to 2 in the second pass of 1 To n, the counter becomes 3 and the loop ends.
    bound = TruncateToInt(ev.EvaluateNumber(record.m_bound, record.m_boundParsed));
    counter += step;
    if (leave) return Flow::kNext;
    if (step > 0 ? counter > bound : counter < bound) return Flow::kNext;
  }
}

// Clearing first makes only a wait-stop raised during this pump count. That flag alone gives false
// without stopping later runs; a false from the service raises the stop flag as well.
bool CScriptExecutor::PumpMessages(IWaitService& wait) {
  m_waitStop = false;
  if (!wait.PumpOnce()) {
    m_stopScript = true;
    return false;
  }
  return !m_waitStop;
}

// The flag has to be cleared before it is handed on, or an old wait-stop could end the new wait at
// once.
bool CScriptExecutor::PumpMessagesUntil(IWaitService& wait, IWaitService::Clock::time_point deadline) {
  m_waitStop = false;
  if (!wait.PumpUntil(deadline, m_waitStop)) {
    m_stopScript = true;
    return false;
  }
  return !m_waitStop;
}

}  // namespace kov
