// An external program object in the stand-alone player on an X server of its own: the
// player and the program it hosts run on the probe's display, real clicks go through
// XTest with xdotool, and the screen is grabbed.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <cerrno>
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
constexpr int kGuardMs = 30000;

bool ProcessGone(int pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class ExternalAppInPlayer : public test::ChildPlayerTest {
 protected:
  void SetUp() override {
    if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    test::ChildPlayerTest::SetUp();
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
    test::ChildPlayerTest::Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), {},
                                                "{5C1E7A39-2B4D-4E6F-8A9B-0C1D2E3F4A5B}"));
    if (HasFatalFailure()) return 0;
    const xcb_window_t w = WaitForWindow(m_x, "Hosting", kGuardMs);
    return w && WaitForPixel(w, {300, 190}, kRed) ? w : 0;
  }

  static QRgb Pixel(xcb_window_t window, QPoint at) {
    const QImage image = Grab(window);
    return image.rect().contains(at) ? image.pixel(at) & 0xFFFFFF : 0xFFFFFFFF;
  }
  bool WaitForPixel(xcb_window_t window, QPoint at, QRgb colour) {
    return test::ChildPlayerTest::WaitForPixel(
        window, at, [&](QRgb p) { return p == colour; }, kGuardMs);
  }
  static bool WaitUntilGone(int pid) {
    return WaitFor([&] { return ProcessGone(pid); }, kGuardMs);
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

  test::XClient m_x;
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
