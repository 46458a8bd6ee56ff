/*
 * Runs a page object's video window: it opens a clip, carries out numbered playback commands, and
 * tells the host what happened. Commands enter through the handle into Command, which drives a
 * graph made afresh for each open, and the graph's events come back as listener calls. Open looks
 * synchronous but pumps the event loop until the outcome arrives, so other commands can reach the
 * window in the meantime. Host calls may run scripts that delete the object, so code that goes on
 * using the window or its owner after such a call first checks Alive. Showing is a separate step
 * that waits for a frame and for the clip region from the page.
 */
#include "media/video/video_wnd.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>

#include "imaging/draw/image_convert.h"
#include "imaging/image_limits.h"
#include "imaging/rgb_image.h"
#include "platform/base/numbers.h"
#include "platform/base/wait_service.h"
#include "platform/base/winpath.h"
#include "platform/qt/window_shape_region.h"

namespace kov {

namespace {

constexpr int kLoad = 0, kPlay = 1, kPause = 2, kStop = 3, kClose = 4, kSeekAbsolute = 5, kSeekRelative = 6,
              kSetRate = 7, kChangeRate = 8, kGetRate = 9, kScale = 10, kGetSize = 11, kFullScreen = 12,
              kLoop = 13, kMute = 14, kTimeFormat = 15, kStep = 16, kReplace = 17;

constexpr const char* kVideoPatterns = "*.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v; *.asf; *.wmv";
constexpr const char* kVideoFilter =
    "Video Files (*.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v; *.asf; *.wmv)|*.avi; *.qt; *.mov; *.mpg; *.mpeg; "
    "*.m1v; *.asf; *.wmv|AVI Files (*.avi)|*.avi|Windows Media (*.asf; *.wmv)|*.asf; *.wmv|MPEG Files "
    "(*.mpg; "
    "*.mpeg; *.m1v)|*.mpg; *.mpeg; *.m1v|QuickTime Files (*.qt; *.mov)|*.qt; *.mov|All Files (*.*)|*.*||";

// A rate the graph can play: positive and finite.
bool PlayableRate(double rate) {
  // A NaN fails the finite test, so it is refused along with zero, negative and infinite rates.
  return std::isfinite(rate) && rate > 0.0;
}

int64_t Clamp64(int64_t value, int64_t low, int64_t high) {
  // If high lies below low, the result is low.
  return std::max(low, std::min(value, high));
}

// a × b with saturation, so that a huge seek amount cannot overflow.
int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r = 0;
  // On overflow the true product is negative exactly when the signs differ, which picks the limit
  // to return.
  if (__builtin_mul_overflow(a, b, &r))
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return r;
}
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r = 0;
  // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
  // which limit was passed.
  if (__builtin_add_overflow(a, b, &r))
    return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return r;
}
// Rounds to whole 100-ns units. The bounds of 9.2e18 lie just inside the 64-bit range, about
// 9.223e18, so llround gets no value it cannot represent; NaN and the infinities become 0.
int64_t UnitsOf(double units) {
  if (!std::isfinite(units)) return 0;
  if (units >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (units <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(units));
}

// The file name without folder and extension.
std::string BareName(const std::string& path) {
  std::string name = FilePart(path);
  // The last dot counts: "clip.part1.avi" gives "clip.part1", and a name without a dot stays
  // whole.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

// The state of one open's wait, held by shared pointer so that the waiting loop can still read it
// after the window is freed. `wake` ends the current pump, while the other flags tell why: an
// outcome with its code, a first frame, or a wait given up because of a close, a detach or the
// window's end.
struct CVideoWnd::OpenWait {
  bool wake = false;
  bool finished = false;
  int32_t code = 0;
  bool frame = false;
  bool abandoned = false;
};

// Takes the starting settings from the owner's parameters. The owner's id is kept beside the
// pointer, so that Alive can tell this owner from another one.
CVideoWnd::CVideoWnd(CPageObject& owner, IVideoHost& host, QWidget* parent, MediaGraphFactory graphs)
    : QWidget(parent),
      m_owner(&owner),
      m_ownerId(owner.m_id),
      m_host(host),
      m_graphs(std::move(graphs)),
      m_mainWindow(parent),
      m_region(this) {
  setObjectName(QString::number(kVideoWindowId));
  setAttribute(Qt::WA_NoSystemBackground);
  // A child hidden explicitly stays hidden when its parent is shown, so the window appears only
  // when it is asked to.
  hide();
  m_placement = owner.m_rect;
  m_muted = owner.Param(VideoFields::kKeepSound) != 1;
  m_loop = owner.Param(VideoFields::kLoop) == 1;
  // A rate the graph refuses would leave it at 1.0 anyway.
  const double rate = owner.Param(VideoFields::kRateTimes1000) * 0.001;
  m_rate = PlayableRate(rate) ? rate : 1.0;
  const int end = owner.Param(VideoFields::kEndAction);
  // An end action outside the known range falls back to running the script.
  m_endAction = end >= kEndKeepLastFrame && end <= kEndNextPage ? end : kEndRunScript;
  m_showTimer.setSingleShot(true);
  m_showTimer.setInterval(kVideoShowTimeoutMs);
  // The fallback when no first frame arrives in time: the window is shown without one. The flag is
  // tested again because the show may have been cancelled or done already.
  connect(&m_showTimer, &QTimer::timeout, this, [this] {
    if (m_showPending) ShowNow();
  });
  m_region.SetWanted(false);
}

CVideoWnd::~CVideoWnd() {
  // Freed through its handle, the window has given its full-screen count back (Detach);
  // freed with the main window, there is no count left to keep.
  if (m_wait) m_wait->abandoned = true, m_wait->wake = true;
  m_graph.reset();
}

// True while the window exists and still belongs to the object with this id. The order matters:
// the guarded pointer is tested before any member is read, and Detach clears m_owner, so a window
// merely waiting for its deletion also counts as gone.
bool CVideoWnd::Alive(const QPointer<CVideoWnd>& self, ObjectId id) {
  return self && self->m_owner != nullptr && self->m_owner->m_id == id;
}

// Cuts the window off from its owner before the deferred deletion. It may run while Open is
// waiting further up the stack, so it ends that wait and leaves the graph in place for Open to
// release.
void CVideoWnd::Detach() {
  if (m_countedFullScreen) m_host.ChangeFullScreenCount(-1);
  // Cleared before LeaveFullScreen, which would otherwise give the same count back a second time.
  m_countedFullScreen = false;
  if (m_fullScreen) LeaveFullScreen(false);
  // From here on Alive answers false, Command returns 0 and the end of the clip is ignored.
  m_owner = nullptr;
  m_showTimer.stop();
  m_showPending = false;
  m_showOnRegion = false;
  if (m_wait) m_wait->abandoned = true, m_wait->wake = true;
  if (m_graph) m_graph->Stop();
  hide();
}

int32_t CVideoWnd::ReportError(int32_t code) {
  // Success leaves the variable as it was, so an earlier error stays readable.
  if (code != 0) m_host.SetErrorVariable(code);
  return code;
}

// --- graph events ---

void CVideoWnd::OnOpenFinished(int32_t code) {
  // Without a wait in progress nobody needs the outcome, so a late one is dropped.
  if (!m_wait) return;
  m_wait->finished = true;
  m_wait->code = code;
  m_wait->wake = true;
}

// Serves two waiters: Open, when it wants a still, and a show put off by ShowWhenReady.
void CVideoWnd::OnFirstFrame() {
  if (m_wait) {
    m_wait->frame = true;
    m_wait->wake = true;
  }
  if (m_showPending) ShowNow();
}

void CVideoWnd::OnGraphError(int32_t code) {
  // An error before the open's outcome counts as that outcome, so Open reports it once; a later
  // one goes straight to the error variable.
  if (m_wait && !m_wait->finished) {
    OnOpenFinished(code);
    return;
  }
  ReportError(code);
}

void CVideoWnd::OnEndOfMedia() {
  if (m_owner == nullptr || !m_graph || m_opening) return;
  // A loop restarts the clip with the state still playing, so no end action runs and the video
  // timer is left alone.
  if (m_loop) {
    m_graph->SetPosition(0);
    m_graph->Run();
    return;
  }
  // Keeping the last frame and running the script both leave full screen as it is; the other end
  // actions return to the page first.
  if (m_fullScreen && m_endAction != kEndKeepLastFrame && m_endAction != kEndRunScript) SetFullScreen(false);
  m_graph->Stop();
  // PlayCommand recognises this state and rewinds before it plays again.
  m_state = kVideoEnded;

  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  switch (m_endAction) {
    case kEndKeepLastFrame:
      StopWhenReady();
      break;
    case kEndRewind:
      m_state = kVideoStopped;
      m_graph->SetPosition(0);
      StopWhenReady();
      m_host.SetVideoTimer(false);
      break;
    case kEndClose:
      StopWhenReady();
      m_owner->VideoCommand(kClose, nullptr);
      break;
    case kEndNextPage: {
      ShowWhenReady(false);
      m_host.RepaintNow();
      if (!Alive(self, id)) return;
      m_host.DoObjectAction(kActionNextPage, *m_owner);
      break;
    }
    default:
      m_host.DoObjectAction(kActionVideoEnded, *m_owner);
      break;
  }
}

// --- open ---

bool CVideoWnd::WaitFor(bool forFrame) {
  // A copy of its own keeps the flags readable when the pump below destroys the window and its
  // m_wait.
  const std::shared_ptr<OpenWait> wait = m_wait;
  const QPointer<CVideoWnd> self(this);
  const auto deadline = IWaitService::Clock::now() + std::chrono::milliseconds(kVideoOpenTimeoutMs);
  IWaitService& service = m_host.Wait();
  for (;;) {
    // Tested before the success flags, so an open that was given up does not count as done even if
    // its outcome arrived too.
    if (wait->abandoned) return false;
    if (forFrame ? wait->frame : wait->finished) return true;
    if (IWaitService::Clock::now() >= deadline) return false;
    // Cleared only after the flags were tested: an event that came earlier has already been seen
    // there, and one that comes during the pump sets it again.
    wait->wake = false;
    const bool goOn = service.PumpUntil(deadline, wait->wake);
    // The pump can run anything, including the window's deletion, so no member may be touched
    // before this test.
    if (!self || wait->abandoned) return false;
    if (!goOn) return false;
  }
}

void CVideoWnd::ReleaseGraph() {
  // Drops the graph and everything learned from its clip. The state is left to the caller.
  m_graph.reset();
  m_audioOnly = false;
  m_durationMs = 0;
  m_frameCount = 0;
  m_frameDuration = 0.0;
  m_framesSupported = m_mediaTimeSupported = false;
  m_timeFormatFrames = false;
}

// Derives the frame figures from length and rate: 10,000 ms at 25 frames a second gives 250 frames
// of 0.04 s each. For a clip that cannot seek all three stay 0, and without a known rate the count
// and frame duration do, which makes FrameUnits return 0.
void CVideoWnd::ReadFrameInformation() {
  m_frameCount = 0;
  m_durationMs = 0;
  m_frameDuration = 0.0;
  if (!m_graph || !m_graph->IsSeekable()) return;
  m_durationMs = std::max<int64_t>(0, m_graph->DurationMs());
  const double fps = m_graph->FrameRate();
  if (std::isfinite(fps) && fps > 0)
    m_frameCount = static_cast<int64_t>(std::llround(static_cast<double>(m_durationMs) * fps / 1000.0));
  if (m_frameCount > 0)
    m_frameDuration = static_cast<double>(m_durationMs) * 0.001 / static_cast<double>(m_frameCount);
}

// Opens the given path, or a file the user picks when there is none, and returns true once the
// clip rests ready to play. A true result does not promise that the window is still alive: the
// opened script may have deleted it, so callers check Alive again.
bool CVideoWnd::Open(const std::string* path, bool grabStill) {
  std::string file;
  if (path != nullptr && !path->empty()) {
    file = *path;
    std::error_code error;
    // A missing file ends here without setting the error variable, before the current clip is
    // disturbed.
    if (!std::filesystem::is_regular_file(m_host.NativePath(file), error)) return false;
  } else {
    const QPointer<CVideoWnd> self(this);
    const ObjectId id = m_ownerId;
    const auto chosen = m_host.ChooseOpenFile({"Open Video", kVideoFilter, kVideoPatterns, kVideoPatterns});
    if (!Alive(self, id) || !chosen || chosen->empty()) return false;
    file = *chosen;
  }
  // The shortened copy serves for the name in GetVideoTime; the graph opens the full path in
  // `file`.
  m_file = file.substr(0, 260);

  // The old picture is hidden and the page repainted before the old graph goes.
  if (m_state != kVideoCreated) {
    ShowWhenReady(false);
    const QPointer<CVideoWnd> self(this);
    const ObjectId id = m_ownerId;
    m_host.RepaintNow();
    if (!Alive(self, id)) return false;
  }
  ReleaseGraph();
  m_state = kVideoCreated;

  if (!m_graphs) return false;
  m_graph = m_graphs(*this, this);
  if (!m_graph) return ReportError(kMediaFailed), false;

  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  // Must exist before the graph's Open, because the listener may be told the outcome before that
  // call returns.
  m_wait = std::make_shared<OpenWait>();
  const std::shared_ptr<OpenWait> wait = m_wait;
  // While this is set, Command carries nothing out and merely notes a close, so the graph cannot
  // be replaced under the wait.
  m_opening = true;
  m_graph->Open(m_host.NativePath(file));
  bool ok = WaitFor(false) && wait->code == 0;
  if (!self) return false;
  if (ok && grabStill && m_graph->HasVideo() && !m_graph->HasFrame()) {
    // The first frame comes once the graph rests on it; without one no still is taken.
    m_graph->Rest();
    // The result is ignored on purpose: a clip whose first frame does not come in time is still
    // open, just without a still.
    WaitFor(true);
    if (!self) return false;
  }
  m_opening = false;
  m_wait.reset();
  // Both tests are needed: a close command during the wait marks it abandoned while window and
  // owner are still alive.
  if (!Alive(self, id) || wait->abandoned) {
    ReleaseGraph();
    return false;
  }
  if (!ok) {
    // A wait that ran out has no code of its own and is reported as a general failure.
    ReportError(wait->finished ? (wait->code != 0 ? wait->code : kMediaFailed) : kMediaFailed);
    ReleaseGraph();
    return false;
  }

  m_audioOnly = !m_graph->HasVideo();
  if (!m_audioOnly) {
    // Zeros ask for no particular size: the placement's own is kept, or the clip's native size
    // taken if the placement is empty.
    UpdateSize(0, 0);
    if (!m_graph->SetRate(m_rate)) m_rate = 1.0;
    m_framesSupported = m_graph->IsSeekable() && m_graph->FrameRate() > 0;
    m_mediaTimeSupported = m_graph->IsSeekable();
  } else {
    m_mediaTimeSupported = m_graph->IsSeekable();
    m_graph->SetRate(m_rate);
  }
  m_timeFormatFrames = false;
  ReadFrameInformation();
  // The graph is new for each open, so a mute chosen earlier has to be applied again.
  if (m_muted) m_graph->SetMuted(true);

  // Stays false until the opened script has returned, so a play started from within that script
  // does not raise the playing action.
  m_opened = false;
  StopWhenReady();
  if (grabStill) GrabStillImage();
  m_state = kVideoOpened;
  m_host.SetVideoTimer(false);
  if (m_endAction == kEndRunScript) {
    m_host.DoObjectAction(kActionVideoOpened, *m_owner);
    if (!Alive(self, id)) return true;
  }
  m_opened = true;
  return true;
}

// --- playing ---

void CVideoWnd::StopWhenReady() {
  if (m_graph) m_graph->Rest();
}

// Starts from stopped, paused or opened; in other states it does nothing. The playing action is
// raised for a fresh start but not when a pause ends.
void CVideoWnd::Play() {
  if (!m_graph) return;
  const int previous = m_state;
  if (previous != kVideoStopped && previous != kVideoPaused && previous != kVideoOpened) return;
  if (!m_graph->Run()) return;
  m_state = kVideoPlaying;
  m_host.SetVideoTimer(true);
  if (m_endAction == kEndRunScript && m_opened && (previous == kVideoStopped || previous == kVideoOpened))
    m_host.DoObjectAction(kActionVideoPlaying, *m_owner);
}

// A null pointer toggles, otherwise the given value decides. Toggling treats every state but
// paused as running, so a stopped clip becomes paused. No action is raised and the timer is not
// touched.
void CVideoWnd::TogglePause(const bool* pause) {
  if (!m_graph) return;
  const bool rest = pause != nullptr ? *pause : m_state != kVideoPaused;
  if (rest) {
    if (m_graph->Rest()) m_state = kVideoPaused;
  } else if (m_graph->Run()) {
    m_state = kVideoPlaying;
  }
}

void CVideoWnd::Stop() {
  if (!m_graph || !m_graph->IsSeekable()) return;
  // An opened clip that has not been played stays opened, so its first play still counts as a
  // fresh start.
  if (m_state != kVideoOpened) m_state = kVideoStopped;
  m_graph->Stop();
  m_graph->SetPosition(0);
  StopWhenReady();
  m_host.SetVideoTimer(false);
}

// Turns a number of frames into 100-ns units: 10 frames of 0.04 s are 4,000,000. An unknown frame
// duration gives 0.
int64_t CVideoWnd::FrameUnits(int64_t frames) const {
  if (m_frameDuration <= 0.0) return 0;
  return UnitsOf(static_cast<double>(frames) * m_frameDuration * 1e7);
}

void CVideoWnd::Seek(int64_t amount, bool relative, bool step) {
  if (!m_graph || !m_graph->IsSeekable()) return;
  const int64_t end = DurationUnits();
  if (step) {
    m_state = kVideoPaused;
    m_graph->Stop();
    // An unknown frame duration moves nothing.
    const int64_t target = SaturatingAdd(m_graph->Position(), FrameUnits(amount));
    m_graph->SetPosition(Clamp64(target, 0, end));
    StopWhenReady();
    return;
  }
  // Amounts are milliseconds unless the time format is frames: 2500 ms become 25,000,000 units.
  // The saturating steps keep a huge amount at a limit, which the clamp then brings into the clip.
  const int64_t units = m_timeFormatFrames ? FrameUnits(amount) : SaturatingMul(amount, 10000);
  const int64_t target = relative ? SaturatingAdd(m_graph->Position(), units) : units;
  m_graph->SetPosition(Clamp64(target, 0, end));
  // Resting first leaves a paused or stopped clip still at the new place; a playing one is set
  // running again.
  StopWhenReady();
  if (m_state == kVideoPlaying) m_graph->Run();
}

void CVideoWnd::SetRate(double rate) {
  if (!m_graph || !m_graph->IsSeekable()) return;
  if (!PlayableRate(rate) || !m_graph->SetRate(rate)) {
    ReportError(kMediaInvalidArgument);
    return;
  }
  m_rate = rate;
}

void CVideoWnd::ChangeRate(double delta) {
  if (delta == 0.0 || !m_graph || !m_graph->IsSeekable()) return;
  // The sum goes through SetRate's check: a change of -1 at rate 1.0 gives 0, which is refused
  // with the invalid-argument code, and the old rate stays.
  SetRate(m_graph->Rate() + delta);
}

int32_t CVideoWnd::SetTimeFormat(bool frames) {
  if (!m_graph || !m_graph->IsSeekable()) return kMediaFailed;
  // Frames need a known frame rate as well as seeking, as Open found out; a refused format leaves
  // the current one in force.
  if (frames ? !m_framesSupported : !m_mediaTimeSupported) return kMediaFailed;
  m_timeFormatFrames = frames;
  return 0;
}

void CVideoWnd::SetMute(bool on) {
  if (!m_graph || !m_graph->HasAudio()) return;
  // Remembered only once the graph accepts it; the next open applies the same setting.
  if (m_graph->SetMuted(on)) m_muted = on;
}

// --- full screen ---

void CVideoWnd::SetFullScreen(bool on) {
  if (m_audioOnly || !m_graph || !m_graph->HasVideo()) return;
  if (on && !m_fullScreen) {
    // The flag ties one count to this window, so it is given back exactly once, by LeaveFullScreen
    // or Detach.
    if (m_mainWindow && !m_countedFullScreen) {
      m_host.ChangeFullScreenCount(1);
      m_countedFullScreen = true;
    }
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The shape belongs to the place on the page and would cut the full-screen picture;
    // LeaveFullScreen puts it back.
    clearMask();
    // Set before the geometry changes, so that resizeEvent passes the new size on to the graph.
    m_fullScreen = true;
    // Covers the main window's screen at once: a window manager would size it so only
    // later, and without one the full-screen state alone changes nothing.
    const QScreen* screen = m_mainWindow ? m_mainWindow->screen() : this->screen();
    if (screen != nullptr) setGeometry(screen->geometry());
    showFullScreen();
    m_graph->SetVideoArea(width(), height());
  } else if (!on && m_fullScreen) {
    LeaveFullScreen(true);
    const QPointer<CVideoWnd> self(this);
    m_host.RepaintNow();
    if (!self) return;
  }
}

void CVideoWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window manager may size the full-screen window after it is shown.
  if (m_fullScreen && m_graph) m_graph->SetVideoArea(width(), height());
}

// Puts the window back into the main window at its placement. With restoreWindow false it ends up
// hidden, as closing and detaching need.
void CVideoWnd::LeaveFullScreen(bool restoreWindow) {
  if (m_countedFullScreen) {
    m_host.ChangeFullScreenCount(-1);
    m_countedFullScreen = false;
  }
  // Cleared before the window changes its parent, so that a state change caused by this does not
  // make changeEvent come back here.
  m_fullScreen = false;
  if (m_mainWindow) {
    setParent(m_mainWindow, Qt::Widget);
  } else {
    setWindowFlags(Qt::Widget);
  }
  setGeometry(m_placement.left, m_placement.top, m_placement.Width(), m_placement.Height());
  if (m_graph) m_graph->SetVideoArea(m_placement.Width(), m_placement.Height());
  if (m_region.Current()) setMask(*m_region.Current());
  if (restoreWindow) {
    // Changing the parent hides a widget, so the wanted visibility is handed over once more.
    m_region.SetWanted(m_region.IsWanted());
    raise();
    if (m_mainWindow) m_mainWindow->activateWindow();
  } else {
    hide();
  }
}

void CVideoWnd::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The desktop took full screen away (another window, a key of the window manager).
  if (event->type() == QEvent::WindowStateChange && m_fullScreen && isWindow() && !isFullScreen())
    LeaveFullScreen(true);
}

