// The launcher over the machine: processes start with posix_spawn and an argument list
// (no shell ever parses a target or an argument), are waited for with waitpid, and are
// found in /proc; folders and documents go to xdg-open once xdg-mime names an
// application for the document's type; windows of started programs are found and raised
// through the X connection the application holds. Without an X connection (Wayland,
// offscreen) no client may restack another's window, so waiting for and raising windows
// report "not possible".
#pragma once
#include "platform/base/launcher_service.h"

namespace kov {

class QtLauncherService : public ILauncherService {
 public:
  ProcessStart StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingFolder) override;
  std::optional<int> WaitForExit(int pid, int timeoutMs) override;
  void ReleaseProcess(int pid) override;
  bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override;
  std::vector<int> FindProcesses(std::string_view fileName) override;
  int OpenWithDesktop(const std::string& path, bool folder) override;
  bool WaitForWindow(int pid, int timeoutMs) override;
  bool RaiseWindowOf(int pid, RaiseMode mode) override;
};

// The exit code of a waitpid status: the code, or 128 + the signal that ended it.
int ExitCodeOfStatus(int status);

}  // namespace kov
