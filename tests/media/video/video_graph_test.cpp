// Runs the real-graph probe on an X server of its own.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "tests/support/own_xvfb.h"

TEST(VideoGraph, RealClipsOnAnXServer) {
  QProcessEnvironment env;
  env.insert("QT_MEDIA_BACKEND", "gstreamer");
  // Under the sanitizers: GStreamer's plug-ins, PulseAudio and the GL context keep buffers
  // until the process ends, in libraries unloaded before the leak report can name them.
  // Leaks of the window itself are checked by the unit tests with the fake graph; memory
  // errors are still caught here.
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  const auto run = kov::test::RunOnOwnXvfb(KOV_VIDEO_GRAPH_PROBE, {}, env, 120000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}