void CVideoWnd::mousePressEvent(QMouseEvent* event) {
  // An accepted event is not passed on to the parent widget, so the page does not see clicks on
  // the video.
  event->accept();
}

void CVideoWnd::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && m_fullScreen) {
    const QPointer<CVideoWnd> self(this);
    SetFullScreen(false);
    if (self && m_owner != nullptr) m_host.ClearPressedObject();
  }
}

// --- showing and size ---

void CVideoWnd::ShowNow() {
  m_showPending = false;
  m_showTimer.stop();
  // The page gives the window its clip when it paints the object: a window shown before
  // that would cover the objects drawn over it, so it waits for the paint.
  if (!m_region.Current() && m_owner != nullptr && !m_fullScreen) {
    // ApplyRegion finishes the show when the page's paint, asked for on the next line, brings the
    // clip.
    m_showOnRegion = true;
    m_host.InvalidateRect(m_owner->m_rect);
    return;
  }
  m_region.SetWanted(true);
  if (m_fullScreen) showFullScreen();
}

// Hiding also cancels both kinds of pending show, for a frame and for a region; otherwise a late
// event would bring the window back. Sound-only clips take the same way, as they have nothing to
// show.
void CVideoWnd::ShowWhenReady(bool show) {
  if (!show || m_audioOnly || !m_graph) {
    m_showPending = false;
    m_showOnRegion = false;
    m_showTimer.stop();
    m_region.SetWanted(false);
    if (m_fullScreen) hide();
    return;
  }
  if (m_graph->HasFrame()) {
    ShowNow();
    return;
  }
  // The first frame or the timer ends the wait, whichever comes first.
  m_showPending = true;
  m_showTimer.start();
}

