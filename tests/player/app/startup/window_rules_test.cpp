/*
 * Checks the rules for switching the screen's resolution and for placing the main window, without
 * making a window. DisplayModeTarget picks a size from the settings and the screen's width, and
 * ApplyDisplayMode carries a size out through a display service, here a scripted one.
 * ChooseInitialPosition turns a remembered position, or the lack of one, into a place and a moment
 * to move.
 */
#include <gtest/gtest.h>

#include "player/app/display_mode.h"
#include "player/app/window_placement.h"

namespace kov {
namespace {

// Settings with the mode change switched on; default settings, as the last check below shows, ask
// for no switch.
PlayerSettings AskFor(int index, bool force) {
  PlayerSettings s;
  s.displayModeChange = 1;
  s.resolutionIndex = index;
  s.forceDisplayModeChange = force;
  return s;
}

TEST(DisplayMode, WhenTheScreenIsSwitched) {
  struct Case {
    int index;
    bool force;
    int screenWidth;
    std::optional<Size> target;
  } cases[] = {
      {3, false, 800, std::nullopt},  // never raised without the force flag
      {3, true, 800, Size{1024, 768}},  {1, false, 1280, Size{800, 600}},  // lowered
      {1, true, 800, std::nullopt},                                        // the width is there already
      {2, false, 1024, Size{960, 720}}, {0, false, 1024, Size{640, 480}},
      {7, false, 1024, Size{640, 480}},  // an unknown index is 640 × 480
  };
  for (const Case& c : cases) {
    // Index 3 on a screen 800 wide would raise it to 1024, so it needs the flag, while index 1 on
    // a screen 1280 wide lowers it to 800 and does not.
    EXPECT_EQ(DisplayModeTarget(AskFor(c.index, c.force), c.screenWidth), c.target)
        << c.index << " " << c.force << " " << c.screenWidth;
  }
  PlayerSettings none;
  EXPECT_EQ(DisplayModeTarget(none, 1280), std::nullopt);
}

// Gives the answers a test sets and counts the calls to Change, so a test can tell a refused
// switch from one that was tried.
class ScriptedDisplay : public IDisplayModeService {
 public:
  DisplayChangeResult Test(int, int) override { return test; }
  DisplayChangeResult Change(int, int) override {
    ++changes;
    return change;
  }
  void Restore() override {}
  DisplayChangeResult test = DisplayChangeResult::Successful;
  DisplayChangeResult change = DisplayChangeResult::Successful;
  int changes = 0;
};

TEST(DisplayMode, TheTestGatesTheChange) {
  const Size screen{1280, 1024};
  const Size target{800, 600};
  ScriptedDisplay display;
  DisplayModeOutcome o = ApplyDisplayMode(display, target, screen);
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(o.screen, target);

  display.change = DisplayChangeResult::RestartNeeded;  // to be restored, the size stays
  o = ApplyDisplayMode(display, target, screen);
  // The switch counts as changed although the reported screen is still 1280 × 1024.
  EXPECT_TRUE(o.changed);
  EXPECT_EQ(o.screen, screen);

  display.test = DisplayChangeResult::Failed;
  // The two calls above were counted too, so the counter starts again to show that a failed Test
  // keeps Change from being called.
  display.changes = 0;
  o = ApplyDisplayMode(display, target, screen);
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(display.changes, 0);

  NullDisplayModeService null;
  o = ApplyDisplayMode(null, target, screen);
  EXPECT_FALSE(o.changed);
  EXPECT_EQ(o.screen, screen);
}

// A centred window lies at (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284. A remembered -1 in
// either coordinate means centre.
TEST(InitialPosition, Rule) {
  const Size screen{1024, 768};
  const Size window{300, 200};
  const std::vector<Rect> screens{{0, 0, 1024, 768}};
  struct Case {
    bool remember;
    int x, y;
    PositionKind kind;
    int expectX, expectY;
  } cases[] = {
      {true, -1, 5, PositionKind::CentreNow, 362, 284},
      {true, 5, -1, PositionKind::CentreNow, 362, 284},
      {true, 0, 0, PositionKind::WhenShown, 0, 0},  // applied after the window is shown
      {true, 40, 60, PositionKind::MoveNow, 40, 60},
      {true, 0, 60, PositionKind::MoveNow, 0, 60},
      {true, 5000, 60, PositionKind::CentreNow, 362, 284},  // on a screen that is gone
      {true, -200, 0, PositionKind::CentreNow, 362, 284},
      {true, 1000, 700, PositionKind::MoveNow, 1000, 700},  // partly on the screen
      {false, 40, 60, PositionKind::MoveNow, 362, 284},
  };
  for (const Case& c : cases) {
    // In these rows the top left corner decides: at (1000, 700) it is on the screen and the window
    // stays, but at x = -200 the window is centred although its right part would reach x = 100.
    const InitialPosition p = ChooseInitialPosition(c.remember, c.x, c.y, screen, window, screens);
    EXPECT_EQ(p.kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(p.x, c.expectX) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.expectY) << c.x << "," << c.y;
  }
  // Centring halves toward zero, also for a window larger than the screen; a centre of
  // (0, 0) waits for the window to be shown.
  InitialPosition p = ChooseInitialPosition(false, 0, 0, screen, {1025, 769}, screens);
  // (1024 - 1025) / 2 and (768 - 769) / 2 both give 0; rounding down would give -1.
  EXPECT_EQ(p.kind, PositionKind::WhenShown);
  p = ChooseInitialPosition(false, 0, 0, screen, {1027, 771}, screens);
  EXPECT_EQ(p.kind, PositionKind::MoveNow);
  // -3 / 2 gives -1 in both directions. Here -1 is a computed place, not the remembered value that
  // asks for centring.
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -1);
}

}  // namespace
}  // namespace kov
