// The "Browser" script command: a web browser object's history, reload, stop, print and
// open-file operations by keyword, and any other text as an address to go to.
#pragma once

namespace kov {

class IMediaCommandHost;
class ScriptDispatchTable;

// `host` (its path macros) must outlive the table.
void RegisterBrowserCommands(ScriptDispatchTable& table, IMediaCommandHost& host);

}  // namespace kov
