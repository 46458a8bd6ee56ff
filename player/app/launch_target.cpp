/*
 * Turns a launch target, its argument text and a mode into a started process or a call of the
 * desktop opener. LaunchTarget expands path macros in both texts first, then chooses the route by
 * mode; LaunchProgram also reads the option list, and hands over to OpenWithDesktop when its
 * target exists but cannot be executed. Texts stay in the project's code page for parsing and
 * messages, and become UTF-8 words for the new process. A started process is either waited for or
 * released. The free functions at the end start a plain command line without options, macros or
 * messages.
 */
#include "player/app/launch_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/argument_list.h"
#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "player/app/handoff_argument.h"
#include "player/app/player_dlg.h"
#include "script/path_macro_expander.h"

namespace kov {

namespace {

// The longest single wait for the program's exit, and so about how long the player's window can go
// without handling events during a WAIT.
constexpr int kWaitStepMs = 100;
constexpr int kInterpreterDelayMs = 250;

// Reads the number in brackets: "TOP(500)" gives 500. Without a closing bracket the rest of the
// item is read, and without an opening one the result is -1, no limit.
int TopmostDelay(std::string_view item) {
  const size_t open = item.find('(');
  if (open == std::string_view::npos) return -1;
  const size_t close = item.find(')', open + 1);
  return ParseInt(
      item.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// The text is split while still in the code page, and each word is converted to UTF-8 afterwards.
std::vector<std::string> WordsOf(std::string_view text, const CodePage& codePage) {
  ArgumentList list;
  list.Split(text);
  std::vector<std::string> words;
  for (const std::string& w : list.Words()) words.push_back(codePage.ToUtf8(w));
  return words;
}

// The check for a regular file is needed because access with X_OK also succeeds on a folder that
// may be searched.
bool IsExecutableFile(const std::string& nativePath) {
  struct stat st {};
  return stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(nativePath.c_str(), X_OK) == 0;
}

}  // namespace

// The first blank ends the option list. "TOPMOST(500),WAIT a.txt" gives topmostMode 2, delayMs
// 500, wait true and the arguments "a.txt".
ProgramOptions ParseProgramOptions(std::string_view argument) {
  ProgramOptions options;
  const size_t blank = argument.find(' ');
  const std::string_view list = blank == std::string_view::npos ? argument : argument.substr(0, blank);
  options.arguments =
      blank == std::string_view::npos ? std::string() : std::string(argument.substr(blank + 1));

  size_t start = 0;
  // At most three items are read, and a fourth is ignored. After a trailing comma start equals the
  // list's size, which substr accepts and returns as an empty item.
  for (int item = 0; item < 3 && start <= list.size(); ++item) {
    const size_t comma = list.find(',', start);
    const std::string_view text =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // TOPMOST must be tested before TOP, which is a prefix of it. Both match by prefix because a
    // delay in brackets may follow, and both are case-sensitive, unlike the other options.
    if (text.starts_with("TOPMOST")) {
      options.topmostMode = 2;
      if (text.find('(') != std::string_view::npos) options.delayMs = TopmostDelay(text);
    } else if (text.starts_with("TOP")) {
      options.topmostMode = 1;
      if (text.find('(') != std::string_view::npos) options.delayMs = TopmostDelay(text);
    } else if (EqualsNoCase(text, "WAIT")) {
      options.wait = true;
    } else if (EqualsNoCase(text, "HIDE")) {
      options.showCode = kShowHide;
    } else if (EqualsNoCase(text, "MAXIMIZE")) {
      options.showCode = kShowMaximized;
    } else if (EqualsNoCase(text, "MINIMIZE")) {
      // Only an unknown first item cancels the list. A later one is skipped: "WAIT,X a" still
      // waits and passes "a".
      options.showCode = kShowMinNoActive;
    } else if (item == 0) {
      // Not an option list after all: the whole text is the program's.
      options.arguments = std::string(argument);
      break;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Done after the loop so that the order of WAIT and MINIMIZE in the list makes no difference.
  if (options.wait && options.showCode == kShowMinNoActive) options.showCode = kShowMinimized;
  return options;
}

std::string LaunchErrorMessage(int code, std::string_view target) {
  const std::string t(target);
  switch (code) {
    case 0:
      return "The operating system is out of memory or resources.";
    case 2:
      return "The specified file was not found.\n" + t;
    case 3:
      return "The specified path was not found.\n" + t;
    case 5:
      return "The operating system denied access to the specified file.\n" + t;
    case 8:
      return "There was not enough memory to complete the operation.";
    case 11:
      return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    case 26:
      return "A sharing violation occurred.\n" + t;
    case 27:
      return "The filename association is incomplete or invalid.";
    case 28:
      return "The DDE transaction could not be completed because the request timed out.";
    case 29:
      return "The DDE transaction failed.";
    case 30:
      return "The DDE transaction could not be completed because other DDE transactions were being "
             "processed.";
    case 31:
      return "There is no application associated with the given filename extension.";
    case 32:
      return "The specified dynamic-link library was not found.";
    case 1155:
      return "There is no application associated with the given file name extension.";
    case 1156:
      return "The DDE transaction failed.";
    case 1157:
      return "One of the library files necessary to run the application can't be found.";
    case 1223:
      return "The function prompted the user for additional information, but the user canceled the request.";
    default:
      return {};
  }
}

CLauncher::CLauncher(LaunchServices services) : m_services(std::move(services)) {}

std::string CLauncher::Expand(std::string_view text) const {
  return m_services.macros ? m_services.macros->ExpandPathMacros(text) : std::string(text);
}

// A code without a text in the table, such as one LaunchErrorMessage does not know, shows no
// message box.
void CLauncher::ShowLaunchError(int code, std::string_view target) {
  const std::string text = LaunchErrorMessage(code, target);
  if (!text.empty()) m_services.dialogs->MessageBox(text, kApplicationTitle, kMbOk | kMbIconError);
}

uint32_t CLauncher::LaunchTarget(std::string_view targetText, std::string_view argumentText, int mode) {
  // Cleared for each launch, so that RaiseLaunchedWindows does not act on the mode of an earlier
  // one.
  m_topmostMode = 0;
  const std::string target = Expand(targetText);
  const std::string argument = Expand(argumentText);
  switch (mode) {
    case kLaunchProgram:
      return LaunchProgram(target, argument);
    case kLaunchFolder:
    case kLaunchDocument:
    case kLaunchDocument2:
      OpenWithDesktop(target);
      return 0;
    case kLaunchNewPlayer:
      LaunchNewPlayer(target, argument);
      return 0;
    default:
      return 0;
  }
}

// The desktop opener takes only the file: the parameters a Windows shell would pass to
// the associated program have no place there.
void CLauncher::OpenWithDesktop(const std::string& target) {
  const std::string native = NativePath(target, m_services.codePage);
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) {
    ShowLaunchError(LaunchCodeOfErrno(errno), target);
    return;
  }
  // What the target is decides, not the mode: a document named as a folder still needs
  // an application for its type.
  const int code = m_services.launcher->OpenWithDesktop(native, S_ISDIR(st.st_mode));
  if (code != kLaunchOk) ShowLaunchError(code, target);
}

// Word 0 is always written, empty when there is no project, so that the hand-off stays
// word 1 where the new instance looks for it. Page names need no quoting: each word
// arrives as it stands.
void CLauncher::LaunchNewPlayer(const std::string& target, const std::string& argument) {
  std::vector<std::string> words{m_services.codePage.ToUtf8(target)};
  if (!argument.empty()) words.push_back(m_services.codePage.ToUtf8(std::string(kHandOffPrefix) + argument));
  const std::string program = m_services.programFile.empty() ? CurrentProgramFile() : m_services.programFile;
  const ProcessStart start = m_services.launcher->StartProcess(program, words, {});
  if (start.error != 0) {
    ShowLaunchError(LaunchCodeOfErrno(start.error), m_services.codePage.FromUtf8(program));
    return;
  }
  // Nothing waits for the new player, so its process is released at once.
  m_services.launcher->ReleaseProcess(start.pid);
}

// Works in a fixed order: choose the program and its words, note the processes already running,
// start, raise the window, then wait or release. The result is an exit code only when WAIT was
// given and the program ended; other ways out return 0.
uint32_t CLauncher::LaunchProgram(const std::string& target, const std::string& argument) {
  ILauncherService& launcher = *m_services.launcher;
  const CodePage& cp = m_services.codePage;

  const std::string native = NativePath(target, cp);
  const std::string folderPart = FolderPart(target);
  const std::string workingFolder = folderPart.empty() ? std::string() : NativePath(folderPart, cp);
  const bool batch = EqualsNoCase(ExtensionPart(target), "bat");
  ProgramOptions options = ParseProgramOptions(argument);
  // Kept in the member because RaiseLaunchedWindows reads it from there.
  m_topmostMode = static_cast<int16_t>(options.topmostMode);

  std::string program = native;
  std::vector<std::string> words = WordsOf(options.arguments, cp);
  std::string processName = FilePart(native);
  if (batch) {
    // Only a command interpreter the user named can run a batch file; none comes with
    // this system.
    const char* comspec = std::getenv("COMSPEC");
    if (!comspec || !IsExecutableFile(comspec)) {
      ShowLaunchError(kLaunchNoAssociation, target);
      return 0;
    }
    program = comspec;
    // The interpreter's switch and the batch file go in front of the user's words: "a b" becomes
    // "/C", the file, "a", "b". The process to look for is then the interpreter, not the batch
    // file.
    words.insert(words.begin(), {"/C", native});
    processName = FilePart(program);
  } else {
    struct stat st {};
    // A target that does not exist falls through on purpose: StartProcess below fails on it and
    // its error is shown.
    if (stat(native.c_str(), &st) == 0 && !IsExecutableFile(native)) {
      // A folder or a document opens as the shell's "open" would open it; there is no
      // program to wait for.
      OpenWithDesktop(target);
      return 0;
    }
  }
  const std::string programName = ToLowerAscii(FilePart(program));
  // With no delay given, the wait for a window would have no limit, so an interpreter gets a short
  // one. A delay from the options, as in TOP(1000), is kept.
  if ((programName == "cmd.exe" || programName == "command.com") && options.delayMs < 0) {
    options.delayMs = kInterpreterDelayMs;
  }

  std::vector<int> before;
  // Must be taken before the start; afterwards the new process could not be told from others of
  // the same name.
  if (m_topmostMode > 0) before = launcher.FindProcesses(processName);

  const ProcessStart start = launcher.StartProcess(program, words, workingFolder);
  if (start.error != 0) {
    m_services.dialogs->MessageBox(cp.FromUtf8(std::strerror(start.error)), "Error",
                                   kMbOk | kMbIconInformation);
    return 0;
  }

  // The first process of that name missing from the earlier list is raised, and it need not be
  // start.pid. With 10 and 11 before and 10, 11 and 15 now, 15 is chosen. If the window does not
  // appear in time, nothing is raised and the launch goes on.
  if (m_topmostMode > 0 && launcher.WaitForWindow(start.pid, options.delayMs)) {
    for (int pid : launcher.FindProcesses(processName)) {
      if (std::find(before.begin(), before.end(), pid) != before.end()) continue;
      RaiseLaunchedWindows(pid);
      break;
    }
  }

  if (!options.wait) {
    launcher.ReleaseProcess(start.pid);
    return 0;
  }
  // The wait ends when the process has, not when an exit code looks like "still running".
  ILaunchWaitLoop* loop = m_services.waitLoop;
  // Both breaks below lead to End, so each Begin is matched even when the wait is cut short.
  if (loop) loop->Begin();
  uint32_t result = 0;
  for (;;) {
    // An empty result means the program is still running after this step. The cast keeps the exit
    // code's bits, so -1 is returned as 4294967295.
    if (std::optional<int> code = launcher.WaitForExit(start.pid, kWaitStepMs)) {
      result = static_cast<uint32_t>(*code);
      break;
    }
    // When the pump asks to stop, the result stays 0 and the program runs on by itself.
    if (loop && !loop->Pump()) {
      // The player is closing: a program that never ends must not hold it open.
      launcher.ReleaseProcess(start.pid);
      break;
    }
  }
  if (loop) loop->End();
  return result;
}

bool CLauncher::RaiseLaunchedWindows(int pid) {
  if (m_topmostMode <= 0) return true;
  const RaiseMode mode = m_topmostMode == 2 ? RaiseMode::kTopmost : RaiseMode::kTop;
  return !m_services.launcher->RaiseWindowOf(pid, mode);
}

bool StartProcess(ILauncherService& launcher, std::string_view commandLine, ProcessStart& started,
                  const CodePage& codePage) {
  std::vector<std::string> words = WordsOf(commandLine, codePage);
  // An empty command line has no program to name, so it fails as "not found" without calling the
  // launcher.
  if (words.empty()) {
    started = {-1, ENOENT};
    return false;
  }
  std::string program = words.front();
  words.erase(words.begin());
  // Only a bare name is searched for on PATH. If the search finds nothing, the name is kept as it
  // is and the launcher's attempt decides the error.
  if (program.find('/') == std::string::npos && program.find('\\') == std::string::npos) {
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (!found.isEmpty()) program = found.toStdString();
  } else {
    program = NativePath(program);
  }
  started = launcher.StartProcess(program, words, {});
  return started.error == 0;
}

int RunProgramAndWait(ILauncherService& launcher, std::string_view commandLine, const CodePage& codePage) {
  ProcessStart started;
  if (!StartProcess(launcher, commandLine, started, codePage)) return 1;
  // The exit code is dropped; the negative time sets no limit on the wait.
  launcher.WaitForExit(started.pid, -1);
  return 1;
}

}  // namespace kov
