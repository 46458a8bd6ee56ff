// The main window's owner of the project: the window settings, the document, the
// start-up state, and the two roads by which a project is opened (the one appended to the
// program file at start-up, and a project file by path). The window itself is set up from
// these later; nothing here shows a window.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"
#include "platform/base/profile_settings.h"
#include "platform/qt/services/qt_wait_service.h"
#include "player/app/commands/main_window_speech.h"
#include "player/app/input_focus_wnd.h"
#include "player/app/main_window_input.h"
#include "player/app/main_window_state.h"
#include "player/app/page_command_host.h"
#include "player/app/player_script_hooks.h"
#include "player/app/project_open_hooks.h"
#include "player/app/settings_command_host.h"
#include "player/app/transition_window.h"
#include "player/document/extracted_files.h"
#include "player/document/page_manager.h"
#include "player/document/player_settings.h"
#include "player/document/project_loader.h"
#include "player/pages/page_window.h"
#include "script/cpu_info.h"
#include "script/deferred_script_queue.h"
#include "script/expr_evaluator.h"
#include "script/script_executor.h"
#include "script/script_host.h"

class QEvent;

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

// Main-window timers of the script commands and the page run time.
inline constexpr int kTimerPage = 0;
inline constexpr int kTimerScript = 4;
inline constexpr int kFirstScriptTimer = 1001;
inline constexpr int kLastScriptTimer = 2000;
inline constexpr int kTimerEight = 8;
inline constexpr int kFirstGifTimer = 10;
inline constexpr int kLastGifTimer = 99;
// kTimerEffects (100) is the page run time's, in player/pages/page_window.h.
inline constexpr int kTimerEnterScript = 105;
inline constexpr int kTimerVideo = 502;

// Page-timer actions (PageTimer, ExitTimer).
inline constexpr int kPageTimerExit = 2;
inline constexpr int kPageTimerGoTo = 3;

class PlayerDlgWiring;

class CPlayerDlg : public IScriptHost, public IInputFocusOwner {
 public:
  explicit CPlayerDlg(PlayerDlgServices services);
  ~CPlayerDlg() override;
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
  const CodePage& TextCodePage() const { return m_codePage; }
  // The file the open project was read from, as project text (an absolute path); the
  // program file until a project is open, and for the project appended to it.
  const std::string& ProjectFile() const { return m_projectFile; }
  const std::shared_ptr<ExtractedFiles>& Extraction() const { return m_extraction; }
  // The scripts an embedded movie hands over, each run by one WM_RUN_QUEUED_SCRIPT event.
  CDeferredScriptQueue& GetDeferredScriptQueue() { return m_deferredScriptQueue; }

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
  void OnOK() override;
  // A close the user asked for (close box, Alt+F4): Cancel, carried out once no run is in
  // progress (the runs are stopped first) unless a "CBK_EXIT" object takes it.
  void OnCloseRequest();
  // A close the user did not ask for (a terminating signal, the session's end): the
  // close steps without "CBK_EXIT", once no run is in progress.
  void OnSystemClose();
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
  // --- Scripts: every run goes through RunScript. ---
  int RunScript(CScript& script);
  int ExecuteScript(CScript& script);
  // Ends running and waiting scripts (wait-stop, current script cleared, stop-script).
  void StopScripts();
  CScriptExecutor& Executor() { return m_executor; }
  // The command sets and the video host, made at set-up; null before.
  PlayerDlgWiring* Wiring() const { return m_wiring.get(); }
  QtWaitService& WaitService() { return m_wait; }
  // The script side of the window: the command handlers' host.
  bool HasWindow() const override;
  bool HasCurrentPage() const override;
  std::string ExpandVariableName(std::string_view text) override;
  CPage* FindPage(std::string_view reference) override;
  CPageObject* FindObjectByName(std::string_view reference, bool evaluateIndex) override;
  void InvalidateRect(const Rect& rect, bool erase) override;
  void InvalidateClient(bool erase) override;
  bool PumpMessages() override;
  bool PumpMessagesUntil(Clock::time_point deadline) override;
  IDialogService& Dialogs() override { return m_dialogs; }
  CExprEvaluator& Evaluator() override;
  void OnOutermostRunEnded() override;

