// An external program object in the stand-alone player on a real X server. Built twice: as
// the probe (the player and the program it hosts run on the probe's display, real clicks
// go through XTest with xdotool, and the screen is grabbed), and, with
// KOV_EXTERNAL_APP_PLAYER_PROBE set, as the test that runs the probe on an Xvfb server of
// its own.
#include <gtest/gtest.h>

#ifdef KOV_EXTERNAL_APP_PLAYER_PROBE
#include "tests/support/own_xvfb.h"

namespace {

TEST(ExternalAppPlayer, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_EXTERNAL_APP_PLAYER_PROBE, {}, {}, 240000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

#else
#include <signal.h>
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
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/support/qt/child_player_environment.h"
#include "writers/kov_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kExternalAppKind = 24;
constexpr int32_t kRectangleKind = 2;
constexpr uint32_t kRedRecord = 0x0000FF;  // colours as the project stores them
constexpr uint32_t kBlueRecord = 0xFF0000;
constexpr uint32_t kGreenRecord = 0x00FF00;
constexpr QRgb kRed = 0xFF0000;  // as the screen shows them
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kFill = 0x208040;  // the program's
// Long enough for a slow (sanitizer) build; every wait ends as soon as the screen shows
// what it waits for.
constexpr qint64 kHangGuardMs = 30000;

std::vector<uint8_t> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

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

bool ProcessGone(int pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class ExternalAppInPlayer : public ::testing::Test {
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

  // Page 1 (red): the program's object, cropped by 10 at the top so that only its fill
  // shows, under a green rectangle drawn above its lower right part, and a next-page
  // button; page 2 is blue.
  WindowSettingsSpec Project(int32_t closeOnLeave) const {
    WindowSettingsSpec project = TwoPageProject("Hosting");
    project.caption = 0;
    project.document.pages[0].color = kRedRecord;
    project.document.pages[1].color = kBlueRecord;
    ObjectRecordSpec program = NamedObject(kExternalAppKind, "Program", 20, 20);
    program.right = 220;
    program.bottom = 170;
    program.text = "\"" + std::string(KOV_HOSTED_WINDOW_APP) +
                   "\" --caption Client --fill 208040 --report \"" + Report().toStdString() + "\"";
    program.params[0] = 10;            // top crop
    program.params[8] = closeOnLeave;  // parameter 9
    program.params[9] = 1;             // parameter 10: asked to close
    ObjectRecordSpec cover = NamedObject(kRectangleKind, "Cover", 150, 110);
    cover.right = 250;
    cover.bottom = 190;
    cover.colors = {kGreenRecord, kGreenRecord, kGreenRecord};
    ObjectRecordSpec next = NamedObject(4, "Next", 270, 20);
    next.reactsToMouse = 1;
    next.action = 9;
    project.document.pages[0].objects = {program, cover, next};
    return project;
  }

  // Starts a stand-alone player holding `project`; returns its window once page 1 shows.
  xcb_window_t Start(const WindowSettingsSpec& project) {
    StandaloneTrailerFields fields;
    fields.mutexName = "{5C1E7A39-2B4D-4E6F-8A9B-0C1D2E3F4A5B}";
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
      if (const xcb_window_t w = FindWindowTitled(m_x, "Hosting")) {
        return WaitForPixel(w, {300, 190}, kRed) ? w : 0;
      }
      if (m_player.waitForFinished(100)) return 0;
    }
    return 0;
  }

  QRgb Pixel(xcb_window_t window, QPoint at) const {
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    return image.rect().contains(at) ? image.pixel(at) & 0xFFFFFF : 0xFFFFFFFF;
  }
  bool WaitForPixel(xcb_window_t window, QPoint at, QRgb colour) const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kHangGuardMs) {
      if (Pixel(window, at) == colour) return true;
      QThread::msleep(50);
    }
    return false;
  }
  bool WaitUntilGone(int pid) const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kHangGuardMs) {
      if (ProcessGone(pid)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  QString Report() const { return m_dir.filePath("report"); }
  QStringList ReportLines() const {
    QFile file(Report());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  int ShownPid() const {
    for (const QString& line : ReportLines()) {
      if (line.startsWith("shown ")) return line.mid(6).toInt();
    }
    return 0;
  }

  // The program shows in its object's rectangle, cropped, and not where the green
  // rectangle lies above it.
  void ExpectProgramShown(xcb_window_t window) {
    EXPECT_TRUE(WaitForPixel(window, {60, 60}, kFill)) << "the program's window never showed";
    EXPECT_EQ(Pixel(window, {100, 22}), kFill) << "the top crop shows the strip";
    EXPECT_EQ(Pixel(window, {180, 140}), kGreen) << "the rectangle above does not clip the program";
    EXPECT_EQ(Pixel(window, {230, 60}), kRed);
  }

  std::string Output() { return m_player.readAll().toStdString(); }

  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  QProcess m_player;
  xcb_connection_t* m_x = nullptr;
};

TEST_F(ExternalAppInPlayer, LeavingThePageClosesTheProgram) {
  const xcb_window_t window = Start(Project(1));
  ASSERT_NE(window, 0u) << Output();
  ExpectProgramShown(window);
  const int pid = ShownPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(window), "280", "30",
                                            "click", "1"}) == 0);
  EXPECT_TRUE(WaitForPixel(window, {60, 60}, kBlue)) << "page 2 never showed";
  EXPECT_TRUE(WaitUntilGone(pid));
  EXPECT_TRUE(ReportLines().contains("closed"));
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

TEST_F(ExternalAppInPlayer, ClosingThePlayerEndsTheProgram) {
  const xcb_window_t window = Start(Project(0));
  ASSERT_NE(window, 0u) << Output();
  ExpectProgramShown(window);
  const int pid = ShownPid();
  ASSERT_GT(pid, 0);
  ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
  EXPECT_TRUE(m_player.waitForFinished(10000));
  EXPECT_EQ(m_player.exitStatus(), QProcess::NormalExit) << Output();
  EXPECT_TRUE(WaitUntilGone(pid));
}

}  // namespace
}  // namespace kov

#endif  // KOV_EXTERNAL_APP_PLAYER_PROBE
