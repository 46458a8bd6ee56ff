// The window of a video object: it owns the media graph, follows the object's commands
// (CPageObject::VideoCommand), reports back to the main window and shows the picture as a
// child widget of the main window, clipped by the painter. The object holds it through a
// small handle (VideoWindowHandle); the window itself is freed with deleteLater, since its
// own event handlers may close it, and after every call out to the main window it checks
// that it and its object are still there.
#pragma once
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "media/video/media_graph.h"
#include "media/video/video_host.h"
#include "platform/base/rect.h"
#include "platform/qt/widget_region.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/object_companions.h"
#include "player/pages/page_object.h"

namespace kov {

// The window's states.
enum VideoState : int {
  kVideoStopped = 0,  // at the start
  kVideoPaused = 1,
  kVideoPlaying = 2,
  kVideoEnded = 3,
  kVideoCreated = 4,  // nothing loaded
  kVideoOpened = 5,   // first frame shown
  kVideoClosed = 6,
};

// What happens when the file ends.
enum VideoEndAction : int {
  kEndKeepLastFrame = 0,
  kEndRewind = 1,
  kEndClose = 2,
  kEndNextPage = 3,
  kEndRunScript = 4,
};

// The main window's event actions a video sends.
inline constexpr int kActionNextPage = 3;
inline constexpr int kActionVideoOpened = 5;
inline constexpr int kActionVideoPlaying = 6;
inline constexpr int kActionVideoStopped = 7;
inline constexpr int kActionVideoEnded = 8;

// An open waits at most this long for its outcome (and, for a still, the first frame).
inline constexpr int kVideoOpenTimeoutMs = 10000;
// A window asked to show is shown at its first frame, or after this at the latest.
inline constexpr int kVideoShowTimeoutMs = 5100;
inline constexpr int kVideoWindowId = 1234567;

class CVideoWnd : public QWidget, private IMediaGraphListener {
 public:
  CVideoWnd(CPageObject& owner, IVideoHost& host, QWidget* parent, MediaGraphFactory graphs);
  ~CVideoWnd() override;

  // CPageObject::VideoCommand's work.
  int Command(int code, VideoCommandArgument* argument);
  bool GetVideoTime(VideoInfo& info, bool totals) const;

  bool Open(const std::string* path, bool grabStill);
  void Play();
  // With `pause`: true rests, false runs; without, toggles between paused and playing.
  void TogglePause(const bool* pause);
  void StopWhenReady();
  void Stop();
  void Seek(int64_t amount, bool relative, bool step);
  void SetRate(double rate);
  void ChangeRate(double delta);
  // 0, or a failure code.
  int32_t SetTimeFormat(bool frames);
  void SetFullScreen(bool on);
  void SetMute(bool on);
  void ShowWhenReady(bool show);
  void UpdateSize(int width, int height);
  bool GrabStillImage();
  bool ApplyRegion(const Region& region, bool redraw);
  int32_t ReportError(int32_t code);

  // The object is going away: nothing of it is reached again, a waiting open ends.
  void Detach();

  int State() const { return m_state; }
  bool HasGraph() const { return m_graph != nullptr; }
  Size CurrentSize() const { return {m_placement.Width(), m_placement.Height()}; }
  std::optional<Region> ShapeRegion() const;
  bool IsFullScreen() const { return m_fullScreen; }
  bool IsAudioOnly() const { return m_audioOnly; }
  bool IsMuted() const { return m_muted; }
  bool IsLooping() const { return m_loop; }
  bool IsOpening() const { return m_opening; }
  bool UsesFrames() const { return m_timeFormatFrames; }
  double Rate() const { return m_rate; }
  int64_t FrameCount() const { return m_frameCount; }
  int64_t DurationMs() const { return m_durationMs; }
  const Rect& Placement() const { return m_placement; }
  const std::string& File() const { return m_file; }
  IMediaGraph* Graph() const { return m_graph.get(); }
  bool IsWanted() const { return m_region.IsWanted() || m_showOnRegion; }

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct OpenWait;