// Settles the size and the shape. The placement's size comes first, then the native one, and a
// positive argument replaces its own side alone: 640 by 480 with width 320 and height 0 becomes
// 320 by 480, with no regard to proportions.
void CVideoWnd::UpdateSize(int width, int height) {
  if (!m_graph || !m_graph->HasVideo()) return;
  int w = m_placement.Width();
  int h = m_placement.Height();
  if (w < 1 || h < 1) {
    const Size native = m_graph->NativeSize();
    if (native.cx < 1 || native.cy < 1) return;
    w = native.cx;
    h = native.cy;
  }
  if (width > 0) w = width;
  if (height > 0) h = height;
  m_shape.reset();
  if (m_owner != nullptr) {
    const PictureBuffer& mask = m_owner->Picture(VideoFields::kShapeMask);
    if (mask.HasPixels())
      m_shape = CreateRegionFromMask(mask.pixels, static_cast<int>(mask.width), static_cast<int>(mask.height),
                                     3, 0, 127);
  }
  if (!m_shape) m_shape = QRegion(0, 0, w, h);
  m_placement = {m_placement.left, m_placement.top, m_placement.left + w, m_placement.top + h};
  // In full screen the new placement is just recorded; LeaveFullScreen applies it.
  if (!m_fullScreen) {
    setGeometry(m_placement.left, m_placement.top, w, h);
    m_graph->SetVideoArea(w, h);
  }
}

