// The launcher a presentation's click actions and Run commands use: a program (with the
// options TOP, TOPMOST, WAIT, HIDE, MAXIMIZE and MINIMIZE in front of its arguments), a
// folder, a document, or another player window on a project. Programs start from an
// argument list, never through a shell, so no quote or shell character in a target, an
// argument or a page name can run a command. The show codes are read and kept, but a
// Linux program cannot be told how to show its first window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/launcher_service.h"

namespace kov {

class IDialogService;
class IPathMacroExpander;

// What the WAIT loop does between its waits for the program: the window keeps painting,
// input is dropped, timer ticks are lost, and the private messages posted meanwhile are
// kept and delivered, in order, once the wait is over.
class ILaunchWaitLoop {
 public:
  virtual ~ILaunchWaitLoop() = default;
  virtual void Begin() = 0;
  // Handles what is pending now. False once a close of the player was asked for: the
  // wait ends, and the close is carried out after End.
  virtual bool Pump() = 0;
  virtual void End() = 0;
};

struct LaunchServices {
  ILauncherService* launcher = nullptr;        // required
  IDialogService* dialogs = nullptr;           // required
  const IPathMacroExpander* macros = nullptr;  // none: texts are used as they stand
  ILaunchWaitLoop* waitLoop = nullptr;         // none: a WAIT handles no events
  std::string programFile;                     // the player's own file; empty: this process's
  CodePage codePage = SystemCodePage();
};

// Launch modes: the click action kinds 1 to 5.
inline constexpr int kLaunchProgram = 1;
inline constexpr int kLaunchFolder = 2;
inline constexpr int kLaunchDocument = 3;
inline constexpr int kLaunchDocument2 = 4;
inline constexpr int kLaunchNewPlayer = 5;

// The Win32 show codes the options stand for.
inline constexpr int kShowHide = 0;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowNormal = 5;
inline constexpr int kShowMinNoActive = 7;

// A program launch's argument, read as option list and program arguments.
struct ProgramOptions {
  int showCode = kShowNormal;
  bool wait = false;
  int topmostMode = 0;  // 0 none, 1 TOP, 2 TOPMOST
  int delayMs = -1;     // how long TOP and TOPMOST wait for the window; -1 without limit
  std::string arguments;
};
ProgramOptions ParseProgramOptions(std::string_view argument);

// The message of a shell failure code; empty for the codes the table lacks.
std::string LaunchErrorMessage(int code, std::string_view target);

class CLauncher {
 public:
  explicit CLauncher(LaunchServices services);

  // Starts what `target` names in `mode` (1 to 5; others do nothing). The exit code of a
  // program launched with WAIT, else 0, also after a failure, which a message box reports.
  uint32_t LaunchTarget(std::string_view target, std::string_view argument, int mode);
  // Raises the first top-level window of the new process `pid` as the launch's topmost
  // mode asks. False (stop looking) once a window was raised.
  bool RaiseLaunchedWindows(int pid);

 private:
  uint32_t LaunchProgram(const std::string& target, const std::string& argument);
  void LaunchNewPlayer(const std::string& target, const std::string& argument);
  void OpenWithDesktop(const std::string& target);
  void ShowLaunchError(int code, std::string_view target);
  std::string Expand(std::string_view text) const;

  LaunchServices m_services;
  int16_t m_topmostMode = 0;
};

// Runs a command line (split into words as the player's own command line is, the first
// naming the program, found on PATH when it holds no folder) and blocks the calling
// thread, handling no events, until the program has ended. 1 after the end and also
// when the program could not start; nothing is shown.
int RunProgramAndWait(ILauncherService& launcher, std::string_view commandLine,
                      const CodePage& codePage = SystemCodePage());
// Starts the program of a command line; false when it could not start.
bool StartProcess(ILauncherService& launcher, std::string_view commandLine, ProcessStart& started,
                  const CodePage& codePage = SystemCodePage());

}  // namespace kov
