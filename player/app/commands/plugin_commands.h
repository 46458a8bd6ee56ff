// The script commands of plug-in objects: PluginSet, PluginGet and PluginRun.
#pragma once
#include <string>

namespace kov {

class CPage;
class ScriptDispatchTable;

// What the plug-in commands need of the main window beyond the script host.
class IPluginCommandHost {
 public:
  virtual ~IPluginCommandHost() = default;
  // The plug-in object is looked for on this page only; none: the commands do nothing.
  virtual CPage* CurrentPage() = 0;
  // The application's current file ("<File>").
  virtual std::string CurrentFile() = 0;
  virtual void SetCurrentFile(const std::string& file) = 0;
};

// `host` must outlive the table.
void RegisterPluginCommands(ScriptDispatchTable& table, IPluginCommandHost& host);

}  // namespace kov
