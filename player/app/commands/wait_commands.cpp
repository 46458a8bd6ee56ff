// Pause and Refresh: they let the event loop run (timers, repaints, other scripts) and end
// their run when it is asked to stop.
#include <chrono>
#include <climits>

#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/page_commands.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/script_host.h"

namespace kov {

namespace {

ScriptCommandOutcome Interrupted(ScriptCommandContext& c) {
  c.executor.ClearScriptRunning();
  return ScriptCommandOutcome::kInterrupted;
}

ScriptCommandOutcome Pause(ScriptCommandContext& c) {
  if (c.record.m_target.empty()) return ScriptCommandOutcome::kContinue;
  const int duration = SaturatedInteger(NumberArgument(c.host, c.record.m_target));
  using Clock = std::chrono::steady_clock;
  if (duration < 0) {
    // No end of its own: it waits until it is interrupted.
    for (;;) {
      if (c.executor.IsStopScriptSet() || !c.host.PumpMessagesUntil(Clock::now() + std::chrono::hours(1))) {
        return Interrupted(c);
      }
    }
  }
  // "More than the duration": Pause 0 still waits for the millisecond counter to move on.
  const auto deadline = Clock::now() + std::chrono::milliseconds(int64_t{duration} + 1);
  if (c.executor.IsStopScriptSet() || !c.host.PumpMessagesUntil(deadline) || c.executor.IsStopScriptSet()) {
    return Interrupted(c);
  }
  return ScriptCommandOutcome::kContinue;
}

ScriptCommandOutcome Refresh(ScriptCommandContext& c) {
  if (EqualsNoCase(c.record.m_target, "FORCED")) {
    c.host.InvalidateClient(true);
  } else {
    c.dirty = EnlargedRect(c.dirty, 1);
    c.host.InvalidateRect(c.dirty, true);
  }
  if (!c.host.PumpMessages()) return Interrupted(c);
  return ScriptCommandOutcome::kContinue;
}

}  // namespace

void RegisterWaitCommands(ScriptDispatchTable& table, IPageCommandHost& /*host*/) {
  SetCommand(table, "Pause", [](ScriptCommandContext& c) { return Pause(c); });
  SetCommand(table, "Refresh", [](ScriptCommandContext& c) { return Refresh(c); });
}

}  // namespace kov
