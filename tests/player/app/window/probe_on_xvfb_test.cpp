// Runs a window probe (KOV_PROBE) on an X server of its own.
#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"

namespace {

TEST(KOV_PROBE_SUITE, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_PROBE, {}, {}, 240000, KOV_PROBE_SCREEN);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
