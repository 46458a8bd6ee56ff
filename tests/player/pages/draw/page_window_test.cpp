// A generated page painted into a real window on an X server (Xvfb, started here) looks on
// the screen exactly as the off-screen rendering of the same page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

TEST(PageWindow, ScreenGrabEqualsTheOffscreenPage) {
  const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
  if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
    GTEST_SKIP() << "Xvfb is not installed";
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  process.setProcessEnvironment(env);
  process.start(xvfbRun, {"-a", "-s", "-screen 0 1024x768x24", QString::fromUtf8(KOV_PAGE_WINDOW_GRAB)});
  ASSERT_TRUE(process.waitForFinished(120000)) << "the window grab did not finish";
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

}  // namespace