  void OnOpenFinished(int32_t code) override;
  void OnFirstFrame() override;
  void OnEndOfMedia() override;
  void OnGraphError(int32_t code) override;

  // True while the window and its object are both still there.
  static bool Alive(const QPointer<CVideoWnd>& self, ObjectId id);
  bool WaitFor(bool forFrame);
  void ReleaseGraph();
  void ReadFrameInformation();
  void Load(VideoCommandArgument* argument);
  void PlayCommand();
  void Close();
  void Scale(const std::string& text);
  void LeaveFullScreen(bool restoreWindow);
  void ShowNow();
  int64_t DurationUnits() const { return m_durationMs * 10000; }
  int64_t FrameUnits(int64_t frames) const;

  CPageObject* m_owner;
  ObjectId m_ownerId;
  IVideoHost& m_host;
  MediaGraphFactory m_graphs;
  std::unique_ptr<IMediaGraph> m_graph;
  QPointer<QWidget> m_mainWindow;
  WidgetRegion m_region;
  QTimer m_showTimer;
  std::shared_ptr<OpenWait> m_wait;

  Rect m_placement;
  std::optional<QRegion> m_shape;
  std::string m_file;
  bool m_audioOnly = false;
  bool m_framesSupported = false;
  bool m_mediaTimeSupported = false;
  bool m_fullScreen = false;
  bool m_countedFullScreen = false;
  bool m_muted = false;
  bool m_loop = false;
  bool m_timeFormatFrames = false;
  int m_state = kVideoCreated;
  double m_rate = 1.0;
  int64_t m_durationMs = 0;
  int64_t m_frameCount = 0;
  double m_frameDuration = 0.0;  // seconds a frame
  int m_endAction = kEndKeepLastFrame;
  bool m_opened = true;
  bool m_opening = false;
  bool m_closeAfterOpen = false;
  bool m_showPending = false;
  // Shown once the page has given the window its clip.
  bool m_showOnRegion = false;
};

// The object's companion: forwards to the window while it exists, and frees it (later)
// with the object.
class VideoWindowHandle : public IVideoWindow, public IVideoWindowView, public IWindowedHost {
 public:
  explicit VideoWindowHandle(CVideoWnd* window) : m_window(window) {}
  ~VideoWindowHandle() override;

  void DestroyWindow() override;
  bool IsLive() const override { return !m_window.isNull(); }
  int Command(int code, VideoCommandArgument* argument) override;
  bool GetVideoTime(VideoInfo& info, bool totals) override;
  void SetPaused(bool pause) override;
  bool IsFullScreen() const override { return m_window && m_window->IsFullScreen(); }

  int State() const override { return m_window ? m_window->State() : kVideoClosed; }
  bool HasGraph() const override { return m_window && m_window->HasGraph(); }
  Size CurrentSize() const override { return m_window ? m_window->CurrentSize() : Size{}; }
  std::optional<Region> ShapeRegion() const override;
  bool ApplyRegion(const Region& region, int left, int top, bool redraw) override;

  CVideoWnd* Window() const { return m_window.data(); }

 private:
  QPointer<CVideoWnd> m_window;
};

// The main window's maker of video windows (CPageObject::VideoCommand's parent).
class VideoWindowMaker : public IVideoWindowMaker {
 public:
  VideoWindowMaker(IVideoHost& host, QWidget* mainWindow, MediaGraphFactory graphs)
      : m_host(host), m_mainWindow(mainWindow), m_graphs(std::move(graphs)) {}
  std::unique_ptr<IVideoWindow> MakeVideoWindow(CPageObject& owner) override;

 private:
  IVideoHost& m_host;
  QPointer<QWidget> m_mainWindow;
  MediaGraphFactory m_graphs;
};

// The window of an object, none when it has none or it is gone.
CVideoWnd* VideoWindowOf(const CPageObject& object);

}  // namespace kov
