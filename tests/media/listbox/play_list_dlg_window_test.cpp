// Runs the playlist editor's modal-dialog probe on an X server of its own.
#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"

TEST(PlayListDlgWindow, TheRealModalDialogOnAnXServer) {
  const auto run = kov::test::RunOnOwnXvfb(KOV_PLAY_LIST_PROBE, {}, {}, 120000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}
