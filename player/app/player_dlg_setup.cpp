// The main window's set-up: the project's window settings turned into a real window, and
// the pieces of it that later code calls again (window shape, palette fallback, project
// cursors, backdrop picture, the player's own border).
#include <sys/resource.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <new>

#include "imaging/image_library.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "platform/qt/window_shape_region.h"
#include "player/app/backdrop_wnd.h"
#include "player/app/cursor_file.h"
#include "player/app/cursor_table.h"
#include "player/app/display_mode.h"
#include "player/app/page_runtime_host.h"
#include "player/app/path_macros.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_dlg_wiring.h"
#include "player/app/player_window.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

constexpr const char* kImageLoadError = "Image Load Error";
constexpr int kDateTimePeriodMs = 500;
constexpr int kStartupEnterScriptDelayMs = 10;

// Nice values standing for the high and the idle priority class. Raising the priority
// needs a privilege a user rarely has; the request is then dropped, as a refused
// priority change is.
constexpr int kHighPriorityNice = -5;
constexpr int kIdlePriorityNice = 19;

QString FromCodePage(const CodePage& cp, std::string_view text) {
  return QString::fromStdU16String(cp.ToUtf16(text));
}

std::vector<Rect> ScreenRects() {
  std::vector<Rect> rects;
  for (const QScreen* s : QGuiApplication::screens()) rects.push_back(FromQRect(s->geometry()));
  return rects;
}

}  // namespace

void CPlayerDlg::SetWindowServices(MainWindowServices services) {
  if (!services.hooks) services.hooks = &m_scriptHooks;
  m_window.SetServices(services);
}

PlayerWindow* CPlayerDlg::Window() const {
  return m_window.window.get();
}

