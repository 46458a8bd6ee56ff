// Runs a probe of the real player on an X server of its own; the suite is named after
// the probe.
#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"

namespace {

TEST(KOV_ON_SCREEN_SUITE, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_ON_SCREEN_PROBE, {}, {}, 240000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
