// What opening a project asks of the parts of the player that run around it: the script
// engine's wait-stop flag and installed fonts, the main window's timers and its OK
// handling, and the single-instance mutex. Each default does nothing, for a player (or a
// test) that has no such part yet.
#pragma once
#include <string>

namespace kov {

class IProjectOpenHooks {
 public:
  virtual ~IProjectOpenHooks() = default;
  // Waiting scripts end at their next check.
  virtual void RaiseWaitStop() {}
  // The page timer 0, the script timers 4 and 1001 to 2000 and the pending page-timer
  // action; called only while the main window exists.
  virtual void KillPageAndScriptTimers() {}
  // The fonts that scripts installed are removed.
  virtual void RemoveInstalledFonts() {}
  // The main window's OK handling, after a project of version 0.
  virtual void RunOkHandling() {}
  // Creates the single-instance mutex of that name; true when it existed already.
  virtual bool CreateInstanceMutex(const std::string& /*name*/) { return false; }
};

}  // namespace kov
