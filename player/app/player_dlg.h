// The main window's owner of the project: the window settings, the document, the
// start-up state, and the two roads by which a project is opened (the one appended to the
// program file at start-up, and a project file by path). The window itself is set up from
// these later; nothing here shows a window.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"
#include "platform/base/profile_settings.h"
#include "player/app/player_settings.h"
#include "player/app/project_loader.h"
#include "player/app/project_open_hooks.h"
#include "player/document/extracted_files.h"
#include "player/document/page_manager.h"

namespace kov {

inline constexpr int kDefaultFormatVersion = 30;

struct PlayerDlgServices {
  IDialogService* dialogs = nullptr;           // required: every message goes there
  IProjectOpenHooks* hooks = nullptr;          // none: the default hooks
  const IProfileSettings* profile = nullptr;   // the "Font" section read at start-up
  std::shared_ptr<ExtractedFiles> extraction;  // "<Embedded>"; none: nothing extracted
  std::string programFile;                     // the program's own file; empty: this process's
  CodePage codePage = SystemCodePage();
};

// What start-up knows before and while the startup project is opened.
struct StartupState {
  std::string projectPath;  // word 0 of the command line
  std::string startPage;
  bool newWindow = false;
  bool oneInstance = false;   // the trailer's flag reads "ONEINSTANCE"
  std::string mutexName;      // the trailer's GUID text, 38 characters
  bool mutexExisted = false;  // the single-instance mutex was there before us
  bool starting = false;      // set while the startup project is opened
  std::string pendingProjectPath;
  std::string pendingStartPage;
  bool scriptRunning = false;
};

class CPlayerDlg {
 public:
  explicit CPlayerDlg(PlayerDlgServices services);
  ~CPlayerDlg();
  CPlayerDlg(const CPlayerDlg&) = delete;
  CPlayerDlg& operator=(const CPlayerDlg&) = delete;

  // Reads the stand-alone trailer of the program file, creates the single-instance mutex,
  // then opens the project file at `projectPath` when there is one and it opens, else the
  // project appended to the program file. True when a project was read; false also when a
  // running instance is to be handed the command line (nothing was read).
  bool OpenStartupProject(const std::string& projectPath);
  // True when the file opened and a whole project was read from it. A file that does not
  // open changes nothing and shows nothing.
  bool OpenProjectFile(const std::string& path);
  // Reads a whole project stream. Only a complete read replaces the open project and its
  // settings; the messages are shown after the read, in order. True unless the load failed.
  bool Serialize(std::span<const uint8_t> bytes);

  const PlayerSettings& Settings() const { return m_settings; }
  CPageManager& Document() { return m_document; }
  const CPageManager& Document() const { return m_document; }
  // The version of the project that is open (30 before any).
  int FormatVersion() const { return m_formatVersion; }
  bool LoadFailed() const { return m_loadFailed; }
  const std::string& ProgramFile() const { return m_programFile; }
  const std::shared_ptr<ExtractedFiles>& Extraction() const { return m_extraction; }

  StartupState m_startup;

 private:
  void ShowMessage(const std::string& text);
  // Serialize's work; `switching` runs the steps that leave the open project (wait-stop,
  // mouse states, timers, installed fonts) once the new one has been read whole.
  bool ReadProject(std::span<const uint8_t> bytes, bool switching);

  IDialogService& m_dialogs;
  IProjectOpenHooks m_defaultHooks;
  IProjectOpenHooks& m_hooks;
  const IProfileSettings* m_profile;
  std::shared_ptr<ExtractedFiles> m_extraction;  // outlives the document's file store
  std::string m_programFile;
  CodePage m_codePage;
  PlayerSettings m_settings;
  CPageManager m_document;
  int m_formatVersion = kDefaultFormatVersion;
  bool m_loadFailed = false;
};

// The path of this process's program file.
std::string CurrentProgramFile();

}  // namespace kov
