// Run and RunZEQ: programs, documents and other projects.
#include <cstdint>
#include <string>

#include "platform/base/strings.h"
#include "player/app/commands/page_commands.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/script_host.h"

namespace kov {

namespace {

// The launch modes handed to LaunchTarget: the first by Run, the second by RunZEQ for a new
// window.
constexpr int kLaunchRun = 1;
constexpr int kLaunchNewPlayer = 5;

// "CBK_ReturnVal" and the object of that name get the launch's result.
CPageObject* StoreReturnValue(ScriptCommandContext& c, uint32_t result) {
  c.host.Evaluator().SetNumberVariable("CBK_ReturnVal", result);
  CPageObject* object = c.host.FindObjectByName("CBK_ReturnVal", true);
  // The object is optional; the variable is set with or without it.
  if (object) {
    object->m_text = std::to_string(result);
    c.host.InvalidateRect(object->m_rect, true);
  }
  return object;
}

}  // namespace

// Run launches its target and lets the script go on. RunZEQ either launches a player in a new
// window and goes on, or switches this player to another project and ends the run.
void RegisterProgramCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "Run", [&host](ScriptCommandContext& c) {
    if (c.record.m_target.empty()) return ScriptCommandOutcome::kContinue;
    const uint32_t result = host.LaunchTarget(c.host.ExpandVariableName(c.record.m_target),
                                              c.host.ExpandVariableName(c.record.m_argument), kLaunchRun);
    StoreReturnValue(c, result);
    c.host.InvalidateClient(true);
    return ScriptCommandOutcome::kContinue;
  });
  SetCommand(table, "RunZEQ", [&host](ScriptCommandContext& c) {
    // An empty target ends the run here, whereas Run just skips the command.
    if (c.record.m_target.empty()) return ScriptCommandOutcome::kEndRun;
    const std::string path = host.ExpandPathMacros(c.host.ExpandVariableName(c.record.m_target));
    const std::string s = c.host.ExpandVariableName(c.record.m_argument);
    constexpr std::string_view kNewWindow = "NEW_WINDOW";
    // The word must stand alone or be followed by a comma: "NEW_WINDOW,x" matches, "NEW_WINDOWS"
    // switches the project. The size is tested first so that the index stays inside the text.
    if (s.starts_with(kNewWindow) && (s.size() == kNewWindow.size() || s[kNewWindow.size()] == ',')) {
      StoreReturnValue(c, host.LaunchTarget(path, s, kLaunchNewPlayer));
      return ScriptCommandOutcome::kContinue;
    }
    // The running script belongs to the project being left, so its running state is cleared and
    // the run ends.
    host.SwitchProject(path, s);
    c.executor.ClearScriptRunning();
    return ScriptCommandOutcome::kEndRun;
  });
}

}  // namespace kov
