// The application object: the player's folders (the path macros' values), the current
// file of the file dialogs, the link text a web page hands to the main window, and the
// road to the main window. One exists while the program runs; main() makes it before
// anything else and it goes last.
#pragma once
#include <QString>
#include <string>
#include <vector>

#include "platform/base/dialog_service.h"
#include "platform/base/profile_settings.h"
#include "player/app/path_macros.h"
#include "script/directx_version.h"

namespace kov {

class CExprEvaluator;
class CPlayerDlg;
class IDisplayModeService;
class IKioskService;
class IMainWindowHooks;
class IProjectOpenHooks;

// The player's own settings: "CodePage", and "Windows", "System" and "CD", the values of
// "<Windows>", "<System>" and "<CD>" (empty by default; "<CD>"
// then falls back to the first mounted CD or DVD).
inline constexpr const char* kPlayerSettingsSection = "Player";

struct PlayerAppFolders {
  std::string programFile;  // the program's own path (UTF-8, as the file system has it)
  std::string cdDrive;
  std::string tempFolder;      // "<Temp>"
  std::string embeddedFolder;  // "<Embedded>"
  std::string windowsFolder;
  std::string systemFolder;
};

// What a run of the player is given.
struct PlayerRunServices {
  IDialogService* dialogs = nullptr;  // required
  IProfileSettings* profile = nullptr;
  IMainWindowHooks* hooks = nullptr;             // none: the defaults
  IProjectOpenHooks* scriptOpenHooks = nullptr;  // the script engine's part of opening
  CExprEvaluator* variables = nullptr;
  IDisplayModeService* displayMode = nullptr;  // none: no change is possible
  IKioskService* kiosk = nullptr;              // none: no kiosk switch
  QString instanceFolder;                      // the single-instance lock's; empty: the runtime folder
};

class CPlayerApp {
 public:
  // Takes the folders as given (tests); see DiscoverFolders for the program's own.
  explicit CPlayerApp(PlayerAppFolders folders);
  ~CPlayerApp();
  CPlayerApp(const CPlayerApp&) = delete;
  CPlayerApp& operator=(const CPlayerApp&) = delete;

  // The application object, or null while there is none.
  static CPlayerApp* Instance();

  // The program file, the private temporary folders, the folders the settings name, and
  // the first mounted CD or DVD as "<CD>" when the settings name none.
  static PlayerAppFolders DiscoverFolders(const IProfileSettings* settings);

  // The command line (the words after the program's name), the startup project, the
  // hand-off to an instance that runs already, and the main window's modal run. False when
  // the program is to end (the window ran and closed, or the command line was handed
  // off); true only when nothing was opened.
  bool InitInstance(const std::vector<std::string>& words, const PlayerRunServices& services);

  const PlayerAppFolders& Folders() const { return m_folders; }
  PathMacroSources PathMacroValues() const;
  // The file the open project was read from, as project text; until a project is open,
  // the program file.
  std::string ProjectFile() const;
  // Set by the main window when a project has been read whole; the path macros then take
  // their values again.
  void SetProjectFile(std::string file);

  const std::string& CurrentFile() const { return m_currentFile; }
  void SetCurrentFile(std::string file) { m_currentFile = std::move(file); }
  std::string m_pendingLinkText;
  int m_directXVersion = kDirectXVersion;

  // Set by the main window's set-up, cleared when it closes.
  CPlayerDlg* MainWindow() const { return m_mainWindow; }
  void SetMainWindow(CPlayerDlg* window) { m_mainWindow = window; }

 private:
  PlayerAppFolders m_folders;
  std::string m_projectFile;
  std::string m_currentFile;
  CPlayerDlg* m_mainWindow = nullptr;
};

// The mount point of the first iso9660 or udf volume in a mounts table ("/proc/mounts"
// form: device, mount point with octal escapes, type, ...); empty when there is none.
std::string FirstOpticalMount(const std::string& mountsTable);

}  // namespace kov
