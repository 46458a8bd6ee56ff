// Runs the window probe on an X server of its own, large enough for the demo's windows.
#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"

namespace {

TEST(AppWindow, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_WINDOW_PROBE, {}, {}, 240000, "1280x1024x24");
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
