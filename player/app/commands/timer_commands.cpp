// ExitTimer, PageTimer and ScriptTimer: they arm the main window's timers; what a timer
// does when it fires is the main window's.
#include <cctype>
#include <string>

#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/page_commands.h"
#include "script/script.h"
#include "script/script_host.h"

namespace kov {

namespace {

// ExitTimer and PageTimer share this id, so arming one replaces the other.
constexpr int kPageTimer = 0;
constexpr int kDefaultScriptTimer = 4;
constexpr int kFirstNamedScriptTimer = 1000;  // timer n is 1000 + n
constexpr int kNamedScriptTimers = 1000;
constexpr int kPageTimerExit = 2;
constexpr int kPageTimerGoto = 3;

// A text that begins with digits is its leading integer, whatever follows ("2500abc");
// anything else is evaluated.
int DelayArgument(IScriptHost& host, std::string_view text) {
  // A text such as "10*50" gives 10 and is not evaluated as a product. Only a text without a
  // leading number above 0 goes on to the evaluator.
  if (const int leading = LeadingPositiveInteger(text); leading > 0) return leading;
  return IntegerArgument(host, text);
}

// Case does not matter: "Timer7" gives 1007, and "timerA" and "timer1" both give 1001. Names
// without the prefix share the default id 4.
int ScriptTimerId(std::string name) {
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  constexpr std::string_view kPrefix = "timer";
  if (!name.starts_with(kPrefix)) return kDefaultScriptTimer;
  const std::string_view rest = std::string_view(name).substr(kPrefix.size());
  if (rest == "a") return kFirstNamedScriptTimer + 1;
  if (rest == "b") return kFirstNamedScriptTimer + 2;
  if (rest == "c") return kFirstNamedScriptTimer + 3;
  const int n = LeadingPositiveInteger(rest);
  // The ids run from 1001 to 2000; "timer1001" is out of range and falls back to the default
  // timer.
  if (n >= 1 && n <= kNamedScriptTimers) return kFirstNamedScriptTimer + n;
  return kDefaultScriptTimer;
}

// An empty target leaves a running timer alone. A delay of 0 or less stops it without arming a new
// one, so it serves to cancel. The action is stored before the timer starts, so that it is in
// place when the timer fires.
ScriptCommandOutcome ArmPageTimer(ScriptCommandContext& c, IPageCommandHost& host, int action) {
  const std::string& first = c.record.m_target;
  if (first.empty()) return ScriptCommandOutcome::kContinue;
  const int delay = DelayArgument(c.host, first);
  host.KillTimer(kPageTimer);
  if (delay <= 0) return ScriptCommandOutcome::kContinue;
  host.SetPageTimerAction(action,
                          action == kPageTimerGoto ? c.host.ExpandVariableName(c.record.m_argument) : "");
  host.SetTimer(kPageTimer, delay);
  return ScriptCommandOutcome::kContinue;
}

}  // namespace

// The handlers keep a reference to `host`, which must therefore outlive the table.
void RegisterTimerCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "ExitTimer",
             [&host](ScriptCommandContext& c) { return ArmPageTimer(c, host, kPageTimerExit); });
  SetCommand(table, "PageTimer",
             [&host](ScriptCommandContext& c) { return ArmPageTimer(c, host, kPageTimerGoto); });
  SetCommand(table, "ScriptTimer", [&host](ScriptCommandContext& c) {
    if (c.record.m_target.empty() || c.record.m_argument.empty()) return ScriptCommandOutcome::kContinue;
    int delay = DelayArgument(c.host, c.record.m_argument);
    // Unlike the page timer, a negative delay becomes 0 and the timer is still armed.
    if (delay < 1) delay = 0;
    std::string reference = c.host.ExpandVariableName(c.record.m_target);
    int id = kDefaultScriptTimer;
    // "timer2=Name" gives id 1002 and the reference "Name". Without an equals sign, or with one in
    // the first place, the whole text is the reference and the default timer is used.
    if (const size_t equals = reference.find('='); equals != std::string::npos && equals > 0) {
      id = ScriptTimerId(reference.substr(0, equals));
      reference.erase(0, equals + 1);
    }
    host.KillTimer(id);
    host.SetScriptTimerReference(id, std::move(reference));
    host.SetTimer(id, delay);
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace kov
