// Runs the widget probe on an X server of its own with a 1024 × 768 screen.
#include <gtest/gtest.h>

#include "tests/support/own_xvfb.h"

namespace {

TEST(WidgetWindow, ProbeOnXvfb) {
  QProcessEnvironment extra;
  extra.insert("LSAN_OPTIONS", "suppressions=" KOV_SOURCE_DIR "/tests/player/app/widgets/xcb_leaks.supp");
  const kov::test::OwnXvfbRun run =
      kov::test::RunOnOwnXvfb(KOV_WIDGET_PROBE, {}, extra, 120000, "1024x768x24");
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
