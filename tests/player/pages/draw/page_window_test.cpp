// A generated page painted into a real window on an X server (an Xvfb of its own, started
// here on a free display) looks on the screen exactly as the off-screen rendering of the
// same page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(PageWindow, ScreenGrabEqualsTheOffscreenPage) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess server;
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.waitForStarted());
  QByteArray display;
  while (!display.contains('\n') && server.waitForReadyRead(10000)) display += server.readAllStandardOutput();
  display = display.trimmed();
  ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";

  QTemporaryDir runtime;
  QProcess grab;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", ":" + QString::fromLatin1(display));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("LSAN_OPTIONS", "suppressions=" KOV_SOURCE_DIR "/tests/player/pages/draw/xcb_leaks.supp");
  grab.setProcessEnvironment(env);
  grab.setProcessChannelMode(QProcess::MergedChannels);
  grab.start(KOV_PAGE_WINDOW_GRAB, {});
  const bool finished = grab.waitForFinished(120000);
  const std::string output = grab.readAll().toStdString();
  if (!finished) grab.kill();
  server.terminate();
  server.waitForFinished(5000);
  ASSERT_TRUE(finished) << output;
  EXPECT_EQ(grab.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(grab.exitCode(), 0) << output;
}

}  // namespace
