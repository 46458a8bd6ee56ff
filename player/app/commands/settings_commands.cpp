/*
 * Fills the dispatch table with the settings commands, looking up each id by name. The entries
 * keep a reference to the host, which must therefore outlive the table. The creation commands
 * share one handler, and the default slot goes to ImageViewCommand.
 */
#include "player/app/commands/settings_commands.h"

#include "player/app/commands/settings_commands_internal.h"
#include "script/script_command_table.h"

namespace kov {

namespace {

int IdOf(std::string_view name) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  return def ? def->id : -1;
}

}  // namespace

void RegisterSettingsCommands(ScriptDispatchTable& table, ISettingsCommandHost& host) {
  auto bind = [&](std::string_view name,
                  ScriptCommandOutcome (*handler)(ScriptCommandContext&, ISettingsCommandHost&)) {
    // `handler` is copied because it is a parameter of `bind`, gone long before the command runs.
    table.Set(IdOf(name), [&host, handler](ScriptCommandContext& ctx) { return handler(ctx, host); });
  };
  bind("SetObjectParam", SetObjectParam);
  bind("SetProjectParam", SetProjectParam);
  bind("ReplaceImage", ReplaceImage);
  bind("ImageOpacity", ImageOpacity);
  bind("ViewImage", ViewImage);
  bind("FontPicker", FontPicker);
  bind("ColorPicker", ColorPicker);
  for (std::string_view name :
       {"CreateCircle", "CreateRectangle", "CreateLine", "CreateLineAB", "CreateHotSpot", "CreateScript",
        "CreateText", "CreateTextButton", "CreateParagraph"}) {
    const int id = IdOf(name);
    // The id is copied into each entry, as it is all that tells CreateRunTimeObject which object
    // to make.
    table.Set(id, [&host, id](ScriptCommandContext& ctx) { return CreateRunTimeObject(ctx, host, id); });
  }
  table.SetDefault([&host](ScriptCommandContext& ctx) { return ImageViewCommand(ctx, host); });
}

}  // namespace kov
