// The program's start: the command line, the startup project, the hand-off to a running
// instance, and the main window's modal run.
#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>

#include "platform/base/winpath.h"
#include "platform/qt/services/shutdown_signals.h"
#include "player/app/handoff_argument.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_open_hooks.h"
#include "player/app/player_window.h"

namespace kov {

bool CPlayerApp::InitInstance(const std::vector<std::string>& words, const PlayerRunServices& services) {
  PlayerOpenHooks openHooks(services.scriptOpenHooks, services.instanceFolder);
  PlayerDlgServices dlgServices;
  dlgServices.dialogs = services.dialogs;
  dlgServices.hooks = &openHooks;
  dlgServices.profile = services.profile;
  if (!m_folders.embeddedFolder.empty()) {
    dlgServices.extraction = std::make_shared<ExtractedFiles>(m_folders.embeddedFolder);
  }
  dlgServices.programFile = m_folders.programFile;
  const CodePage& codePage = SystemCodePage();
  dlgServices.codePage = codePage;

  CPlayerDlg dlg(std::move(dlgServices));
  openHooks.Attach(&dlg);
  dlg.SetWindowServices(MainWindowServices{services.profile, services.displayMode, services.kiosk,
                                           services.hooks, services.variables});
  InvalidatePathMacros();

  // The words as the project and its scripts see them: code-page texts.
  std::vector<std::string> textWords;
  textWords.reserve(words.size());
  for (const std::string& word : words) textWords.push_back(codePage.FromUtf8(word));
  ArgumentList args;
  args.SetWords(textWords);
  dlg.m_startup.projectPath = std::string(args.GetAt(0));
  ApplyHandOffArgument(args, dlg.m_startup.newWindow, dlg.m_startup.startPage);
  dlg.SetCommandLine(args.Words());

  bool opened = dlg.OpenStartupProject(dlg.m_startup.projectPath);
  const StartupState& startup = dlg.m_startup;
  if (!opened && !startup.newWindow && startup.oneInstance && startup.mutexExisted && openHooks.Instance()) {
    const ActivationMessage message{FilePart(m_folders.programFile), words,
                                    QDir::currentPath().toStdString()};
    if (openHooks.Instance()->Send(message)) return false;
    // The running instance took nothing (it is still starting, or hangs): this one
    // starts as if it were the only one.
    const bool newWindow = dlg.m_startup.newWindow;
    dlg.m_startup.newWindow = true;
    opened = dlg.OpenStartupProject(dlg.m_startup.projectPath);
    dlg.m_startup.newWindow = newWindow;
  }
  // A project without pages would show an empty window that nothing can fill.
  if (opened && dlg.Document().Pages().empty()) opened = false;
  if (!opened) return true;

  if (SingleInstance* instance = openHooks.Instance(); instance && instance->HoldsLock()) {
    instance->Listen([&dlg](ActivationMessage message) { dlg.OnActivationMessage(message); });
  }
  // A terminating signal or the session's end closes the player as OK does, without asking
  // the project: it may not refuse a close the user did not ask for.
  ShutdownSignals terminations([&dlg](int) { dlg.OnSystemClose(); });
  QMetaObject::Connection sessionEnd;
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    sessionEnd = QObject::connect(gui, &QGuiApplication::commitDataRequest, [&dlg] { dlg.OnSystemClose(); });
  }
  dlg.OnInitDialog();
  dlg.Window()->RunModal();
  QObject::disconnect(sessionEnd);
  SetMainWindow(nullptr);
  return false;
}

}  // namespace kov
