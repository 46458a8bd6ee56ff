// The handlers of the settings commands, one family per file, registered together by
// RegisterSettingsCommands.
#pragma once
#include "player/app/commands/settings_commands.h"
#include "script/script_dispatch.h"

namespace kov {

ScriptCommandOutcome SetObjectParam(ScriptCommandContext& ctx, ISettingsCommandHost& host);
ScriptCommandOutcome SetProjectParam(ScriptCommandContext& ctx, ISettingsCommandHost& host);
ScriptCommandOutcome CreateRunTimeObject(ScriptCommandContext& ctx, ISettingsCommandHost& host,
                                         int commandId);
ScriptCommandOutcome ReplaceImage(ScriptCommandContext& ctx, ISettingsCommandHost& host);
ScriptCommandOutcome ImageOpacity(ScriptCommandContext& ctx, ISettingsCommandHost& host);
// The executor's default slot: only the image-view commands act.
ScriptCommandOutcome ImageViewCommand(ScriptCommandContext& ctx, ISettingsCommandHost& host);
ScriptCommandOutcome ViewImage(ScriptCommandContext& ctx, ISettingsCommandHost& host);
ScriptCommandOutcome FontPicker(ScriptCommandContext& ctx, ISettingsCommandHost& host);
ScriptCommandOutcome ColorPicker(ScriptCommandContext& ctx, ISettingsCommandHost& host);

}  // namespace kov
