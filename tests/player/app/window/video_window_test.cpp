// Video objects in the real player on an X server, run by app_video_window_tests on an
// Xvfb server of its own: a red clip plays in its object's rectangle with a rectangle
// drawn over it, and at its end the next page follows; full screen on and off gives the
// window drag by its body back.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <string>

#include "player/app/player_app.h"
#include "player/pages/object_kind.h"
#include "tests/player/app/startup/window_fixture.h"
#include "tests/support/private_pulseaudio.h"
#include "tests/support/qt/child_player_environment.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kRectangleKind = 2;
constexpr int32_t kHotspotKind = 4;
constexpr int32_t kScriptKind = 17;
constexpr int32_t kVideoPlay = 3;
constexpr int32_t kScriptTimer = 36;
constexpr int32_t kVideoParam = 228;
constexpr int32_t kNextPageOnEnd = 3;
constexpr const char* kGuid = "{3E8B1C52-9D4A-4A7F-B6C1-5F2E8D9A0C34}";
constexpr const char* kTitle = "Video show";
constexpr uint32_t kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF;
// Hang guards only: every wait polls and ends as soon as the screen shows the result.
constexpr int kWindowWaitMs = 20000;
constexpr int kScreenWaitMs = 30000;

const QRect kClip(20, 20, 160, 120);
const QRect kCover(60, 50, 40, 30);
const QRect kFullScreenButton(250, 20, 60, 40);

std::vector<uint8_t> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  file.close();
  return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

ScriptCommandSpec Command(int32_t id, std::string target, std::string argument = {}) {
  ScriptCommandSpec c;
  c.id = id;
  c.target = std::move(target);
  c.argument = std::move(argument);
  return c;
}

ObjectRecordSpec Box(int32_t kind, std::string name, QRect r) {
  ObjectRecordSpec o = NamedObject(kind, std::move(name), r.left(), r.top());
  o.right = r.left() + r.width();
  o.bottom = r.top() + r.height();
  return o;
}

// A blue start page whose enter script plays "<SrcDir>\<clip>" in the video object, a
// yellow rectangle over part of it, and a green second page.
WindowSettingsSpec VideoProject(const std::string& clip, int32_t endAction) {
  WindowSettingsSpec s = TwoPageProject(kTitle);
  s.clientWidth = 360;
  s.clientHeight = 240;
  PageRecordSpec& start = s.document.pages[0];
  start.color = kBlue;
  ObjectRecordSpec video = Box(static_cast<int32_t>(ObjectKind::VIDEO), "Clip", kClip);
  video.text = "<SrcDir>\\" + clip;
  video.params[7] = endAction;
  video.params[8] = 1;  // keeps the sound
  start.objects.push_back(video);
  ObjectRecordSpec cover = Box(kRectangleKind, "Cover", kCover);
  cover.params[0] = 3;  // no border
  cover.colors = {kYellow, kYellow, kYellow};
  start.objects.push_back(cover);
  ScriptSpec enter;
  enter.commands = {Command(kVideoPlay, "Clip")};
  start.enterScript = ScriptBytes(enter);
  s.document.pages[1].color = kGreen;
  return s;
}

bool Near(const QImage& grab, QPoint at, QRgb colour) {
  if (!grab.rect().contains(at)) return false;
  const QColor c = grab.pixelColor(at), want(colour);
  return std::abs(c.red() - want.red()) < 60 && std::abs(c.green() - want.green()) < 60 &&
         std::abs(c.blue() - want.blue()) < 60;
}

constexpr QRgb kRed = 0xFF0000, kScreenBlue = 0x0000FF, kScreenGreen = 0x00FF00, kScreenYellow = 0xFFFF00;

// Red in the clip's rectangle wherever the rectangle drawn over it is not, yellow where it is.
bool ShowsTheClipUnderTheCover(const QImage& g) {
  return Near(g, kClip.topLeft() + QPoint(3, 3), kRed) && Near(g, kClip.bottomRight() - QPoint(3, 3), kRed) &&
         Near(g, QPoint(kCover.right() + 5, kCover.center().y()), kRed) &&
         Near(g, kCover.center(), kScreenYellow) && Near(g, kCover.topLeft() + QPoint(1, 1), kScreenYellow);
}

class VideoOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_runtime.isValid());
    ASSERT_TRUE(m_config.isValid());
    if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
    m_gst = QStandardPaths::findExecutable("gst-launch-1.0");
    if (m_gst.isEmpty()) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    // A sound server when one can be had; the player plays without one too.
    m_sound = m_pulse.Start();
  }
  void TearDown() override {
    if (m_player.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
    if (!m_player.waitForFinished(5000)) m_player.kill();
  }

  // Red with a tone, `frames` at 25 a second.
  void MakeClip(const QString& name, int frames) {
    const QString count = QString::number(frames);
    const QString pipeline = "videotestsrc pattern=red num-buffers=" + count +
                             " ! video/x-raw,width=160,height=120,framerate=25/1 ! jpegenc ! queue ! avimux "
                             "name=m ! filesink location=" +
                             m_dir.filePath(name) + " audiotestsrc num-buffers=" + count +
                             " samplesperbuffer=1764 ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                             "queue ! m.";
    QProcess p;
    p.start(m_gst, QStringList{"-q"} + QProcess::splitCommand(pipeline));
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << "gst-launch-1.0 made no AVI";
  }

  void Start(const std::vector<uint8_t>& project) {
    StandaloneTrailerFields fields;
    fields.mutexName = kGuid;
    const QString program = m_dir.filePath("kovplayer");
    ASSERT_TRUE(WriteBytes(program, AppendStandaloneProject(ReadBytes(KOV_BARE_PLAYER), project, fields)));
    QProcessEnvironment env = test::ChildPlayerEnvironment(m_runtime.path(), m_config.path());
    env.insert("HOME", m_config.path());
    if (m_sound) env.insert("PULSE_SERVER", m_pulse.Server());
    // GStreamer's plug-ins keep buffers until the process ends, in libraries unloaded
    // before a leak report could name them.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    m_player.setProcessEnvironment(env);
    m_player.setProcessChannelMode(QProcess::MergedChannels);
    m_player.start(program, {});
    ASSERT_TRUE(m_player.waitForStarted());
    m_window = WaitForWindow(kTitle);
    ASSERT_FALSE(m_window.isEmpty()) << m_player.readAll().toStdString();
  }

  QString WaitForWindow(const QString& title) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWindowWaitMs) {
      QProcess tool;
      tool.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
      if (tool.waitForFinished(5000) && tool.exitCode() == 0) {
        const QByteArray id = tool.readAllStandardOutput().trimmed().split('\n').front();
        if (!id.isEmpty()) return QString::fromLatin1(id);
      }
      if (m_player.waitForFinished(100)) return {};
    }
    return {};
  }

  QImage Grab() const { return QGuiApplication::primaryScreen()->grabWindow(m_window.toULong()).toImage(); }
  static QImage GrabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

  // The main window's top-left corner on the screen, from xdotool.
  QPoint WindowPosition() const {
    QProcess tool;
    tool.start("xdotool", {"getwindowgeometry", "--shell", m_window});
    if (!tool.waitForFinished(5000)) return {};
    int x = 0, y = 0;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
      if (line.startsWith("X=")) x = line.mid(2).toInt();
      if (line.startsWith("Y=")) y = line.mid(2).toInt();
    }
    return {x, y};
  }

  bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kScreenWaitMs) {
      if (done()) return true;
      if (m_player.state() == QProcess::NotRunning) return false;
      QThread::msleep(50);
    }
    return false;
  }
  bool WaitForScreen(const std::function<bool(const QImage&)>& done) {
    return WaitFor([&] { return done(Grab()); });
  }

  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  test::PrivatePulseAudio m_pulse;
  bool m_sound = false;
  QString m_gst;
  QProcess m_player;
  QString m_window;
};