std::optional<Region> CVideoWnd::ShapeRegion() const {
  if (!m_shape) return std::nullopt;
  return Region(*m_shape);
}

bool CVideoWnd::ApplyRegion(const Region& region, bool redraw) {
  // The page's clip has no meaning in full screen and would cut the picture.
  if (m_fullScreen) return true;
  const bool applied = m_region.Apply(region, redraw);
  if (m_showOnRegion) {
    m_showOnRegion = false;
    m_region.SetWanted(true);
  }
  return applied;
}

bool CVideoWnd::GrabStillImage() {
  if (!m_graph || !m_graph->HasVideo() || m_owner == nullptr) return false;
  if (m_state != kVideoPaused) m_graph->Rest();
  const std::optional<GraphFrame> frame = m_graph->CurrentFrame();
  if (!frame || frame->header.biBitCount < 16) return false;
  const int64_t w = frame->header.biWidth;
  // A negative height marks rows stored from the top down. Widening before the negation keeps even
  // the smallest 32-bit value from overflowing.
  const int64_t h = frame->header.biHeight < 0 ? -int64_t{frame->header.biHeight} : frame->header.biHeight;
  if (!ImageSizeAllowed(w, h)) return false;
  const RgbImageHandle image = ImageFromDib(frame->bits, &frame->header, {});
  // The copy below reads as many bytes as w and h call for, so the converted image must have
  // exactly that size.
  if (!image || image->Width() != w || image->Height() != h) return false;
  const auto* pixels = image->Pixels();
  std::vector<uint8_t> copy(pixels, pixels + ImageByteSize(w, h));
  PictureBuffer& still = m_owner->Picture(VideoFields::kStill);
  still.Assign(std::move(copy), static_cast<uint32_t>(w), static_cast<uint32_t>(h));
  return still.HasPixels();
}

