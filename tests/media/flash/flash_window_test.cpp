// A Flash object in the real player on an X server of its own: the probe starts the
// player on a project with a Flash object, grabs the screen and clicks through XTest with
// xdotool.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <string>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "tests/support/swf_writer.h"
#include "writers/kov_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr const char* kTitle = "Flash movie";
constexpr const char* kGuid = "{5C1E7A2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D}";
constexpr int32_t kRectangleKind = 2;
constexpr int32_t kFlashKind = 27;
constexpr int32_t kHideId = 0;
constexpr int32_t kShowId = 1;
// Hang guards only: every wait polls until the screen shows what it waits for. The web
// engine and the player's code take a while to start on a loaded machine.
constexpr int kWindowWaitMs = 30000;
constexpr int kScreenWaitMs = 60000;

constexpr QRgb kPage = 0xC0C0C0;
constexpr QRgb kStage = 0xFF0000;  // the movie's own background
constexpr QRgb kCover = 0x0000FF;
constexpr QRgb kMarker = 0x00FF00;
// Where the grabs look: inside the movie clear of the cover, inside the cover where it
// lies over the movie, and the marker.
const QPoint kInMovie(50, 50);
const QPoint kInCover(160, 120);
const QPoint kInMarker(260, 40);
const QPoint kHideButton(260, 200);

std::vector<uint8_t> OneCommand(int32_t id, std::string target) {
  ScriptCommandSpec c;
  c.id = id;
  c.target = std::move(target);
  ScriptSpec script;
  script.commands.push_back(c);
  return ScriptBytes(script);
}

ObjectRecordSpec Box(int32_t kind, std::string name, int32_t left, int32_t top, int32_t right,
                     int32_t bottom) {
  ObjectRecordSpec o = NamedObject(kind, std::move(name), left, top);
  o.right = right;
  o.bottom = bottom;
  return o;
}

// Colours as the project stores them (0x00BBGGRR).
ObjectRecordSpec Filled(std::string name, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        uint32_t bgr) {
  ObjectRecordSpec o = Box(kRectangleKind, std::move(name), left, top, right, bottom);
  o.params[0] = 3;  // no border
  o.colors = {bgr, bgr, bgr};
  return o;
}

// A page with the movie, a rectangle drawn after it over its corner, the hidden marker
// that the movie's "KOV" command shows, and a button that hides the movie.
WindowSettingsSpec FlashProject() {
  WindowSettingsSpec s = TwoPageProject(kTitle);
  s.caption = 0;
  s.clientWidth = 320;
  s.clientHeight = 240;
  s.document.pages[0].color = 0xC0C0C0;
  auto& objects = s.document.pages[0].objects;
  ObjectRecordSpec movie = Box(kFlashKind, "Movie", 20, 20, 180, 140);
  movie.text = "<SrcDir>\\movie.swf";
  movie.flagWords = {1, 0, 1};  // playing, no loop, menu
  objects.push_back(movie);
  objects.push_back(Filled("Cover", 140, 100, 200, 160, 0xFF0000));
  ObjectRecordSpec marker = Filled("Marker", 220, 20, 300, 60, 0x00FF00);
  marker.hidden = marker.hiddenAtEntry = 1;
  objects.push_back(marker);
  ObjectRecordSpec hide = Filled("HideMovie", 220, 180, 300, 220, 0x00FFFF);
  hide.reactsToMouse = 1;
  hide.scripts[0] = OneCommand(kHideId, "Movie");
  hide.scripts[1] = OneCommand(kHideId, "Movie");
  objects.push_back(hide);
  return s;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
         std::abs(qBlue(a) - qBlue(b)) <= 8;
}

class FlashOnScreen : public test::ChildPlayerTest {
 protected:
  // The bare player with the project appended, the movie and the Flash player beside it.
  void Start() {
    test::SwfMovie movie;
    movie.backgroundRgb = kStage;
    movie.fsCommand = "KOV";
    movie.fsArgument = "Show(\"Marker\")";
    movie.xMax = 160 * 20;
    movie.yMax = 120 * 20;
    test::WriteSwfFile(m_dir.filePath("movie.swf").toStdString(), movie);
    ASSERT_TRUE(QFile::link(KOV_RUFFLE_BUNDLE, m_dir.filePath("ruffle")));
    const QString program = MakeStandalone("kovplayer", ProjectStreamBytes(30, FlashProject()), {}, kGuid);
    QProcessEnvironment env = HomeInConfig();
    // The full unwinder slows the web engine beyond the guards under the sanitizers, and
    // this test does not read the player's exit. (The last setting of an option wins.)
    const QString asan = QProcessEnvironment::systemEnvironment().value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "fast_unwind_on_malloc=1");
    test::ChildPlayerTest::Start(program, {}, env);
  }

  QImage Grab() const { return test::ChildPlayerTest::Grab(m_window); }

  bool WaitForScreen(const std::function<bool(const QImage&)>& done) {
    return WaitForGrab(
        m_window, [&](const QImage& g) { return g.width() >= 320 && g.height() >= 240 && done(g); },
        kScreenWaitMs);
  }
  static bool Shows(const QImage& g, QPoint at, QRgb colour) { return Near(g.pixel(at), colour); }

  std::string Output() { return m_player.readAll().toStdString(); }

  xcb_window_t m_window = 0;
};

TEST_F(FlashOnScreen, MoviePlaysClippedRunsItsCommandAndHidesWithItsObject) {
  if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
  if (!QFile::exists(QString(KOV_RUFFLE_BUNDLE) + "/ruffle.js"))
    GTEST_SKIP() << "the Flash player bundle was not installed (npm could not fetch it)";
  Start();
  test::XClient x;
  m_window = WaitForWindow(x, kTitle, kWindowWaitMs, true);
  ASSERT_NE(m_window, 0u) << Output();
  ASSERT_TRUE(WaitForScreen([](const QImage& g) { return Shows(g, QPoint(310, 230), kPage); })) << Output();

  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return Shows(g, kInMovie, kStage); }))
      << "the movie's stage did not show; the grab shows " << std::hex << (Grab().pixel(kInMovie) & 0xFFFFFF)
      << "\n"
      << Output();
  // The clip follows the page's next paint.
  EXPECT_TRUE(WaitForScreen([](const QImage& g) {
    return Shows(g, kInMovie, kStage) && Shows(g, kInCover, kCover);
  })) << "the rectangle drawn after the movie is covered by it";
  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return Shows(g, kInMarker, kMarker); }))
      << "the movie's KOV command did not show the marker\n"
      << Output();

  // One xdotool run moves and clicks (a move to where the pointer is would wait).
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(m_window),
                                          QString::number(kHideButton.x()), QString::number(kHideButton.y()),
                                          "click", "1"}),
            0);
  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return Shows(g, kInMovie, kPage); }))
      << "hiding the object left the movie on show";
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

}  // namespace
}  // namespace kov
