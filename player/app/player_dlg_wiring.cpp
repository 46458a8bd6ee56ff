/*
 * Connects the script executor's command table to the objects that do the work: file, media,
 * speech, list, plug-in and browser commands. The constructor makes only the parts that need no
 * window; SetUp, given the window, builds the rest in order of dependence, then registers the
 * handlers. Those handlers borrow small host adapters and services held in one block of parts, so
 * that block has to outlive every script run. When the project changes, LeaveProject takes away
 * its fonts and ProjectRead moves the file commands to the new profile section.
 */
#include "player/app/player_dlg_wiring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <algorithm>

#include "imaging/draw/image_convert.h"
#include "media/listbox/play_list_dlg.h"
#include "media/mci/mci_interpreter.h"
#include "media/video/video_wnd.h"
#include "platform/base/numbers.h"
#include "platform/base/winpath.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/services/qt_launcher_service.h"
#include "player/app/commands/browser_commands.h"
#include "player/app/commands/file_command_set.h"
#include "player/app/commands/list_commands.h"
#include "player/app/commands/media_commands.h"
#include "player/app/commands/plugin_commands.h"
#include "player/app/commands/speech_commands.h"
#include "player/app/launch_target.h"
#include "player/app/launch_wait_loop.h"
#include "player/app/path_macros.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/app/program_modules.h"
#include "player/app/status_objects.h"
#include "player/app/video_host_impl.h"
#include "player/pages/edit_line.h"
#include "player/pages/object_fields.h"
#include "player/pages/object_kind.h"
#include "player/pages/page_object.h"
#include "player/pages/paragraph_layout.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

// LoadText's, PrintText's and PrintRect's view of the page objects.
class PageCommandObjects : public ICommandObjects {
 public:
  explicit PageCommandObjects(CPlayerDlg& dlg) : m_dlg(dlg) {}

  std::string ObjectText(CPageObject& object) override { return object.m_text; }

  // Replaces the text and widens the caller's dirty rectangle. An input field also writes its
  // variables, so scripts read the same value that the page shows.
  void StoreText(CPageObject& object, std::string_view text, Rect& dirty) override {
    object.m_text = std::string(text);
    // Both are made again from the new text when next needed.
    CParagraphLayout::DeleteThis(object.m_paragraphLayout);
    if (object.m_kind == ObjectKind::INPUTFIELD) {
      CEditLine::DeleteThis(object.m_editLine);
      CExprEvaluator& variables = m_dlg.Evaluator();
      variables.SetStringVariable(object.Argument(1), object.m_text);
      const int32_t type = object.Param(InputFieldFields::kFieldType);
      // Field types 1 and 2 keep a number beside the text: storing 12.5 sets the variable named by
      // argument 1 to that text and the one named by argument 2 to the number.
      if (type == 1 || type == 2) variables.SetNumberVariable(object.Argument(2), ParseDouble(object.m_text));
    }
    // The old rectangle is added before RecalcTextRect can change it and the new one after, so a
    // text that shrinks leaves no remains on the screen.
    UnionRect(dirty, dirty, object.m_rect);
    if (object.RecalcTextRect()) UnionRect(dirty, dirty, object.m_rect);
  }

  Rect ObjectRect(CPageObject& object) override { return object.m_rect; }
  LOGFONT ObjectFont(CPageObject& object) override { return object.m_font; }

 private:
  CPlayerDlg& m_dlg;
};

class MediaCommandHost : public IMediaCommandHost {
 public:
  IVideoWindowMaker* VideoWindowMaker() override { return maker; }
  std::string ExpandPathMacros(std::string_view text) override { return kov::ExpandPathMacros(text); }
  IMciService* Mci() override { return mci; }
  // Gives 0 while there is no dialog or window. Asking Qt for winId makes the native window if it
  // does not exist yet.
  uint64_t MainWindowHandle() override {
    PlayerWindow* window = dlg ? dlg->Window() : nullptr;
    return window ? static_cast<uint64_t>(window->winId()) : 0;
  }

  // Borrowed, and null until SetUp fills them in; the media and browser commands share this one
  // host.
  IVideoWindowMaker* maker = nullptr;
  IMciService* mci = nullptr;
  CPlayerDlg* dlg = nullptr;
};