// --- commands ---

void CVideoWnd::Load(VideoCommandArgument* argument) {
  const Rect old = m_owner->m_rect;
  // Emptying the placement makes UpdateSize take the new clip's native size instead of the old
  // clip's.
  m_placement = {m_placement.left, m_placement.top, m_placement.left, m_placement.top};
  const bool wasPlaying = m_graph && m_state == kVideoPlaying;
  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  if (argument != nullptr && argument->text != nullptr) {
    if (Open(argument->text, true)) {
      if (!Alive(self, id)) return;
      m_host.UpdateVideoInfoVariables();
      if (!Alive(self, id)) return;
      if (wasPlaying) {
        Play();
        if (!Alive(self, id)) return;
        ShowWhenReady(true);
      }
    }
    if (!Alive(self, id)) return;
  }
  m_owner->m_rect = m_placement;
  Rect both;
  // The union covers what the old clip leaves bare as well as what the new one takes up.
  UnionRect(both, old, m_placement);
  m_host.InvalidateRect(both);
}

void CVideoWnd::PlayCommand() {
  if (m_state == kVideoPlaying || m_state == kVideoClosed) return;
  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  if (m_state == kVideoCreated) {
    const std::string path = m_host.ExpandPathMacros(m_owner->m_text);
    const bool opened = Open(&path, false);
    if (!Alive(self, id)) return;
    if (opened && !m_audioOnly) {
      m_host.UpdateVideoInfoVariables();
      if (!Alive(self, id)) return;
    }
  } else if (m_state == kVideoEnded) {
    // Rewinds and sets the state to stopped, from which Play agrees to start.
    Stop();
  }
  m_host.SetPlayingMediaObject(m_owner);
  m_host.UpdateVideoTimeVariables();
  if (!Alive(self, id)) return;
  Play();
  if (!Alive(self, id)) return;
  if (!m_audioOnly) {
    SetFullScreen(m_owner->Param(VideoFields::kFullScreen) == 1);
    ShowWhenReady(true);
    m_owner->m_hidden = 0;
  } else {
    m_host.TakeKeyboardFocus();
  }
}