TEST_F(VideoOnScreen, TheClipPlaysUnderTheRectangleOverItAndTheNextPageFollowsItsEnd) {
  MakeClip("red.avi", 100);
  Start(ProjectStreamBytes(30, VideoProject("red.avi", kNextPageOnEnd)));

  const bool playing = WaitForScreen(&ShowsTheClipUnderTheCover);
  const QImage seen = Grab();
  EXPECT_TRUE(playing) << "red at the clip: " << Near(seen, kClip.topLeft() + QPoint(3, 3), kRed)
                       << ", yellow over it: " << Near(seen, kCover.center(), kScreenYellow) << "\n"
                       << m_player.readAll().toStdString();
  // Outside the object the page shows.
  EXPECT_TRUE(Near(seen, QPoint(kClip.right() + 5, kClip.center().y()), kScreenBlue));

  // At the end of the clip the second page, with no video left on it.
  const bool next = WaitForScreen([](const QImage& g) {
    return Near(g, kClip.center(), kScreenGreen) && Near(g, kClip.topLeft() + QPoint(3, 3), kScreenGreen);
  });
  EXPECT_TRUE(next) << "the second page does not follow the clip\n" << m_player.readAll().toStdString();
  EXPECT_EQ(m_player.state(), QProcess::Running);
}

TEST_F(VideoOnScreen, FullScreenOnAndOffGivesTheWindowDragBack) {
  MakeClip("long.avi", 500);
  WindowSettingsSpec s = VideoProject("long.avi", 0);
  s.caption = 0;
  s.dragByBody = 1;
  PageRecordSpec& start = s.document.pages[0];
  // The button turns full screen on; a master-layer script, armed by it, turns it off.
  ObjectRecordSpec button = Box(kHotspotKind, "Full", kFullScreenButton);
  button.reactsToMouse = 1;
  ScriptSpec on;
  on.commands = {Command(kVideoParam, "Clip", "fullscreen=on"),
                 Command(kScriptTimer, "Master Layer::Off", "2500")};
  button.scripts[1] = ScriptBytes(on);
  start.objects.push_back(button);
  ObjectRecordSpec off = Box(kScriptKind, "Off", QRect(350, 230, 5, 5));
  off.hidden = off.hiddenAtEntry = 1;
  ScriptSpec back;
  back.commands = {Command(kVideoParam, "Clip", "fullscreen=off")};
  off.scripts[1] = ScriptBytes(back);
  s.document.masterLayer.objects.push_back(off);
  Start(ProjectStreamBytes(30, s));
  ASSERT_TRUE(WaitForScreen(&ShowsTheClipUnderTheCover)) << m_player.readAll().toStdString();

  const QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(5, 5);
  ASSERT_FALSE(Near(GrabScreen(), corner, kRed));
  const QPoint press = kFullScreenButton.center();
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", m_window, QString::number(press.x()),
                                          QString::number(press.y()), "click", "1"}),
            0);
  EXPECT_TRUE(WaitFor([&] { return Near(GrabScreen(), corner, kRed); }))
      << "the clip does not fill the screen\n"
      << m_player.readAll().toStdString();
  EXPECT_TRUE(WaitFor([&] { return !Near(GrabScreen(), corner, kRed); })) << "the clip stays in full screen\n"
                                                                          << m_player.readAll().toStdString();
  ASSERT_TRUE(WaitForScreen(&ShowsTheClipUnderTheCover)) << "the clip is not back in its rectangle";

  // With no video in full screen any more, the body drags the captionless window.
  const QPoint before = WindowPosition();
  // Each step waits for the player to take the last one; the moves are the pointer's own,
  // since the window moves under it.
  ASSERT_EQ(
      QProcess::execute("xdotool", {"mousemove", "--window",  m_window, "300",   "200", "sleep",
                                    "0.3",       "mousedown", "1",      "sleep", "0.3", "mousemove_relative",
                                    "--",        "20",        "15",     "sleep", "0.3", "mousemove_relative",
                                    "--",        "20",        "15",     "sleep", "0.3", "mouseup",
                                    "1"}),
      0);
  EXPECT_TRUE(WaitFor([&] { return WindowPosition() == before + QPoint(40, 30); }))
      << "from " << before.x() << "," << before.y() << " to " << WindowPosition().x() << ","
      << WindowPosition().y();
  EXPECT_EQ(m_player.state(), QProcess::Running);
}

}  // namespace
}  // namespace kov
