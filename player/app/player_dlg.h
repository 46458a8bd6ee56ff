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
#include "player/app/main_window_speech.h"
#include "player/app/main_window_state.h"
#include "player/app/project_open_hooks.h"
#include "player/document/extracted_files.h"
#include "player/document/page_manager.h"
#include "player/document/player_settings.h"
#include "player/document/project_loader.h"
#include "script/cpu_info.h"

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
  // The file the open project was read from, as project text (an absolute path); the
  // program file until a project is open, and for the project appended to it.
  const std::string& ProjectFile() const { return m_projectFile; }
  const std::shared_ptr<ExtractedFiles>& Extraction() const { return m_extraction; }

  StartupState m_startup;

  // --- The window: set-up, paint, hand-off, timers and shut-down. ---
  // The services the window uses; set before OnInitDialog.
  void SetWindowServices(MainWindowServices services);
  // Makes and sets up the window from the settings of the project that is open.
  bool OnInitDialog();
  // The window, or null before set-up.
  PlayerWindow* Window() const;
  void OnPaint(Dc& dc);
  void PaintPage(Dc& dc);
  void OnMove();
  void OnSize();
  void OnTimer(int id);
  // Cancel: the close box, Alt+F4, Esc. A "CBK_EXIT" object of the master layer keeps
  // the window open and runs its click script instead.
  void OnCancel();
  // OK: the project's exit actions; closes whatever the master layer holds.
  void OnOK();
  // The command line the variables "CmdLineParam$[...]" publish.
  void SetCommandLine(const std::vector<std::string>& words);
  const ArgumentList& CommandLine() const;
  void SetCommandLineVariables();
  // What a second start of the player handed to this one.
  void OnActivationMessage(const ActivationMessage& message);
  // The deferred switch to another project (timer 999), once no script runs.
  void RequestProjectSwitch(const std::string& path, const std::string& startPage);
  void KillPageAndScriptTimers();
  void ApplyWindowRegion();
  void ApplyPaletteFallback();
  void LoadProjectCursors();
  // Cursor n (1 to 17) of the cursor table; null for the window's default.
  const QCursor* GetCursor(int number) const;
  // The backdrop window of the project's settings, made once; a later project without
  // one keeps it.
  void ApplyBackdropSettings();
  bool SetBackdropPicture(const std::string& fileName);
  void DrawBorder(Dc* dc);
  void InvalidateBorderStrips(const Rect& r);
  void InvalidateRect(const Rect& r);
  void Invalidate();
  MainWindowState& WindowState() { return m_window; }
  // "proctype" and "procfreq": the processor as measured when this window was made.
  const std::string& ProcessorName() const { return m_cpuInfo.GetProcessorName(); }
  int ProcessorSpeedMHz() const { return m_cpuInfo.GetSpeedMHz(); }

  // --- Text-to-speech. ---
  // The speech service; set before the first use of speech. None: the desktop's engines.
  void SetSpeechService(ISpeechService* service);
  bool IsSpeechEngineInstalled();
  void InitSpeech();
  void Speak(std::string_view text);
  MainWindowSpeech& Speech();

 private:
  void ShowMessage(const std::string& text);
  // Serialize's work; `switching` runs the steps that leave the open project (wait-stop,
  // mouse states, timers, installed fonts) once the new one has been read whole.
  // `sourceFile` (project text) is the file the bytes were read from: once the project
  // is open, "<SrcDir>" is its folder.
  bool ReadProject(std::span<const uint8_t> bytes, bool switching, std::string sourceFile);
  void ApplyPendingPlacement();
  void CloseSteps();
  void EndDialog(int result);
  void RunDeferredSwitch();

  IDialogService& m_dialogs;
  IProjectOpenHooks m_defaultHooks;
  IProjectOpenHooks& m_hooks;
  const IProfileSettings* m_profile;
  std::shared_ptr<ExtractedFiles> m_extraction;  // outlives the document's file store
  std::string m_programFile;
  CodePage m_codePage;
  std::string m_projectFile;
  PlayerSettings m_settings;
  CPageManager m_document;
  int m_formatVersion = kDefaultFormatVersion;
  bool m_loadFailed = false;
  CCpuInfo m_cpuInfo;
  ISpeechService* m_speechService = nullptr;
  std::unique_ptr<ISpeechService> m_ownSpeechService;
  std::unique_ptr<MainWindowSpeech> m_speech;  // the engine goes with the window
  // Last, so that the window goes before the document it shows.
  MainWindowState m_window;
};

// The path of this process's program file.
std::string CurrentProgramFile();

}  // namespace kov
