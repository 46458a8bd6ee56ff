// Clicks on the real player: a button's click script changes a text only for a release
// over the button, and its hover target comes and goes with the mouse.
#include "tests/player/app/on_screen/player_on_screen.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov::test {
namespace {

constexpr QRgb kPage = 0xC0C0C0;
constexpr QRgb kGreen = 0x00FF00;
constexpr QPoint kButton(30, 30);
constexpr QPoint kTip(265, 35);
constexpr QPoint kLabel(100, 20);
constexpr QPoint kOne(100, 60);
constexpr QSize kTextArea(60, 24);

// A button whose click script counts its clicks into "Label"; "One" shows what one click
// makes of it.
WindowSettingsSpec ClickProject() {
  WindowSettingsSpec s = TwoPageProject("Click script");
  s.document.pages[0].color = Stored(kPage);
  ObjectRecordSpec button = Box(kHotspotKind, "Button", 20, 20, 40, 40);
  button.reactsToMouse = 1;
  button.hoverTarget = "Tip";
  button.scripts[1] = Script({Assignment("Clicks=Clicks+1"), Command("DisplayValue", "Label", "Clicks")});
  ObjectRecordSpec tip = Box(kRectangleKind, "Tip", 250, 20, 30, 30, kGreen);
  tip.hidden = tip.hiddenAtEntry = 1;
  s.document.pages[0].objects = {button, tip, Text("Label", kLabel.x(), kLabel.y(), "0"),
                                 Text("One", kOne.x(), kOne.y(), "1")};
  return s;
}

using InteractionOnScreen = PlayerOnScreenTest;

TEST_F(InteractionOnScreen, AClickScriptChangesATextOnlyForAReleaseOverItsButton) {
  ASSERT_TRUE(Start(ClickProject(), {300, 190}, kPage)) << Output();
  auto labelShowsOne = [](const QImage& g) { return SameMarks(g, kLabel, kOne, kTextArea); };
  ASSERT_FALSE(labelShowsOne(Grab()));

  // A press on the button released elsewhere, then a click on it: one click is counted.
  Drag(kButton.x(), kButton.y(), 200, 150);
  Click(kButton.x(), kButton.y());
  EXPECT_TRUE(WaitForScreen(labelShowsOne)) << "the click script did not change the text";
  // The pointer rests on the button: its hover target shows, and goes when it leaves.
  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return PixelAt(g, kTip.x(), kTip.y()) == kGreen; }));
  MoveTo(200, 150);
  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return PixelAt(g, kTip.x(), kTip.y()) == kPage; }));
  // Every event before the last move has been handled: the release elsewhere counted none.
  EXPECT_TRUE(labelShowsOne(Grab())) << "the release elsewhere ran the click script";
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

}  // namespace
}  // namespace kov::test
