// The tooltip bubble in the real player on an X server: the mouse moved onto a button
// with a tooltip (XTest through xdotool) brings up the bubble window below the pointer,
// drawn as a bubble of this process draws the same text, and the main window keeps the
// keyboard focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <set>

#include "player/app/bubble.h"
#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/kov_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kTextButtonKind = 11;
constexpr uint32_t kRedRecord = 0x0000FF;
constexpr QRgb kRed = 0xFF0000;
// Two lines, the second the wider: the bubble is as wide as it.
constexpr const char* kTip = "Next\nopens the second page";
const QPoint kHoverPoint(60, 50);

using BubbleOnScreen = test::ChildPlayerTest;

TEST_F(BubbleOnScreen, AMouseRestingOnAButtonShowsItsTooltipBelowThePointer) {
  if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
  WindowSettingsSpec project = TwoPageProject("Tooltip");
  project.document.pages[0].color = kRedRecord;
  ObjectRecordSpec button = NamedObject(kTextButtonKind, "Next", 20, 20);
  button.right = 120;
  button.bottom = 80;
  button.reactsToMouse = 1;
  button.text = "Next";
  button.tooltipFlag = 1;
  button.tooltipText = kTip;
  project.document.pages[0].objects.push_back(button);
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project)));
  test::XClient x;
  const xcb_window_t window = WaitForWindow(x, "Tooltip");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  ASSERT_TRUE(WaitForPixel(window, {5, 5}, [](QRgb c) { return c == kRed; })) << "the page never showed";
  const QRect client = x.Geometry(window);
  // The main window holds the focus, as after a window manager activated it.
  x.SetFocus(window);
  ASSERT_EQ(x.FocusWindow(), window);
  for (const xcb_window_t w : x.TopLevelWindows()) ASSERT_TRUE(w == window || !x.IsViewable(w));

  ASSERT_TRUE(test::XdoTool({"mousemove", "--window", QString::number(window),
                             QString::number(kHoverPoint.x()), QString::number(kHoverPoint.y())}));
  // The bubble is the one window that shows besides the main window.
  xcb_window_t bubble = 0;
  QElapsedTimer clock;
  clock.start();
  while (!bubble && clock.elapsed() < kHangGuardMs) {
    for (const xcb_window_t w : x.TopLevelWindows())
      if (w != window && x.IsViewable(w)) bubble = w;
    if (!bubble) QThread::msleep(30);
  }
  ASSERT_NE(bubble, 0u) << "no bubble showed";
  // Under the pointer by 20 pixels, its top-left corner at the pointer's column.
  const QRect shown = x.Geometry(bubble);
  EXPECT_EQ(shown.topLeft(), client.topLeft() + kHoverPoint + QPoint(0, 20));
  EXPECT_EQ(x.FocusWindow(), window) << "the bubble took the focus";

  // The same text in a bubble of this process, on the same server and fonts.
  CBubble expected;
  expected.SetPointSize(10);
  ASSERT_TRUE(expected.Create(nullptr));
  expected.SetWindowText(kTip);
  EXPECT_EQ(shown.size(), expected.size());
  const QImage drawn = expected.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage grab;
  EXPECT_TRUE(WaitForGrab(bubble, [&](const QImage& g) {
    grab = g;
    return g == drawn;
  })) << "the bubble on the screen is not the bubble drawn here";
  // Its frame is black, its face the info colour, its text dark.
  ASSERT_EQ(grab.size(), drawn.size());
  EXPECT_EQ(grab.pixel(0, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(grab.pixel(grab.width() - 1, grab.height() - 1) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(grab.pixel(2, 2) & 0xFFFFFF, 0xFFFFE1u);
  std::set<QRgb> colours;
  for (int y = 1; y < grab.height() - 1; ++y)
    for (int xx = 1; xx < grab.width() - 1; ++xx) colours.insert(grab.pixel(xx, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 1u) << "the bubble shows no text";
  ExpectNormalEnd();
}

}  // namespace
}  // namespace kov