void CVideoWnd::Close() {
  // Set first, so that a play, pause, stop or seek arriving during the host calls below does
  // nothing.
  m_state = kVideoClosed;
  ShowWhenReady(false);
  hide();
  m_owner->m_hidden = 1;
  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  m_host.RepaintNow();
  if (!Alive(self, id)) return;
  m_host.UpdateVideoInfoVariables();
  if (!Alive(self, id)) return;
  m_host.UpdateVideoTimeVariables();
  if (!Alive(self, id)) return;
  m_host.SetPlayingMediaObject(nullptr);
  m_host.SetVideoTimer(false);
  if (m_fullScreen) LeaveFullScreen(false);
  // The graph goes before the handle. Taking the handle out empties the owner's slot, and its end
  // at the close of this method detaches the window, so callers must not use m_owner afterwards.
  m_graph.reset();
  // The handle detaches this window and frees it once the event loop is back.
  std::unique_ptr<IVideoWindow> slot = std::move(m_owner->m_videoWindow);
}

// Takes "width,height", where each part may be an expression for the host's evaluator or, failing
// that, a plain number. Sides that are not positive or exceed the image limit change nothing.
void CVideoWnd::Scale(const std::string& text) {
  const size_t comma = text.find(',');
  const std::string first = text.substr(0, comma);
  const std::string second = comma == std::string::npos ? std::string() : text.substr(comma + 1);
  auto number = [this](const std::string& part) -> int64_t {
    if (const std::optional<double> v = m_host.EvaluateNumber(part)) return TruncateToInt(*v);
    return ParseInt(part);
  };
  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  const int64_t w = number(first);
  const int64_t h = number(second);
  if (!Alive(self, id)) return;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return;
  // A reference into the owner, so the Alive test after the host call must come before anything is
  // written through it.
  Rect& rect = m_owner->m_rect;
  // Added in 64 bits, so that a rectangle far to the right is refused below instead of wrapping
  // round.
  const int64_t right = int64_t{rect.left} + w;
  const int64_t bottom = int64_t{rect.top} + h;
  if (right > std::numeric_limits<int32_t>::max() || bottom > std::numeric_limits<int32_t>::max()) return;
  m_host.InvalidateRect(rect);
  if (!Alive(self, id)) return;
  rect.right = static_cast<int32_t>(right);
  rect.bottom = static_cast<int32_t>(bottom);
  // Before the first open there is no picture to fit, so the object's own rectangle is set and the
  // placement follows it.
  if (m_state == kVideoCreated) {
    m_owner->SetImageRect(rect.left, rect.top, rect.right, rect.bottom);
    m_placement = m_owner->m_rect;
  } else {
    m_placement = rect;
    UpdateSize(static_cast<int>(w), static_cast<int>(h));
  }
}

