// Starting other programs and handing files and folders to the desktop: the process start
// (always with an argument list, never through a shell), waiting for a started process,
// the snapshot of running processes, the desktop's opener, and raising a started
// program's window. The Qt layer implements it over posix_spawn, /proc, xdg-open and the
// X server; tools without a desktop use the null version, which starts nothing.
#pragma once
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// Launch failures as the launcher reports them: the codes of the shell's table.
inline constexpr int kLaunchOutOfResources = 0;
inline constexpr int kLaunchFileNotFound = 2;
inline constexpr int kLaunchPathNotFound = 3;
inline constexpr int kLaunchAccessDenied = 5;
inline constexpr int kLaunchOutOfMemory = 8;
inline constexpr int kLaunchBadFormat = 11;
inline constexpr int kLaunchNoAssociation = 31;
// Above every failure code: the request was handed on.
inline constexpr int kLaunchOk = 42;

// The launch code of an errno value; kLaunchOutOfResources for one the table lacks.
inline int LaunchCodeOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return kLaunchFileNotFound;
    case ENOTDIR:
      return kLaunchPathNotFound;
    case EACCES:
    case EPERM:
      return kLaunchAccessDenied;
    case ENOMEM:
      return kLaunchOutOfMemory;
    case ENOEXEC:
      return kLaunchBadFormat;
    default:
      return kLaunchOutOfResources;
  }
}

struct ProcessStart {
  int pid = -1;   // valid when error is 0
  int error = 0;  // errno of the failed start; 0 when the program runs
};

// How a raised window is placed: above the other windows, or in the always-on-top band.
enum class RaiseMode { kTop = 1, kTopmost = 2 };

class ILauncherService {
 public:
  virtual ~ILauncherService() = default;

  // Starts the program file `program` (a native path, not searched for on PATH) with
  // `arguments` after its own name, in `workingFolder` (native; empty: ours). The caller
  // must either wait for the process until it has ended or release it.
  virtual ProcessStart StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::string& workingFolder) = 0;
  // Waits at most `timeoutMs` (negative: without limit) for a process StartProcess
  // started. Its exit code once it has ended (128 + the signal for one that was killed);
  // nothing while it still runs. A process is reported ended only once.
  virtual std::optional<int> WaitForExit(int pid, int timeoutMs) = 0;
  // Lets a started process run on unwatched; its end is collected in the background.
  virtual void ReleaseProcess(int pid) = 0;
  // Starts a program that nobody waits for.
  virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;

  // The ids of the running processes whose program file's name (without its folder)
  // equals `fileName`, ignoring ASCII case. Processes this user may not inspect are left out.
  virtual std::vector<int> FindProcesses(std::string_view fileName) = 0;

  // Hands an existing folder or document (native path) to the desktop's opener: kLaunchOk,
  // or a failure code (kLaunchNoAssociation when no application takes the document).
  virtual int OpenWithDesktop(const std::string& path, bool folder) = 0;

  // Waits at most `timeoutMs` (negative: without limit) until a top-level window of
  // process `pid` is mapped or the process ends. False when windows cannot be watched
  // here (no X server); the caller then does not wait.
  virtual bool WaitForWindow(int pid, int timeoutMs) = 0;
  // Raises the first top-level window of `pid` without moving or sizing it. False when
  // the process has none or windows of other programs cannot be raised here.
  virtual bool RaiseWindowOf(int pid, RaiseMode mode) = 0;
};

// Nothing can be started: every start fails as a missing file would.
class NullLauncherService : public ILauncherService {
 public:
  ProcessStart StartProcess(const std::string&, const std::vector<std::string>&,
                            const std::string&) override {
    return {-1, ENOENT};
  }
  std::optional<int> WaitForExit(int, int) override { return 0; }
  void ReleaseProcess(int) override {}
  bool StartDetached(const std::string&, const std::vector<std::string>&) override { return false; }
  std::vector<int> FindProcesses(std::string_view) override { return {}; }
  int OpenWithDesktop(const std::string&, bool) override { return kLaunchNoAssociation; }
  bool WaitForWindow(int, int) override { return false; }
  bool RaiseWindowOf(int, RaiseMode) override { return false; }
};

}  // namespace kov
