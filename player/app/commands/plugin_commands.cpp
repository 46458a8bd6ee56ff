/*
 * Lets scripts exchange files and numbers with the plug-in objects of the current page. Each
 * handler finds its object through PluginTarget, does nothing if there is none, and finishes by
 * passing the expanded argument to the plug-in's CallExport. PluginSet hands over its value before
 * that call, so the export can work with it; PluginGet reads before the call, so a script receives
 * the state from before the export ran.
 */
#include "player/app/commands/plugin_commands.h"

#include <string_view>

#include "player/app/commands/command_arguments.h"
#include "player/pages/object_companions.h"
#include "player/pages/object_kind.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "script/script_dispatch.h"
#include "script/script_host.h"

namespace kov {

namespace {

constexpr std::string_view kFileArgument = "<File>";

int32_t IdOf(std::string_view name) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  return def != nullptr ? def->id : -1;
}

// A "$" after the first character names a string variable.
bool NamesText(std::string_view argument) {
  return argument.find('$', 1) != std::string_view::npos;
}

// The plug-in object the first argument names, exactly, on the current page; both
// arguments must be given.
CPageObject* PluginTarget(ScriptCommandContext& c, IPluginCommandHost& host) {
  if (c.record.m_target.empty() || c.record.m_argument.empty()) return nullptr;
  CPage* page = host.CurrentPage();
  if (page == nullptr) return nullptr;
  CPageObject* object = page->FindObject(c.expandedTarget, false);
  // The plug-in host is checked here, so Set, Get and the handlers can use it without a test of
  // their own.
  if (object == nullptr || object->m_kind != ObjectKind::PLUGIN || !object->m_pluginHost) return nullptr;
  return object;
}

// The argument as written, not its expansion, chooses the form: "<File>" sends the current file, a
// name such as "A$" sends `value` as a file, and the rest is sent as an integer. "$A" falls in the
// last group, since a leading "$" does not count.
void Set(ScriptCommandContext& c, IPluginCommandHost& host, CPageObject& object, const std::string& value) {
  IPluginHost& plugin = *object.m_pluginHost;
  const std::string& written = c.record.m_argument;
  if (written == kFileArgument) {
    plugin.SetFile(host.CurrentFile());
  } else if (NamesText(written)) {
    plugin.SetFile(value);
    UnionRect(c.dirty, c.dirty, object.m_rect);
  } else {
    plugin.SetData(IntegerArgument(c.host, written));
    UnionRect(c.dirty, c.dirty, object.m_rect);
  }
}

// Uses the same three forms as Set, but here the argument is the destination: "A$" names the
// string variable that receives the file and "A" the number variable that receives the data.
void Get(ScriptCommandContext& c, IPluginCommandHost& host, CPageObject& object) {
  IPluginHost& plugin = *object.m_pluginHost;
  const std::string& written = c.record.m_argument;
  if (written == kFileArgument) {
    host.SetCurrentFile(plugin.GetFile());
  } else if (NamesText(written)) {
    c.host.Evaluator().SetStringVariable(written, plugin.GetFile());
  } else {
    c.host.Evaluator().SetNumberVariable(written, plugin.GetData());
  }
}

}  // namespace

void RegisterPluginCommands(ScriptDispatchTable& table, IPluginCommandHost& host) {
  table.Set(IdOf("PluginSet"), [&host](ScriptCommandContext& c) {
    if (CPageObject* object = PluginTarget(c, host)) {
      const std::string value = ExpandedArgument(c.host, c.record.m_argument);
      Set(c, host, *object, value);
      object->m_pluginHost->CallExport(value);
    }
    return ScriptCommandOutcome::kContinue;
  });
  table.Set(IdOf("PluginGet"), [&host](ScriptCommandContext& c) {
    if (CPageObject* object = PluginTarget(c, host)) {
      // Expanded before Get, which may write the very variable named here, so the export is passed
      // the text from before the read.
      const std::string value = ExpandedArgument(c.host, c.record.m_argument);
      Get(c, host, *object);
      object->m_pluginHost->CallExport(value);
    }
    return ScriptCommandOutcome::kContinue;
  });
  table.Set(IdOf("PluginRun"), [&host](ScriptCommandContext& c) {
    if (CPageObject* object = PluginTarget(c, host))
      object->m_pluginHost->CallExport(ExpandedArgument(c.host, c.record.m_argument));
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace kov