// Returns 1 for a known code, even when the state makes it do nothing, and 0 for an unknown code
// or a detached window.
int CVideoWnd::Command(int code, VideoCommandArgument* argument) {
  if (m_owner == nullptr) return 0;
  if (m_opening) {
    // A close during the open's wait (a page left) ends the open, then closes.
    if (code == kClose) {
      // Closing here would free the graph under Open, so the outer command that started the open
      // closes once its wait has unwound.
      m_closeAfterOpen = true;
      if (m_wait) m_wait->abandoned = true, m_wait->wake = true;
    }
    return 1;
  }
  const QPointer<CVideoWnd> self(this);
  const ObjectId id = m_ownerId;
  switch (code) {
    case kLoad:
      Load(argument);
      break;
    case kPlay:
      PlayCommand();
      break;
    case kPause:
      if (m_state != kVideoClosed) TogglePause(nullptr);
      break;
    case kStop:
      if (m_state != kVideoStopped && m_state != kVideoClosed) {
        Stop();
        if (m_endAction == kEndRunScript) m_host.DoObjectAction(kActionVideoStopped, *m_owner);
      }
      break;
    case kClose:
      Close();
      // The owner is already detached by now, so the deferred-close check at the end is skipped.
      return 1;
    case kSeekAbsolute:
    case kSeekRelative:
      if (m_state != kVideoClosed && argument != nullptr)
        Seek(argument->amount, code == kSeekRelative, false);
      break;
    case kSetRate:
      if (argument != nullptr) SetRate(argument->rate);
      break;
    case kChangeRate:
      if (argument != nullptr) ChangeRate(argument->rate);
      break;
    case kGetRate:
      if (argument != nullptr) argument->rate = m_graph && m_graph->IsSeekable() ? m_graph->Rate() : 0.0;
      break;
    case kScale:
      if (argument != nullptr && argument->text != nullptr) Scale(*argument->text);
      break;
    case kGetSize:
      if (argument != nullptr) {
        argument->width = argument->height = 0;
        // Before an open, and while Close is still under way, the owner's rectangle is the answer;
        // a sound-only clip reports 0 by 0.
        if (m_state == kVideoCreated || (m_state == kVideoClosed && m_graph)) {
          argument->width = m_owner->m_rect.Width();
          argument->height = m_owner->m_rect.Height();
        } else if (m_graph && !m_audioOnly && m_graph->HasVideo()) {
          argument->width = m_placement.Width();
          argument->height = m_placement.Height();
        }
      }
      break;
    case kFullScreen:
      if (argument != nullptr) SetFullScreen(argument->on);
      break;
    case kLoop:
      if (argument != nullptr) m_loop = argument->on;
      break;
    case kMute:
      if (argument != nullptr) SetMute(argument->on);
      break;
    case kTimeFormat:
      if (argument != nullptr) SetTimeFormat(argument->on);
      break;
    case kStep:
      if (m_state != kVideoClosed && argument != nullptr) Seek(argument->on ? 1 : -1, true, true);
      break;
    case kReplace:
      m_placement = m_owner->m_rect;
      break;
    default:
      return 0;
  }
  // Carries out a close noted during the open. A command nested in that open returned earlier, so
  // this runs in the outer one, after the wait is over.
  if (self && m_closeAfterOpen && !m_opening && Alive(self, id)) {
    m_closeAfterOpen = false;
    Close();
  }
  return 1;
}

