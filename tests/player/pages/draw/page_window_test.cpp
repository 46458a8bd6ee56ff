// A generated page painted into a real window on an X server of its own looks on the
// screen exactly as the off-screen rendering of the same page.
#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"

namespace {

TEST(PageWindow, ScreenGrabEqualsTheOffscreenPage) {
  QProcessEnvironment extra;
  extra.insert("LSAN_OPTIONS", "suppressions=" KOV_SOURCE_DIR "/tests/player/pages/draw/xcb_leaks.supp");
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_PAGE_WINDOW_GRAB, {}, extra);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
