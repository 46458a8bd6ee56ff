// The expression functions in the real player on an X server: a text object named after
// the 24-hour time follows the clock, and an enter script writes a file beside the
// program with strtofile and strtoline.
#include <gtest/gtest.h>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;
constexpr int32_t kAssignment = 99;
constexpr uint32_t kRedRecord = 0x0000FF;
constexpr QRgb kRed = 0xFF0000;
const QRect kClock(10, 60, 300, 50);

ScriptCommandSpec Assign(std::string expression) {
  ScriptCommandSpec c;
  c.id = kAssignment;
  c.argument = std::move(expression);
  return c;
}

// The pixels of `area` that are not the page colour.
int InkIn(const QImage& grab, const QRect& area) {
  int ink = 0;
  for (int y = area.top(); y <= area.bottom() && y < grab.height(); ++y)
    for (int x = area.left(); x <= area.right() && x < grab.width(); ++x)
      ink += (grab.pixel(x, y) & 0xFFFFFF) != kRed;
  return ink;
}

using StatusOnScreen = test::ChildPlayerTest;

TEST_F(StatusOnScreen, TheTimeTextFollowsTheClockAndTheEnterScriptWritesAFile) {
  WindowSettingsSpec project = TwoPageProject("Clock");
  project.document.pages[0].color = kRedRecord;
  ObjectRecordSpec clock = NamedObject(kTextKind, "CBK_Time24", kClock.left(), kClock.top());
  clock.right = kClock.right() + 1;
  clock.bottom = kClock.bottom() + 1;
  clock.colors = {0x000000, 0x000000, 0x000000};
  clock.fontNumbers = {40, 0, 0, 0, 700};
  project.document.pages[0].objects.push_back(clock);
  ScriptSpec enter;
  // A new file, a line appended after a break, and a line put in between.
  enter.commands = {Assign("a=strtofile('<SrcDir>\\notes.txt','first',0,0)"),
                    Assign("b=strtofile('<SrcDir>\\notes.txt','third',1,1)"),
                    Assign("c=strtoline('<SrcDir>\\notes.txt','second',2,0)")};
  project.document.pages[0].enterScript = ScriptBytes(enter);
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project)));
  test::XClient x;
  const xcb_window_t window = WaitForWindow(x, "Clock");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();

  // The page painted with the time in it.
  QImage first;
  ASSERT_TRUE(WaitForGrab(window, [&](const QImage& grab) {
    first = grab;
    return grab.width() > 5 && (grab.pixel(5, 5) & 0xFFFFFF) == kRed && InkIn(grab, kClock) > 0;
  })) << "the time never showed";
  // The seconds move on: the text changes while nothing else happens.
  EXPECT_TRUE(WaitForGrab(window, [&](const QImage& grab) {
    return InkIn(grab, kClock) > 0 && grab.copy(kClock) != first.copy(kClock);
  })) << "the time text stood still";

  const std::vector<uint8_t> bytes = test::ReadFileBytes(Path("notes.txt"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first\r\nsecond\r\nthird");
  ExpectNormalEnd();
}

}  // namespace
}  // namespace kov