bool CVideoWnd::GetVideoTime(VideoInfo& info, bool totals) const {
  if (totals) {
    info.name = BareName(m_file);
    // Part seconds are cut off: 9,999 ms reads as 9.
    info.totalSeconds = static_cast<int>(m_durationMs / 1000);
    info.totalFrames = m_frameCount;
    return true;
  }
  const int64_t position = m_graph ? m_graph->Position() : 0;
  // Just one of the two current values is filled, by time format, and the other is 0. With frames
  // of 0.04 s, position 4,000,000 is frame 10; in time format 25,000,000 reads as 2 seconds.
  if (m_timeFormatFrames) {
    info.currentSeconds = 0;
    info.currentFrame =
        m_frameDuration > 0 ? std::llround(static_cast<double>(position) / (m_frameDuration * 1e7)) : 0;
  } else {
    info.currentSeconds = static_cast<int>(position / 10000000);
    info.currentFrame = 0;
  }
  return true;
}

// --- the handle and the maker ---

VideoWindowHandle::~VideoWindowHandle() {
  DestroyWindow();
}

void VideoWindowHandle::DestroyWindow() {
  if (CVideoWnd* window = m_window.data()) {
    // Cleared before Detach, so that a call coming back through this handle finds no window.
    m_window.clear();
    window->Detach();
    // Deferred, because this can run from within the window's own Close or below its waiting Open.
    window->deleteLater();
  }
}

int VideoWindowHandle::Command(int code, VideoCommandArgument* argument) {
  // The call may free this handle (a close clears the object's slot): nothing of it is
  // read afterwards.
  CVideoWnd* window = m_window.data();
  return window != nullptr ? window->Command(code, argument) : 0;
}

bool VideoWindowHandle::GetVideoTime(VideoInfo& info, bool totals) {
  return m_window && m_window->GetVideoTime(info, totals);
}

void VideoWindowHandle::SetPaused(bool pause) {
  // This way goes round Command and its check for an open in progress, so the check is made here.
  if (m_window && !m_window->IsOpening()) m_window->TogglePause(&pause);
}

std::optional<Region> VideoWindowHandle::ShapeRegion() const {
  return m_window ? m_window->ShapeRegion() : std::nullopt;
}

bool VideoWindowHandle::ApplyRegion(const Region& region, int, int, bool redraw) {
  return m_window && m_window->ApplyRegion(region, redraw);
}

std::unique_ptr<IVideoWindow> VideoWindowMaker::MakeVideoWindow(CPageObject& owner) {
  // The window is created as a child of the main window, so without one there is nothing to make.
  if (!m_mainWindow) return nullptr;
  return std::make_unique<VideoWindowHandle>(new CVideoWnd(owner, m_host, m_mainWindow, m_graphs));
}

CVideoWnd* VideoWindowOf(const CPageObject& object) {
  // The cast gives null for an empty slot and for a video window of another kind.
  const auto* handle = dynamic_cast<const VideoWindowHandle*>(object.m_videoWindow.get());
  return handle != nullptr ? handle->Window() : nullptr;
}

}  // namespace kov