class PluginCommandHost : public IPluginCommandHost {
 public:
  explicit PluginCommandHost(CPlayerDlg& dlg) : m_dlg(dlg) {}
  // Looked up at each call, because the page changes while the commands stay registered; null when
  // no page is current.
  CPage* CurrentPage() override { return m_dlg.Document().GetCurrentPage(); }
  std::string CurrentFile() override {
    CPlayerApp* app = CPlayerApp::Instance();
    return app ? app->CurrentFile() : std::string();
  }
  void SetCurrentFile(const std::string& file) override {
    if (CPlayerApp* app = CPlayerApp::Instance()) app->SetCurrentFile(file);
  }

 private:
  CPlayerDlg& m_dlg;
};

// Fonts a script adds or removes change every widget's font; the page is drawn again in
// the new ones.
class FontChangeFilter : public QObject {
 public:
  explicit FontChangeFilter(CPlayerDlg& dlg) : m_dlg(dlg) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationFontChange) m_dlg.Invalidate();
    // The base class returns false, so the window still handles the event itself.
    return QObject::eventFilter(watched, event);
  }

 private:
  CPlayerDlg& m_dlg;
};

// The current page painted off screen at the client size.
RgbImageHandle RenderPageBitmap(CPlayerDlg& dlg) {
  PlayerWindow* window = dlg.Window();
  // Without a window the project's client size stands in. A side of 0 becomes 1 below, so the
  // bitmap is never asked for with an empty size.
  const int width = window ? window->width() : dlg.Settings().clientWidth;
  const int height = window ? window->height() : dlg.Settings().clientHeight;
  const BitmapPtr surface =
      Bitmap::Create(std::max(width, 1), std::max(height, 1), Bitmap::Format::TrueColor);
  if (!surface) return nullptr;
  {
    // Twice: the first paint makes what the second shows (background bitmaps, layouts).
    Dc dc(surface);
    dlg.PaintPage(dc);
    dlg.PaintPage(dc);
  }
  // The block above has ended the Dc, so painting is finished before the pixels are read.
  return ImageFromBitmap(surface, nullptr, nullptr);
}

// Qt stacks override cursors, so each call with true needs exactly one with false.
void WaitCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace

// The order of the members matters: they are destroyed from the last to the first. The launcher
// goes before the service, macros and wait loop it points to, the video maker before its host, and
// the file commands before the status and page objects they use.
struct PlayerDlgWiring::Parts {
  explicit Parts(CPlayerDlg& dlg)
      : statusObjects(dlg), objects(dlg), plugins(dlg), fontFilter(dlg), videoHost(dlg) {}
  MainWindowStatusObjects statusObjects;
  PageCommandObjects objects;
  MediaCommandHost media;
  PluginCommandHost plugins;
  FontChangeFilter fontFilter;
  std::unique_ptr<CFileCommandSet> fileCommands;
  PlayerVideoHost videoHost;
  std::unique_ptr<VideoWindowMaker> videoMaker;
  QtLauncherService launcherService;
  PathMacroExpander macros;
  std::unique_ptr<QtLaunchWaitLoop> launchWait;
  std::unique_ptr<CLauncher> launcher;
  // Last: its devices close before the rest goes.
  std::unique_ptr<MciInterpreter> mci;
};

PlayerDlgWiring::PlayerDlgWiring(CPlayerDlg& dlg) : m_dlg(dlg), m_parts(std::make_unique<Parts>(dlg)) {}

// After the window state: the song list and the video host outlive what reads them.
PlayerDlgWiring::~PlayerDlgWiring() = default;

CFileCommandSet* PlayerDlgWiring::FileCommands() const {
  return m_parts->fileCommands.get();
}

// Null until SetUp has run, like the file commands, the video maker and the MCI interpreter; the
// video host alone exists from construction.
CLauncher* PlayerDlgWiring::Launcher() const {
  return m_parts->launcher.get();
}

PlayerVideoHost& PlayerDlgWiring::VideoHost() const {
  return m_parts->videoHost;
}

IVideoWindowMaker* PlayerDlgWiring::VideoMaker() const {
  return m_parts->videoMaker.get();
}

IMciService* PlayerDlgWiring::Mci() const {
  return m_parts->mci.get();
}

