// An MCI media object in the real player on an X server of its own, with a sound server
// of its own: the start page plays a red video at the object's rectangle, and a timer
// script shows "status Movie mode" through MCICommand in a text object. Leaving the page closes the device:
// the status reads 0. What the player shows is compared with objects that show the expected text from the
// start.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <string>

#include "player/app/player_app.h"
#include "player/pages/object_kind.h"
#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "tests/support/private_pulseaudio.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;
constexpr int32_t kButtonKind = 4;
constexpr int32_t kScriptKind = 17;
constexpr int32_t kDisplayValue = 29;
constexpr int32_t kScriptTimer = 36;
constexpr int32_t kMciCommand = 39;
constexpr int32_t kNextPageAction = 9;
constexpr const char* kGuid = "{7A3C2E91-4B5D-4F6A-8E7B-2C3D4E5F6A7B}";
constexpr const char* kTitle = "Media show";
constexpr uint32_t kBlue = 0xFF0000, kGreen = 0x00FF00;
// Hang guards only: every wait polls and ends as soon as the screen shows the result.
constexpr int kWindowWaitMs = 20000;
constexpr int kScreenWaitMs = 30000;

const QRect kMovie(20, 20, 160, 120);
const QPoint kShown(200, 20), kExpected(200, 60);
const QSize kTextSize(90, 20);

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

ObjectRecordSpec Text(std::string name, QPoint at, std::string text) {
  ObjectRecordSpec o = Box(kTextKind, std::move(name), QRect(at, kTextSize));
  o.colors = {0x000000, 0xFFFFFF, 0x000000};
  o.text = std::move(text);
  return o;
}

// The start page plays "<SrcDir>\red.avi" from its entry; a master-layer script object,
// started by the enter script and arming itself again, shows the device's mode.
WindowSettingsSpec MediaProject() {
  WindowSettingsSpec s = TwoPageProject(kTitle);
  s.clientWidth = 360;
  s.clientHeight = 240;
  PageRecordSpec& start = s.document.pages[0];
  start.color = kBlue;
  ObjectRecordSpec movie = Box(static_cast<int32_t>(ObjectKind::MCIMEDIA), "Movie", kMovie);
  movie.text = "<SrcDir>\\red.avi";
  start.objects.push_back(movie);
  start.objects.push_back(Text("MCIResult", kShown, ""));
  start.objects.push_back(Text("Expected", kExpected, "-2"));
  ObjectRecordSpec next = Box(kButtonKind, "Next", QRect(200, 180, 40, 40));
  next.reactsToMouse = 1;
  next.action = kNextPageAction;
  start.objects.push_back(next);
  ScriptSpec enter;
  enter.commands = {Command(kScriptTimer, "Master Layer::Poll", "150")};
  start.enterScript = ScriptBytes(enter);

  PageRecordSpec& second = s.document.pages[1];
  second.color = kGreen;
  second.objects.push_back(Text("MCIResult", kShown, ""));
  second.objects.push_back(Text("Expected", kExpected, "0"));

  ObjectRecordSpec poll = Box(kScriptKind, "Poll", QRect(350, 230, 5, 5));
  poll.hidden = poll.hiddenAtEntry = 1;
  ScriptSpec query;
  query.commands = {Command(kMciCommand, "status Movie mode"),
                    Command(kDisplayValue, "MCIResult", "MCIResult"),
                    Command(kScriptTimer, "Master Layer::Poll", "150")};
  poll.scripts[1] = ScriptBytes(query);
  s.document.masterLayer.objects.push_back(poll);
  return s;
}

bool Red(const QImage& grab, QPoint at) {
  if (!grab.rect().contains(at)) return false;
  const QColor c = grab.pixelColor(at);
  return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

class MediaOnScreen : public test::ChildPlayerTest {
 protected:
  void SetUp() override {
    test::ChildPlayerTest::SetUp();
    if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    const QString gst = QStandardPaths::findExecutable("gst-launch-1.0");
    if (gst.isEmpty()) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    if (!m_pulse.Start()) GTEST_SKIP() << m_pulse.Error();
    // Ten seconds of red with a tone: it plays on while the test looks.
    const QString pipeline =
        "videotestsrc pattern=red num-buffers=250 ! video/x-raw,width=160,height=120,framerate=25/1 ! "
        "jpegenc ! "
        "queue ! avimux name=m ! filesink location=" +
        m_dir.filePath("red.avi") +
        " audiotestsrc num-buffers=250 samplesperbuffer=1764 ! audio/x-raw,rate=44100,channels=1 ! "
        "audioconvert ! queue ! m.";
    QProcess p;
    p.start(gst, QStringList{"-q"} + QProcess::splitCommand(pipeline));
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << "gst-launch-1.0 made no AVI";
  }

  void Start(const std::vector<uint8_t>& project) {
    QProcessEnvironment env = HomeInConfig();
    env.insert("PULSE_SERVER", m_pulse.Server());
    // GStreamer's plug-ins keep buffers until the process ends, in libraries unloaded
    // before a leak report could name them.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    test::ChildPlayerTest::Start(MakeStandalone("kovplayer", project, {}, kGuid), {}, env);
  }

  QImage Grab() const { return test::ChildPlayerTest::Grab(m_window); }
  bool WaitForScreen(const std::function<bool(const QImage&)>& done) {
    return WaitForGrab(m_window, done, kScreenWaitMs);
  }

  test::PrivatePulseAudio m_pulse;
  xcb_window_t m_window = 0;
};

TEST_F(MediaOnScreen, TheStartPagePlaysItsMediaObjectAndLeavingItClosesTheDevice) {
  Start(ProjectStreamBytes(30, MediaProject()));
  test::XClient x;
  m_window = WaitForWindow(x, kTitle, kWindowWaitMs, true);
  ASSERT_NE(m_window, 0u) << m_player.readAll().toStdString();

  // The frame's colour at the object's rectangle, and "-2" (playing) from the status.
  const bool playing = WaitForScreen([](const QImage& g) {
    return Red(g, kMovie.center()) && Red(g, kMovie.topLeft() + QPoint(3, 3)) &&
           Red(g, kMovie.bottomRight() - QPoint(3, 3)) && test::SameMarks(g, kShown, kExpected, kTextSize);
  });
  const QImage seen = Grab();
  EXPECT_TRUE(playing) << "red at the object: " << Red(seen, kMovie.center())
                       << ", status shown: " << test::SameMarks(seen, kShown, kExpected, kTextSize) << "\n"
                       << m_player.readAll().toStdString();
  // Outside the object the page shows.
  EXPECT_EQ(seen.pixel(kMovie.right() + 5, kMovie.center().y()) & 0xFFFFFF, 0x0000FFu);

  // To the next page: the device closes with the page, and its window goes.
  ASSERT_EQ(QProcess::execute(
                "xdotool", {"mousemove", "--window", QString::number(m_window), "220", "200", "click", "1"}),
            0);
  const bool closed = WaitForScreen([](const QImage& g) {
    return g.rect().contains(kMovie.center()) && (g.pixel(kMovie.center()) & 0xFFFFFF) == 0x00FF00u &&
           test::SameMarks(g, kShown, kExpected, kTextSize);
  });
  EXPECT_TRUE(closed) << "the second page does not show the status 0 without the video\n"
                      << m_player.readAll().toStdString();
  EXPECT_EQ(m_player.state(), QProcess::Running);
}

}  // namespace
}  // namespace kov