  // --- Pages ---
  // Position 0 first, 1 last, 2 previous, 3 next, -1 by `name`; (x, y) the release point
  // that caused it, or (-1, -1).
  void SwitchPage(unsigned flags, int x, int y, int position, std::string_view name);
  void BeginTransition();
  // 1 when a transition was started; 0: the caller repaints the whole window.
  int RunTransition();
  bool IsTransitionRunning() const;
  // Makes the transition windows; none: no transition is ever played.
  void SetTransitionFactory(ITransitionFactory* factory) { m_transitionFactory = factory; }
  void OnPageEntered();
  // Runs the current page's enter script now (0), or from timer 105 after `delayMs` (1).
  int RunPageEnterScript(int delayMs);
  void RunObjectScript(std::string_view name);
  void CommitInputField(CPageObject& object);

  // --- Mouse and keys (player_dlg_input.cpp). Flags are the MK_ bits; points are client
  // points. ---
  // Fades, video commands, launches and plug-in calls; none: the defaults.
  void SetInputHooks(IInputHooks* hooks);
  void OnLButtonDown(unsigned flags, Point point);
  void HandleMouseDown(unsigned flags, Point point, CPageObject* object);
  void OnLButtonUp(unsigned flags, Point point);
  void OnLButtonDblClk(unsigned flags, Point point);
  void OnMouseMove(unsigned flags, Point point);
  // True when the window shows a cursor of its own (paragraph drag, the page's).
  bool OnSetCursor();
  void OnRButtonDown(unsigned flags, Point point);
  void OnRButtonUp(unsigned flags, Point point);
  void OnKillFocus();
  // A key went down or up in the player's windows (the held arrows); the window was
  // deactivated (nothing is held any more).
  void OnKeyTransition(int virtualKey, bool down, bool autoRepeat);
  void OnDeactivated();
  // The name the key scripts know `virtualKey` by, with the held keys.
  std::string KeyName(int virtualKey) const;
  // True when a key script ran.
  bool DispatchKey(int virtualKey, bool anyModifiers);
  bool RouteKeyToInput(int code, bool isCharacter) override;
  bool FocusNextInput() override;
  void KillInputFocus() override;
  // The object under the last press (also the clipboard hot keys' object), or none.
  CPageObject* PressedObject() const;
  void SetPressedObject(CPageObject* object);
  MainWindowInput& Input() { return m_input; }
  CBubble* Bubble() const { return m_input.bubble.get(); }
  // The pages' view of this window.
  IInteractionHost& PageHost();

  // --- Timers set by the script commands ---
  void SetPageTimerAction(int action, std::string target);
  int PageTimerAction() const { return m_pageTimerAction; }
  const std::string& PageTimerTarget() const { return m_pageTimerTarget; }
  // The reference of timer 4 or of one of the timers 1001 to 2000; other ids are ignored.
  void SetScriptTimerReference(int id, std::string reference);
  const std::string& ScriptTimerReference(int id) const;

  // --- Private messages: posted to the window, handled from its event loop. ---
  void PostRunScriptText(std::string text, bool reportErrors);
  // The object goes once no run is in progress; nothing when the project was replaced or
  // the object is gone meanwhile. `page` is the page that holds the object.
  void PostDeleteObject(CPage& page, CPageObject& object);
  // A link of a web page; `localOrigin`: the page came from a local file.
  void PostLinkAction(std::string text, bool localOrigin);
  void PostRunQueuedScript();
  void PostRedrawFrame();
  // Handles one of the private events; false for any other event.
  bool HandlePrivateEvent(QEvent& event);
  void RunScriptText(std::string_view text, bool reportErrors);
  void OnLinkAction(std::string_view text, bool localOrigin);
  void DoObjectAction(int event, CPageObject& object);
  void SetErrorVariable(int code);
  // The extent of the named object's text in its font; (0, 0) without such an object.
  Size GetObjectValue(std::string_view name);
  // The window's state changed (minimised, maximised, restored) from `oldState`.
  void OnWindowStateChange(int oldState, int newState);
  void OnSizing();

