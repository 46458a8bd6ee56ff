// Script commands in the real player: the start page's enter script hides, moves and
// writes a value, pauses with the result on show, and goes on with a page timer; the next
// page's enter script brings the lower of two overlapping objects to the front and ends
// the player with an exit timer. A Show on an input field already on show hands it the
// keys.
#include "tests/player/app/on_screen/player_on_screen.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov::test {
namespace {

constexpr QRgb kGrey = 0xC0C0C0;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QPoint kValue(100, 20);
constexpr QPoint kExpected(100, 60);
constexpr QSize kTextArea(60, 24);
constexpr int32_t kInputFieldKind = 22;

WindowSettingsSpec CommandsProject() {
  WindowSettingsSpec s = TwoPageProject("Commands");
  PageRecordSpec& start = s.document.pages[0];
  start.color = Stored(kGrey);
  start.objects = {Box(kRectangleKind, "Gone", 20, 20, 40, 40, kGreen),
                   Box(kRectangleKind, "Mover", 20, 120, 40, 40, kBlue),
                   Text("Value", kValue.x(), kValue.y(), ""),
                   Text("Expected", kExpected.x(), kExpected.y(), "42")};
  // Long enough to be seen however busy the machine is; the test does not wait it out.
  start.enterScript = Script({Command("Hide", "Gone"), Command("MoveObject", "Mover", "200,120"),
                              Command("DisplayValue", "Value", "6*7"), Command("Pause", "4000"),
                              Command("PageTimer", "100", "")});
  PageRecordSpec& second = s.document.pages[1];
  second.color = Stored(kWhite);
  // "Over" lies above "Under" where they overlap, until the reorder.
  second.objects = {Box(kRectangleKind, "Under", 40, 40, 60, 60, kRed),
                    Box(kRectangleKind, "Over", 70, 70, 60, 60, kYellow)};
  second.enterScript = Script({Command("ReorderObject", "Under", "FRONT"), Command("ExitTimer", "4000")});
  return s;
}

// An opaque fixed-width text field.
ObjectRecordSpec Field(std::string name, int32_t top, std::string text) {
  ObjectRecordSpec o = Box(kInputFieldKind, std::move(name), 20, top, 90, 20);
  o.reactsToMouse = 1;
  o.flagWords = {1, 1, 0};  // fixed width, opaque
  o.pan = 0;                // not a password field
  o.colors = {Stored(0x000000), Stored(0xFFFFFF), Stored(0x000000)};
  o.arguments = {"Typed$", "", "", "", ""};
  o.text = std::move(text);
  return o;
}

// A field on show and a button whose click script shows it again; beside it a field that
// shows from the start what typing makes of the first.
WindowSettingsSpec ShowFieldProject() {
  WindowSettingsSpec s = TwoPageProject("Show field");
  PageRecordSpec& page = s.document.pages[0];
  page.color = Stored(kGrey);
  ObjectRecordSpec button = Box(kHotspotKind, "Button", 200, 20, 40, 40);
  button.reactsToMouse = 1;
  button.scripts[1] = Script({Command("Show", "Field")});
  page.objects = {Field("Field", 20, "xyz"), Field("Expected", 60, "ab"), button};
  return s;
}

using CommandsOnScreen = PlayerOnScreenTest;

TEST_F(CommandsOnScreen, EnterScriptsHideMoveShowAValueSwitchReorderAndExit) {
  ASSERT_TRUE(Start(CommandsProject(), {300, 190}, kGrey)) << Output();
  // Page 1 during the pause: the hidden object gone, the moved one at its new place, the
  // value written.
  EXPECT_TRUE(WaitForScreen([](const QImage& g) {
    return PixelAt(g, 40, 40) == kGrey && PixelAt(g, 40, 140) == kGrey && PixelAt(g, 220, 140) == kBlue &&
           SameMarks(g, kValue, kExpected, kTextArea);
  })) << "the start page's enter script did not show its result";
  // Page 2 after the page timer, the lower object brought to the front.
  EXPECT_TRUE(WaitForScreen([](const QImage& g) {
    return PixelAt(g, 300, 190) == kWhite && PixelAt(g, 85, 85) == kRed && PixelAt(g, 120, 120) == kYellow;
  })) << "the next page did not come with its objects reordered";
  // The exit timer ends the player, which says all went well.
  ASSERT_TRUE(WaitForExit()) << "the exit timer did not end the player";
  EXPECT_EQ(m_player.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(m_player.exitCode(), 0) << Output();
}

TEST_F(CommandsOnScreen, ShowOnAFieldOnShowSelectsItsTextAndTakesTheKeys) {
  ASSERT_TRUE(Start(ShowFieldProject(), {300, 190}, kGrey)) << Output();
  // The text, short of where the caret blinks after it.
  const QSize inside(19, 18);
  auto fieldShowsAb = [&](const QImage& g) { return SameMarks(g, {21, 21}, {21, 61}, inside); };
  ASSERT_TRUE(WaitForScreen([&](const QImage& g) { return PixelAt(g, 60, 61) == 0xFFFFFF; }));
  ASSERT_FALSE(fieldShowsAb(Grab()));
  Click(220, 40);
  // The whole text is selected: what is typed replaces it.
  TypeKeys({"a", "b"});
  EXPECT_TRUE(WaitForScreen(fieldShowsAb)) << "the field did not take the keys after the Show";
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

}  // namespace
}  // namespace kov::test
