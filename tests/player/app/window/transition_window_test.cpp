// A page transition in the stand-alone player on a real X server. Built twice: as the
// probe (real clicks through XTest with xdotool; the screen grabbed while the wipe runs),
// and, with KOV_TRANSITION_PROBE set, as the test that runs the probe on an Xvfb server of
// its own with the xcb platform.
#include <gtest/gtest.h>

#ifdef KOV_TRANSITION_PROBE
#include "tests/support/own_xvfb.h"

namespace {

TEST(TransitionWindow, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_TRANSITION_PROBE, {}, {}, 240000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

#else
#include <sys/types.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/player/app/startup/window_fixture.h"
#include "writers/kov_writer.h"
#include "tests/support/qt/child_player_environment.h"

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
constexpr qint64 kHangGuardMs = 20000;

std::vector<uint8_t> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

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

// The top-level window with that title, or 0.
xcb_window_t FindWindowTitled(xcb_connection_t* c, const std::string& title) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return 0;
  xcb_window_t found = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (!p) continue;
    const std::string value(static_cast<const char*>(xcb_get_property_value(p)),
                            static_cast<size_t>(xcb_get_property_value_length(p)));
    free(p);
    if (value == title) found = children[i];
  }
  free(tree);
  return found;
}

bool XdoTool(const QStringList& arguments) {
  return QProcess::execute("xdotool", arguments) == 0;
}

class TransitionOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(m_dir.isValid());
    m_x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(m_x), 0);
  }
  void TearDown() override {
    if (m_player.state() != QProcess::NotRunning) {
      ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
      if (!m_player.waitForFinished(5000)) m_player.kill();
    }
    if (m_x) xcb_disconnect(m_x);
  }

  // Starts a stand-alone player holding `project`; returns its window, or 0.
  xcb_window_t Start(const std::string& title, const WindowSettingsSpec& project) {
    StandaloneTrailerFields fields;
    fields.mutexName = "{7A2C9E14-3B5D-4F60-9C1E-2D3F4A5B6C7D}";
    const QString program = m_dir.filePath("kovplayer");
    const std::vector<uint8_t> bytes =
        AppendStandaloneProject(ReadBytes(KOV_BARE_PLAYER), ProjectStreamBytes(30, project), fields);
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    m_player.setProcessEnvironment(test::ChildPlayerEnvironment(m_runtime.path(), m_config.path()));
    m_player.setProcessChannelMode(QProcess::MergedChannels);
    m_player.start(program, {});
    if (!m_player.waitForStarted()) return 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kHangGuardMs) {
      if (const xcb_window_t w = FindWindowTitled(m_x, title)) {
        // Until page 1 is on show.
        while (clock.elapsed() < kHangGuardMs && !Look(w).allOld()) QThread::msleep(50);
        return Look(w).allOld() ? w : 0;
      }
      if (m_player.waitForFinished(100)) return 0;
    }
    return 0;
  }

  // One xdotool run moves and clicks: the server takes its XTest events in order. (With
  // "--sync", a move to where the pointer already is waits for a motion that never comes.)
  void ClickAt(xcb_window_t window, int x, int y) {
    ASSERT_TRUE(XdoTool({"mousemove", "--window", QString::number(window), QString::number(x),
                         QString::number(y), "click", "1"}));
  }

  std::string Output() { return m_player.readAll().toStdString(); }

  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  QProcess m_player;
  xcb_connection_t* m_x = nullptr;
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
  while (clock.elapsed() < kHangGuardMs) {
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
  while (clock.elapsed() < kHangGuardMs && !(c = Look(window)).mixed()) QThread::msleep(20);
  ASSERT_TRUE(c.mixed()) << "the wipe never began; rows " << c.newRows;
  ClickAt(window, kColumn, kHeight - 20);  // on the old page's part of the transition window
  clock.restart();
  while (clock.elapsed() < kHangGuardMs && !(c = Look(window)).allNew()) QThread::msleep(20);
  EXPECT_TRUE(c.allNew()) << "rows of the new page " << c.newRows;
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

}  // namespace
}  // namespace kov

#endif  // KOV_TRANSITION_PROBE