  // "proctype" and "procfreq": the processor, identified and measured once, at the first
  // question (the measurement waits 50 ms, which no start of a window should pay for).
  const std::string& ProcessorName() const { return CpuInfo().GetProcessorName(); }
  int ProcessorSpeedMHz() const { return CpuInfo().GetSpeedMHz(); }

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
  void OnPageTimer();
  void OnGifTimer(int id);
  void OnScriptTimer(int id);
  void ForwardTimerToPages(int id);
  void ShowBeforeFirstPump();
  void PostDeferredWork();
  void RunDeferredWork();
  void DeleteObjectNow(uint64_t generation, int page, ObjectId id);
  // Pages named in posted events: the index in the page list, or one of these. Stable
  // while the project stays (pages are made only by reading it).
  static constexpr int kMasterLayerIndex = -2;
  static constexpr int kMasterPageIndex = -3;
  static constexpr int kNoPageIndex = -1;
  int PageIndex(const CPage& page) const;
  CPage* PageAt(int index) const;
  void RunObjectScript(CPageObject& object, CScript& script);
  class PageInputHost;
  void SetUpInput(PlayerWindow& window);
  void StopBubbleHover();
  void SetMatrixCellVariables(CPageObject& matrix, Point point);
  void OpenProjectFromClick(CPageObject& object, const std::string& target);
  // Copy, cut or paste (the clipboard commands), 0 without a choice.
  int RunInputFieldMenu(Point point, bool selection);
  void ForgetInputReferences();

  // The document's view of the window: leave scripts, page-name objects.
  class DocumentHost : public IDocumentHost {
   public:
    explicit DocumentHost(CPlayerDlg& dlg) : m_dlg(dlg) {}
    void RunLeaveScript(CPage& page) override;
    void SetStringVariable(std::string_view name, std::string_view value) override;
    double GetNumberVariable(std::string_view name) override;
    CPageObject* FindObjectByName(std::string_view reference) override;
    std::string ProgramFileName() override;
    void InvalidateRect(const Rect& rect) override;
    bool RecalcTextRect(CPageObject& object) override;

   private:
    CPlayerDlg& m_dlg;
  };
  struct PendingDeletion {
    uint64_t generation;
    int page;  // PageIndex
    ObjectId id;
  };
  enum class PendingClose { None, User, System };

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
  CDeferredScriptQueue m_deferredScriptQueue;
  const CCpuInfo& CpuInfo() const {
    if (!m_cpuInfo) m_cpuInfo = std::make_unique<CCpuInfo>();
    return *m_cpuInfo;
  }
  mutable std::unique_ptr<CCpuInfo> m_cpuInfo;
  // Grows with every project read whole; events naming objects carry it.
  uint64_t m_projectGeneration = 0;

  CExprEvaluator m_ownVariables;  // when the window services name no variable store
  CScriptExecutor m_executor{*this};
  CPlayerSettingsHost m_settingsHost{*this, m_dialogs, m_codePage};
  CPageCommandHost m_pageCommandHost{*this};
  QtWaitService m_wait;
  PlayerScriptHooks m_scriptHooks{this};
  DocumentHost m_documentHost{*this};
  bool m_inInitDialog = false;
  PendingClose m_pendingClose = PendingClose::None;
  bool m_deferredWorkPosted = false;
  std::vector<PendingDeletion> m_pendingDeletions;

  int m_pageTimerAction = 0;
  std::string m_pageTimerTarget;
  // Timer 4 at index 0, timers 1001 to 2000 at 1 to 1000.
  std::array<std::string, 1 + kLastScriptTimer - kFirstScriptTimer + 1> m_scriptTimerRefs;

  ITransitionFactory* m_transitionFactory = nullptr;
  std::unique_ptr<ITransitionFactory> m_ownTransitionFactory;  // when none is given
  std::unique_ptr<ITransitionWindow> m_transition;
  int m_keptTransitionType = 0;
  int m_keptTransitionDuration = 0;
  bool m_wasMaximized = false;

  ISpeechService* m_speechService = nullptr;
  std::unique_ptr<ISpeechService> m_ownSpeechService;
  std::unique_ptr<MainWindowSpeech> m_speech;  // the engine goes with the window
  // Made at set-up; outlives the window state, which reads its song list and whose video
  // windows reach it.
  std::unique_ptr<PlayerDlgWiring> m_wiring;
  // Last, so that the window goes before the document it shows.
  MainWindowState m_window;
  // The focus window is the window's child and goes before it.
  MainWindowInput m_input;
};

// The path of this process's program file.
std::string CurrentProgramFile();

}  // namespace kov
