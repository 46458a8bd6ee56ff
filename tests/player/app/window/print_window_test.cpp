// Printing in the real player, whose printing lives in a module of its own: a click script's
// PrintPage brings up the print dialog over the window; cancelled, the script goes on.
#include <gtest/gtest.h>

#include <QThread>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

namespace kov {
namespace {

constexpr int32_t kHotSpotKind = 4;
constexpr int32_t kRectangleKind = 2;
constexpr int32_t kShow = 1;
constexpr int32_t kPrintPage = 52;
constexpr uint32_t kRedRecord = 0x0000FF;
constexpr uint32_t kGreenRecord = 0x00FF00;
constexpr QRgb kGreen = 0x00FF00;
constexpr const char* kTitle = "Print probe";

class PrintOnScreen : public test::ChildPlayerTest {
 protected:
  void SetUp() override {
    test::ChildPlayerTest::SetUp();
    if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
  }

  test::XClient m_x;
};

TEST_F(PrintOnScreen, PrintPageShowsThePrintDialogAndACancelLetsTheScriptGoOn) {
  WindowSettingsSpec project = TwoPageProject(kTitle);
  PageRecordSpec& page = project.document.pages[0];
  page.color = kRedRecord;
  // A hot spot whose click prints the page at half the paper's width, then shows a mark.
  ObjectRecordSpec button = NamedObject(kHotSpotKind, "Print", 20, 20);
  button.right = 80;
  button.bottom = 60;
  button.reactsToMouse = 1;
  ScriptCommandSpec print;
  print.id = kPrintPage;
  print.argument = "50";
  ScriptCommandSpec show;
  show.id = kShow;
  show.target = "Mark";
  ScriptSpec script;
  script.commands = {print, show};
  button.scripts[1] = ScriptBytes(script);
  ObjectRecordSpec mark = NamedObject(kRectangleKind, "Mark", 20, 100);
  mark.right = 80;
  mark.bottom = 140;
  mark.colors = {kGreenRecord, kGreenRecord, kGreenRecord};
  mark.hidden = mark.hiddenAtEntry = 1;
  page.objects = {button, mark};

  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project)));
  const xcb_window_t window = WaitForWindow(m_x, kTitle);
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  ASSERT_TRUE(WaitForPixel(window, {5, 5}, [](QRgb c) { return c == 0xFF0000; }));
  ASSERT_TRUE(test::XdoTool({"mousemove", "--window", QString::number(window), "50", "40", "click", "1"}));

  xcb_window_t dialog = 0;
  ASSERT_TRUE(WaitFor([&] {
    dialog = m_x.FindWindowTitled("Print");
    return dialog && m_x.IsViewable(dialog);
  })) << "no print dialog: "
      << m_player.readAll().toStdString();
  // The dialog holds the script: the mark is not shown yet.
  EXPECT_NE(Grab(window).pixel(50, 120) & 0xFFFFFF, kGreen);
  m_x.SetFocus(dialog);
  m_x.SendKey(dialog, 9);  // Esc cancels
  EXPECT_TRUE(WaitForPixel(window, {50, 120}, [](QRgb c) { return c == kGreen; }))
      << "the script did not go on after the cancel";
  ExpectNormalEnd();
}

}  // namespace
}  // namespace kov
