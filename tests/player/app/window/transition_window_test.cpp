// A page transition in the stand-alone player on an X server of its own: real clicks
// through XTest with xdotool; the screen grabbed while the wipe runs.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <string>
#include <vector>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/kov_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr uint32_t kRedRecord = 0x0000FF;  // colours as the project stores them
constexpr uint32_t kBlueRecord = 0xFF0000;
constexpr QRgb kRed = 0xFF0000;  // as the screen shows them
constexpr QRgb kBlue = 0x0000FF;
constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The next-page button on page 1; the column the grabs look at lies clear of it.
constexpr int kButtonX = 70;
constexpr int kButtonY = 30;
constexpr int kColumn = 200;
// Long enough for a slow (sanitizer) build, far beyond any transition here.
constexpr int kGuardMs = 20000;

// Two pages, red then blue; page 1 wipes to the next page in `durationMs` when its
// button is clicked.
WindowSettingsSpec WipeProject(const std::string& title, int32_t durationMs) {
  WindowSettingsSpec project = TwoPageProject(title);
  project.caption = 0;
  project.clientWidth = kWidth;
  project.clientHeight = kHeight;
  project.document.pages[0].color = kRedRecord;
  project.document.pages[0].transitionType = 2;
  project.document.pages[0].transitionDuration = durationMs;
  project.document.pages[1].color = kBlueRecord;
  ObjectRecordSpec next = NamedObject(4, "Next", kButtonX - 10, kButtonY - 10);
  next.reactsToMouse = 1;
  next.action = 9;
  project.document.pages[0].objects = {next};
  return project;
}

// What one grab of the client area's column shows.
struct Column {
  bool valid = false;
  int newRows = 0;        // rows from the top showing the new page
  bool splitOnce = true;  // new rows, then only old rows below
  bool allOld() const { return valid && splitOnce && newRows == 0; }
  bool allNew() const { return valid && splitOnce && newRows == kHeight; }
  bool mixed() const { return valid && splitOnce && newRows > 0 && newRows < kHeight; }
};

Column Look(xcb_window_t window) {
  const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
  Column c;
  if (image.width() < kWidth || image.height() < kHeight) return c;
  c.valid = true;
  bool inOld = false;
  for (int y = 0; y < kHeight; ++y) {
    const QRgb p = image.pixel(kColumn, y) & 0xFFFFFF;
    if (p == kBlue && !inOld) {
      ++c.newRows;
    } else if (p == kRed) {
      inOld = true;
    } else {
      c.splitOnce = false;  // blue below red, or another colour
    }
  }
  return c;
}

class TransitionOnScreen : public test::ChildPlayerTest {
 protected:
  void SetUp() override {
    if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    test::ChildPlayerTest::SetUp();
  }

  // Starts a stand-alone player holding `project`; returns its window, or 0.
  xcb_window_t Start(const std::string& title, const WindowSettingsSpec& project) {
    test::ChildPlayerTest::Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), {},
                                                "{7A2C9E14-3B5D-4F60-9C1E-2D3F4A5B6C7D}"));
    if (HasFatalFailure()) return 0;
    const xcb_window_t w = WaitForWindow(m_x, title, kGuardMs);
    // Until page 1 is on show.
    return w && WaitFor([&] { return Look(w).allOld(); }, kGuardMs) ? w : 0;
  }

  // One xdotool run moves and clicks: the server takes its XTest events in order. (With
  // "--sync", a move to where the pointer already is waits for a motion that never comes.)
  void ClickAt(xcb_window_t window, int x, int y) {
    ASSERT_TRUE(test::XdoTool({"mousemove", "--window", QString::number(window), QString::number(x),
                               QString::number(y), "click", "1"}));
  }

  std::string Output() { return m_player.readAll().toStdString(); }

  test::XClient m_x;
};

TEST_F(TransitionOnScreen, AClickWipesFromTheTopToTheNextPage) {
  const xcb_window_t window = Start("Wipe", WipeProject("Wipe", 1000));
  ASSERT_NE(window, 0u) << Output();
  ClickAt(window, kButtonX, kButtonY);
  // Every grab shows the new page above the old; the rows of the new page only grow.
  std::vector<int> mixedRows;
  Column last;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kGuardMs) {
    last = Look(window);
    ASSERT_TRUE(last.valid && last.splitOnce) << "rows of the new page " << last.newRows;
    if (last.mixed()) mixedRows.push_back(last.newRows);
    if (last.allNew()) break;
  }
  ASSERT_FALSE(mixedRows.empty()) << "no grab caught the wipe";
  for (size_t i = 1; i < mixedRows.size(); ++i) EXPECT_GE(mixedRows[i], mixedRows[i - 1]);
  EXPECT_TRUE(last.allNew()) << "page 2 never came; rows " << last.newRows;
  // Page 2 stays.
  QThread::msleep(300);
  EXPECT_TRUE(Look(window).allNew());
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

TEST_F(TransitionOnScreen, AClickOnTheRunningTransitionShowsTheNextPageAtOnce) {
  // A wipe far longer than the hang guard: page 2 in full can only come from the click.
  const xcb_window_t window = Start("Stopped wipe", WipeProject("Stopped wipe", 60000));
  ASSERT_NE(window, 0u) << Output();
  ClickAt(window, kButtonX, kButtonY);
  QElapsedTimer clock;
  clock.start();
  Column c;
  while (clock.elapsed() < kGuardMs && !(c = Look(window)).mixed()) QThread::msleep(20);
  ASSERT_TRUE(c.mixed()) << "the wipe never began; rows " << c.newRows;
  ClickAt(window, kColumn, kHeight - 20);  // on the old page's part of the transition window
  clock.restart();
  while (clock.elapsed() < kGuardMs && !(c = Look(window)).allNew()) QThread::msleep(20);
  EXPECT_TRUE(c.allNew()) << "rows of the new page " << c.newRows;
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

}  // namespace
}  // namespace kov