void PlayerDlgWiring::SetUp(PlayerWindow& window) {
  // The file commands double as the mark that set-up is done, so a repeated call neither registers
  // commands twice nor replaces parts already handed out.
  if (m_parts->fileCommands) return;
  CPlayerDlg& dlg = m_dlg;
  FileCommandSetup setup;
  setup.window = &window;
  setup.dialogs = &dlg.Dialogs();
  setup.settings = dlg.WindowState().Registry();
  setup.statusObjects = &m_parts->statusObjects;
  setup.objects = &m_parts->objects;
  // Drops the start position that is still queued, so it cannot move the window after a command
  // has placed it; the queued call finds nothing and returns.
  setup.discardPendingPlacement = [&dlg] { dlg.WindowState().pendingPlacement.reset(); };
  setup.printing = ModuleCommandPrinting(
      dlg.Dialogs(), [&dlg] { return RenderPageBitmap(dlg); }, dlg.TextCodePage());
  setup.currentFile = [] {
    CPlayerApp* app = CPlayerApp::Instance();
    return app ? app->CurrentFile() : std::string();
  };
  setup.setCurrentFile = [](const std::string& file) {
    if (CPlayerApp* app = CPlayerApp::Instance()) app->SetCurrentFile(file);
  };
  setup.expandPathMacros = [](std::string_view text) { return ExpandPathMacros(text); };
  setup.waitCursor = WaitCursor;
  setup.codePage = dlg.TextCodePage();
  m_parts->fileCommands = std::make_unique<CFileCommandSet>(std::move(setup));
  m_parts->fileCommands->SetProfileSection(dlg.Settings().profileSection);

  m_parts->videoMaker =
      std::make_unique<VideoWindowMaker>(m_parts->videoHost, &window, ModuleMediaGraphFactory());
  m_parts->media.maker = m_parts->videoMaker.get();

  MciServices mci;
  mci.graphs = ModuleMediaGraphFactory();
  mci.wait = &dlg.WaitService();
  // Macros are expanded first, because the native path has to be made from the finished name.
  mci.resolvePath = [&dlg](std::string_view element) {
    return NativePath(ExpandPathMacros(element), dlg.TextCodePage());
  };
  m_parts->mci = std::make_unique<MciInterpreter>(std::move(mci));
  m_parts->media.mci = m_parts->mci.get();
  m_parts->media.dlg = &dlg;

  m_parts->launchWait = std::make_unique<QtLaunchWaitLoop>(&dlg.WindowState().timers);
  LaunchServices launch;
  launch.launcher = &m_parts->launcherService;
  launch.dialogs = &dlg.Dialogs();
  launch.macros = &m_parts->macros;
  launch.waitLoop = m_parts->launchWait.get();
  launch.programFile = dlg.ProgramFile();
  launch.codePage = dlg.TextCodePage();
  m_parts->launcher = std::make_unique<CLauncher>(std::move(launch));
  // Deferred scripts go to the same executor whose command table is filled below.
  dlg.GetDeferredScriptQueue().SetTarget(&dlg.Executor());

  ScriptDispatchTable& commands = dlg.Executor().Commands();
  m_parts->fileCommands->Register(commands);
  RegisterMediaCommands(commands, m_parts->media);
  SpeechCommandServices speech;
  // This first use creates the speech object and so settles which speech service it works with.
  speech.speech = &dlg.Speech();
  speech.expandPathMacros = [](std::string_view text) { return ExpandPathMacros(text); };
  // The launcher service is captured by reference and lives in the parts; the code page is a copy.
  speech.runProgramAndWait = [&launcher = m_parts->launcherService,
                              codePage = dlg.TextCodePage()](const std::string& commandLine) {
    RunProgramAndWait(launcher, commandLine, codePage);
  };
  RegisterSpeechCommands(commands, std::move(speech));
  RegisterListCommands(commands, m_parts->fileCommands->Services(),
                       [&dlg](const std::vector<std::string>& paths) {
                         // The window is asked for at each call, so the list editor gets the one
                         // that exists then.
                         return EditPlayList(dlg.Window(), dlg.Dialogs(), dlg.TextCodePage(), paths);
                       });
  RegisterPluginCommands(commands, m_parts->plugins);
  RegisterBrowserCommands(commands, m_parts->media);
  // The song list belongs to the file commands; the expression side only points to it.
  dlg.WindowState().exprOwner.SetSongList(&m_parts->fileCommands->Songs());
  // Watches the main window alone, not the application, so a font change that reaches many widgets
  // asks for one repaint of the page.
  window.installEventFilter(&m_parts->fontFilter);
}

// Does nothing before SetUp, as there are no file commands that could have installed a font.
void PlayerDlgWiring::LeaveProject() {
  if (m_parts->fileCommands) m_parts->fileCommands->RemoveInstalledFonts();
}

// Call it once the new settings are read; earlier, the file commands would keep the previous
// project's section.
void PlayerDlgWiring::ProjectRead() {
  if (m_parts->fileCommands) m_parts->fileCommands->SetProfileSection(m_dlg.Settings().profileSection);
}

}  // namespace kov