bool CPlayerDlg::OnInitDialog() {
  struct InitScope {
    bool& flag;
    explicit InitScope(bool& f) : flag(f) { flag = true; }
    ~InitScope() { flag = false; }
  } initialising(m_inInitDialog);
  MainWindowState& w = m_window;
  IMainWindowHooks& hooks = w.Hooks();
  if (!w.cursors) w.cursors = std::make_unique<CursorTable>();

  // 2-3: the screen, and the display mode the project asks for.
  w.screen = ScreenSize();
  if (const std::optional<Size> target = DisplayModeTarget(m_settings, w.screen.cx)) {
    const DisplayModeOutcome outcome = ApplyDisplayMode(w.DisplayMode(), *target, w.screen);
    w.displayModeChanged = w.displayModeChanged || outcome.changed;
    w.screen = outcome.screen;
  }

  // 1, 4: the script side learns its window; the program's own name.
  m_wait.ClearCloseRequest();
  m_document.SetMainWindow(&m_documentHost);
  hooks.OnMainWindowCreated(*this);
  w.exprOwner.Attach(w.Variables());
  w.statusVariables.Attach(this);
  w.programFileName = FilePart(m_programFile);
  if (CExprEvaluator* variables = w.Variables()) {
    variables->SetStringVariable("CBK_AppFileName", m_codePage.FromUtf8(w.programFileName));
  }

  // 5: desktop mode is never topmost. The backdrop, when the project asks for one, is
  // made first: it is the window's parent.
  if (m_settings.desktopMode) m_settings.windowLayer = 0;
  ApplyBackdropSettings();
  w.window = std::make_unique<PlayerWindow>(*this, w.backdrop.get());
  PlayerWindow& window = *w.window;
  CPageRuntimeHost::Install(w.pageRuntime, *this);
  if (!m_wiring) m_wiring = std::make_unique<PlayerDlgWiring>(*this);
  m_wiring->SetUp(window);
  // A page run time the services name (tests) takes the document's slot from the host's.
  if (IPageRuntime* runtime = w.PageRuntime()) m_document.SetPageRuntime(runtime);
  if (w.backdrop) w.backdrop->SetMainWindow(&window);
  SetUpInput(window);

  // 7: the road to the main window.
  if (CPlayerApp* app = CPlayerApp::Instance()) app->SetMainWindow(this);

  // 8: styles. Without a caption the window has no frame at all; the sizing frame needs
  // both a caption and the resizable setting.
  const bool sizingFrame = m_settings.caption && m_settings.resizable;
  Qt::WindowFlags flags = Qt::Window;
  if (m_settings.caption) {
    flags |=
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_settings.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (m_settings.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }

  // 9-10: the client area takes the project's size (the window system adds the frame);
  // the layer.
  const int clientWidth = std::clamp(m_settings.clientWidth, kMinClientSide, kMaxClientSide);
  const int clientHeight = std::clamp(m_settings.clientHeight, kMinClientSide, kMaxClientSide);
  if (m_settings.desktopMode) {
    flags |= Qt::WindowStaysOnBottomHint;
  } else if (m_settings.windowLayer) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  window.setWindowFlags(flags);
  if (sizingFrame) {
    window.resize(clientWidth, clientHeight);
  } else {
    window.setFixedSize(clientWidth, clientHeight);
  }

  // 11: the position.
  int storedX = -1;
  int storedY = -1;
  if (m_settings.rememberPosition && w.Registry()) {
    storedX = w.Registry()->GetProfileInt(m_settings.profileSection, "X", -1);
    storedY = w.Registry()->GetProfileInt(m_settings.profileSection, "Y", -1);
  }
  const InitialPosition position =
      ChooseInitialPosition(m_settings.rememberPosition != 0, storedX, storedY, w.screen,
                            {clientWidth, clientHeight}, ScreenRects());
  if (position.kind == PositionKind::WhenShown) {
    w.pendingPlacement =
        WindowPlacement{ZOrder::Keep, 0, 0, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoActivate};
    window.Post([this] { ApplyPendingPlacement(); });
  } else {
    window.move(position.x, position.y);
  }

  // 12-14: client rectangle, see-through origin, title, shape.
  w.clientRect = Rect{0, 0, clientWidth, clientHeight};
  if (m_settings.seeThrough) w.seeThroughOrigin = Point{window.x(), window.y()};
  const QString title = FromCodePage(m_codePage, m_settings.title);
  window.setWindowTitle(title);
  if (w.backdrop) w.backdrop->setWindowTitle(title);
  if (!m_settings.caption && m_settings.shapedWindow) ApplyWindowRegion();

  // 15: the start page an earlier instance asked for.
  if (!m_startup.startPage.empty()) m_document.GotoPage(m_startup.startPage, true);

  // 16: process priority.
  if (m_settings.processPriority == 0) setpriority(PRIO_PROCESS, 0, kHighPriorityNice);
  if (m_settings.processPriority == 2) setpriority(PRIO_PROCESS, 0, kIdlePriorityNice);

  // 17: cursors, palette, plug-ins, the first page entry, the date and time.
  LoadProjectCursors();
  ApplyPaletteFallback();
  m_document.CreatePluginObjects();
  hooks.OnPageEntered();
  hooks.SetDateTimeVariables();

  // 18-19: kiosk mode, the command line.
  if (m_settings.kioskMode) w.kioskOn = w.Kiosk().SetTaskSwitchingBlocked(true);
  SetCommandLineVariables();

  // 20: desktop mode keeps the window below all others (set with the flags above); there
  // is no program-manager window to become a child of.

  // 21-22: the first enter script, and the date and time timer.
  hooks.RunPageEnterScript(kStartupEnterScriptDelayMs);
  w.timers.SetHandler([this](int id) { OnTimer(id); });
  w.timers.SetTimer(kTimerDateTime, kDateTimePeriodMs);
  return true;
}

void CPlayerDlg::ApplyPendingPlacement() {
  if (!m_window.pendingPlacement) return;
  const WindowPlacement placement = *m_window.pendingPlacement;
  m_window.pendingPlacement.reset();
  if (PlayerWindow* window = Window()) placement.Apply(*window);
}

void CPlayerDlg::ApplyBackdropSettings() {
  const BackdropSettings& b = m_settings.backdrop;
  if (!b.on) return;
  MainWindowState& w = m_window;
  const bool made = !w.backdrop;
  if (made) w.backdrop = std::make_unique<CBackdropWnd>(b.wholeScreen != 0);
  w.backdrop->SetColor(b.color);
  w.backdrop->SetPictureMode(b.pictureMode);
  if (b.pictureRead) w.backdrop->SetPicture(b.pixels.data(), b.pictureWidth, b.pictureHeight);
  if (made) {
    w.backdrop->setWindowTitle(FromCodePage(m_codePage, m_settings.title));
    w.backdrop->OnInitDialog();
  }
  if (PlayerWindow* window = Window()) {
    w.backdrop->SetMainWindow(window);
    if (window->parentWidget() != w.backdrop.get()) {
      const bool visible = window->isVisible();
      window->setParent(w.backdrop.get(), window->windowFlags());
      if (visible) window->show();
    }
  }
  w.backdrop->update();
}

void CPlayerDlg::ApplyWindowRegion() {
  std::optional<QRegion> region;
  if (!m_document.Mask().empty()) {
    region = CreateRegionFromMask(m_document.Mask(), m_document.MaskWidth(), m_document.MaskHeight(), 1, 255,
                                  m_document.MaskTolerance());
  } else if (!m_document.WindowPolygon().empty()) {
    region = CreateRegionFromPolygon(m_document.WindowPolygon());
  }
  // An empty region would take the mask away rather than hide everything.
  if (!region || region->isEmpty()) return;
  m_window.windowRegion = *region;
  if (PlayerWindow* window = Window()) window->setMask(*region);
}

void CPlayerDlg::ApplyPaletteFallback() {
  const std::unique_ptr<Dc> screen = Dc::CreateScreenDC();
  if (!(screen->GetDeviceCaps(RASTERCAPS) & RC_PALETTE)) return;
  if (m_settings.paletteAction == 1) {
    OpenProjectFile(ExpandPathMacros(m_settings.paletteFile));
    Invalidate();
  } else if (m_settings.paletteAction == 2) {
    m_document.GotoPage(m_settings.palettePage, true);
  }
}

void CPlayerDlg::LoadProjectCursors() {
  if (!m_window.cursors) return;
  for (int i = 1; i <= kProjectCursorCount; ++i) {
    const std::string name = "CURSOR_" + std::to_string(i) + ".CUR";
    if (!m_document.FileStore().FindByName(name)) continue;
    const std::string path = NativePath(ExpandPathMacros("<Embedded>\\" + name), m_codePage);
    if (!QFile::exists(QString::fromStdString(path))) continue;
    if (std::optional<QCursor> cursor = LoadCursorFromFile(path)) {
      m_window.cursors->Set(kFirstProjectCursor - 1 + i, std::move(cursor));
    }
  }
}

const QCursor* CPlayerDlg::GetCursor(int number) const {
  return m_window.cursors ? m_window.cursors->Get(number) : nullptr;
}

bool CPlayerDlg::SetBackdropPicture(const std::string& fileName) {
  CBackdropWnd* backdrop = m_window.backdrop.get();
  if (!backdrop) return false;
  if (fileName.empty()) {
    backdrop->ClearPicture();
    backdrop->update();
    return true;
  }
  try {
    const std::string suffix = ToUpperAscii(Right(fileName, 4));
    const std::string path = NativePath(fileName, m_codePage);
    int32_t width = 0;
    int32_t height = 0;
    RgbImageHandle picture;
    if (suffix == ".JPG") picture = ImageLoadJpegFile(path.c_str(), &width, &height);
    if (suffix == ".BMP") picture = ImageLoadBmpFile(path.c_str(), &width, &height);
    if (!picture) {
      ShowMessage(kImageLoadError);
      return true;
    }
    backdrop->SetPicture(picture->Pixels(), width, height);
    backdrop->update();
  } catch (const std::bad_alloc&) {
    ShowMessage(kOutOfMemoryMessage);
    return false;
  }
  return true;
}

}  // namespace kov
