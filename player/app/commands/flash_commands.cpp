/*
 * Forwards script commands to the Flash host of the target object and puts what it answers into
 * script variables. Register wraps every handler in the same tests, so the handlers themselves can
 * use the host and the argument without checking them. Those with two arguments expand the whole
 * text before they split it.
 */
#include "player/app/commands/flash_commands.h"

#include "platform/base/numbers.h"
#include "player/app/commands/command_arguments.h"
#include "player/pages/object_companions.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script_command_table.h"
#include "script/script_dispatch.h"
#include "script/script_host.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

using FlashHandler = void (*)(ScriptCommandContext&, IFlashHost&);

void Register(ScriptDispatchTable& table, std::string_view name, FlashHandler f) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  // A name absent from the command table is skipped, and no handler is set for it.
  if (def == nullptr) return;
  table.Set(def->id, [f](ScriptCommandContext& c) {
    CPageObject* o = c.targetObject;
    if (o != nullptr && !c.record.m_argument.empty() && o->m_flashHost) f(c, *o->m_flashHost);
    return ScriptCommandOutcome::kContinue;
  });
}

std::string Expanded(ScriptCommandContext& c) {
  return ExpandedArgument(c.host, c.record.m_argument);
}

}  // namespace

void RegisterFlashCommands(ScriptDispatchTable& table) {
  Register(table, "Flash", [](ScriptCommandContext& c, IFlashHost& flash) { flash.RunCommand(Expanded(c)); });
  Register(table, "FlashSetVar", [](ScriptCommandContext& c, IFlashHost& flash) {
    // Since expansion comes first, a comma inside a variable's value also separates. The second
    // part is then expanded once more before it is sent.
    const auto parts = SplitArguments<2>(Expanded(c));
    if (parts.count == 2) flash.SetVariable(parts.parts[0], ExpandedArgument(c.host, parts.parts[1]));
  });
  Register(table, "FlashGetVar", [](ScriptCommandContext& c, IFlashHost& flash) {
    const auto parts = SplitArguments<2>(Expanded(c));
    if (parts.count != 2) return;
    const std::string value = flash.GetVariable(parts.parts[0]);
    double number = 0;
    // The value is read as a single-precision real.
    if (ScanDouble(value, &number) > 0) {
      c.host.Evaluator().SetNumberVariable(parts.parts[1], static_cast<float>(number));
    } else {
      c.host.Evaluator().SetStringVariable(parts.parts[1], value);
    }
  });
  Register(table, "FlashSetFrame", [](ScriptCommandContext& c, IFlashHost& flash) {
    flash.SetFrame(IntegerArgument(c.host, Expanded(c)));
  });
  Register(table, "FlashGetFrame", [](ScriptCommandContext& c, IFlashHost& flash) {
    const int frame = flash.GetFrame();
    // The raw argument is used because it names the variable to fill; expanding it could put its
    // value in place of the name.
    const std::string& variable = c.record.m_argument;
    if (variable.ends_with('$')) {
      c.host.Evaluator().SetStringVariable(variable, FormatInt(frame));
    } else {
      c.host.Evaluator().SetNumberVariable(variable, frame);
    }
  });
  Register(table, "FlashGetProp", [](ScriptCommandContext& c, IFlashHost& flash) {
    const auto parts = SplitArguments<2>(Expanded(c));
    if (parts.count == 2)
      c.host.Evaluator().SetStringVariable(parts.parts[1], flash.GetProperty(parts.parts[0]));
  });
}

}  // namespace kov
