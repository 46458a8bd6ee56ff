/*
 * Installs one handler under the table id of the "Browser" command. Each run expands the argument,
 * matches a lower-case copy against the keywords and calls the target object's browser host;
 * without a target, an argument or a browser it does nothing. The script continues in every case.
 */
#include "player/app/commands/browser_commands.h"

#include <string>

#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/media_commands.h"
#include "player/pages/page_object.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "script/script_dispatch.h"

namespace kov {

void RegisterBrowserCommands(ScriptDispatchTable& table, IMediaCommandHost& host) {
  const ScriptCommandDef* def = FindScriptCommand("Browser");
  if (def == nullptr) return;
  table.Set(def->id, [&host](ScriptCommandContext& c) {
    CPageObject* object = c.targetObject;
    if (object == nullptr || c.record.m_argument.empty() || !object->m_browserHost) {
      return ScriptCommandOutcome::kContinue;
    }
    IWebBrowserHost& browser = *object->m_browserHost;
    const std::string text = ExpandedArgument(c.host, c.record.m_argument);
    const std::string verb = ToLowerAscii(text);
    if (verb == "back") {
      browser.GoBack();
    } else if (verb == "forward") {
      browser.GoForward();
    } else if (verb == "refresh") {
      browser.Refresh();
    } else if (verb == "stop") {
      browser.Stop();
    } else if (verb == "print") {
      browser.Print();
    } else if (verb == "openfile") {
      browser.OpenHtmlFile();
    } else {
      // Uses the text in its own case, since addresses can be case-sensitive. Keywords must match
      // whole: "Back" goes back, while "back " with a trailing space is navigated to.
      browser.Navigate(host.ExpandPathMacros(text));
    }
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace kov
