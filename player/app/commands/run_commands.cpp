// RunScript and RunScriptCode: nested runs through the main window's run entry.
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/page_commands.h"
#include "player/pages/page_object.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/script_host.h"

namespace kov {

void RegisterRunCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "RunScript", [](ScriptCommandContext& c) {
    CPageObject* object = c.targetObject;
    if (!object) return ScriptCommandOutcome::kContinue;
    object->m_clickScript.m_ownerName = object->m_name;
    c.executor.RunScript(object->m_clickScript);
    return ScriptCommandOutcome::kContinue;
  });
  SetCommand(table, "RunScriptCode", [&host](ScriptCommandContext& c) {
    if (c.record.m_target.empty()) return ScriptCommandOutcome::kContinue;
    const std::string text = c.host.ExpandVariableName(c.record.m_target);
    // An empty flag is -1, so only an explicit 0 parses silently.
    const bool report = NumberArgument(c.host, c.host.ExpandVariableName(c.record.m_argument)) != 0.0;
    host.RunScriptText(text, report);
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace kov
