// The command line published to scripts, the hand-off that a second start of the player
// sends to this one, and the deferred switch to the project it names (timer 999), which
// waits until no script run is in progress.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/base/numbers.h"
#include "platform/base/regular_file.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "platform/qt/services/single_instance.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/document/project_frame.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

constexpr std::string_view kCommandLineObject = "CBK_CMDLINE";
constexpr int kDeferredSwitchPeriodMs = 100;
constexpr int kEnterScriptDelayMs = 1;
// The header string of a project is short; this much of a file holds it.
constexpr qint64 kHeaderProbeBytes = 4096;

// Does the file hold a project: its first archive string names the format?
bool FileLooksLikeProject(const std::string& nativePath) {
  // Never a named pipe or a device: the running player would wait on it.
  const int fd = OpenRegularFile(nativePath.c_str(), O_RDONLY);
  if (fd < 0) return false;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(fd);
    return false;
  }
  const QByteArray head = file.read(kHeaderProbeBytes);
  return LooksLikeProject(
      {reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size())});
}

}  // namespace

void CPlayerDlg::SetCommandLineVariables() {
  MainWindowState& w = m_window;
  if (CExprEvaluator* variables = w.Variables()) {
    const int n = w.arguments.GetCount();
    variables->SetStringVariable("CmdLineParam$[0]", FormatInt(n));
    for (int i = 1; i <= n; ++i) {
      variables->SetStringVariable("CmdLineParam$[" + FormatInt(i) + "]", w.arguments.GetAt(i - 1));
    }
  }
  if (CPageObject* object = w.Hooks().FindObjectByName(m_document, kCommandLineObject)) {
    object->m_clickScript.m_ownerName = object->m_name;
    w.Hooks().RunScript(object->m_clickScript);
  }
}

void CPlayerDlg::SetCommandLine(const std::vector<std::string>& words) {
  m_window.arguments.SetWords(words);
}

const ArgumentList& CPlayerDlg::CommandLine() const {
  return m_window.arguments;
}

void CPlayerDlg::OnActivationMessage(const ActivationMessage& message) {
  MainWindowState& w = m_window;
  // The hand-off works only between copies of the player with the same file name.
  if (message.programFileName != FilePart(m_programFile)) return;
  if (PlayerWindow* window = Window()) {
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
  }

  std::vector<std::string> words;
  words.reserve(message.words.size());
  for (const std::string& word : message.words) words.push_back(m_codePage.FromUtf8(word));
  w.arguments.SetWords(words);
  SetCommandLineVariables();

  // A relative project path is the sender's: it is found from the folder the sender was
  // started in, not from ours.
  const std::string word0(w.arguments.GetAt(0));
  std::string nativePath = m_codePage.ToUtf8(word0);
  if (!nativePath.empty() && !IsAbsolutePath(nativePath)) {
    nativePath = QDir(QString::fromStdString(message.workingFolder))
                     .absoluteFilePath(QString::fromStdString(nativePath))
                     .toStdString();
  }
  if (word0.empty() || !FileLooksLikeProject(NativePath(nativePath))) {
    // No switch follows; these words go, and nothing an earlier hand-off left waiting.
    return;
  }

  if (CPage* page = m_document.GetCurrentPage()) {
    page->m_leaveScript.m_ownerName = page->m_name;
    w.Hooks().RunScript(page->m_leaveScript);
  }
  w.Hooks().StopScripts();
  m_startup.pendingProjectPath = m_codePage.FromUtf8(nativePath);
  m_startup.pendingStartPage.clear();
  m_startup.scriptRunning = false;
  m_executor.ClearScriptRunning();
  w.pendingCommandLine = words;
  w.timers.SetTimer(kTimerDeferredSwitch, kDeferredSwitchPeriodMs);
}

void CPlayerDlg::RequestProjectSwitch(const std::string& path, const std::string& startPage) {
  m_startup.pendingProjectPath = path;
  m_startup.pendingStartPage = startPage;
  m_window.timers.SetTimer(kTimerDeferredSwitch, kDeferredSwitchPeriodMs);
}

void CPlayerDlg::RunDeferredSwitch() {
  MainWindowState& w = m_window;
  IMainWindowHooks& hooks = w.Hooks();
  // A switch inside a waiting script would free the script being run: wait while any run
  // is in progress, not only while the script-running flag is set.
  if (m_startup.scriptRunning || m_executor.IsScriptRunning() || hooks.RunDepth() > 0) return;
  hooks.ClearStopScript();
  if (m_startup.pendingProjectPath.empty()) return;

  hooks.BeginTransition();
  w.timers.KillTimer(kTimerDeferredSwitch);
  if (!OpenProjectFile(m_startup.pendingProjectPath)) {
    // This hand-off's words belong to the switch that failed.
    w.pendingCommandLine.reset();
    return;
  }
  KillPageAndScriptTimers();
  ApplyBackdropSettings();
  if (!m_startup.pendingStartPage.empty()) m_document.GotoPage(m_startup.pendingStartPage, true);
  m_document.CreatePluginObjects();
  hooks.OnPageEntered();
  if (!hooks.RunTransition()) Invalidate();
  hooks.RunPageEnterScript(kEnterScriptDelayMs);
  if (!hooks.IsStopScriptSet()) {
    m_startup.pendingProjectPath.clear();
    m_startup.pendingStartPage.clear();
  }
  m_startup.scriptRunning = false;
  m_executor.ClearScriptRunning();

  if (std::optional<std::vector<std::string>> words = std::move(w.pendingCommandLine)) {
    w.pendingCommandLine.reset();
    if (!words->empty()) {
      w.arguments.SetWords(*words);
      SetCommandLineVariables();
    }
  }
}

void CPlayerDlg::KillPageAndScriptTimers() {
  TimerService& timers = m_window.timers;
  timers.KillTimer(0);
  timers.KillTimer(4);
  for (int id = 1001; id <= 2000; ++id) timers.KillTimer(id);
  m_pageTimerAction = 0;
}

}  // namespace kov
