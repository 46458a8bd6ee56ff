// Runs the window probe on an X server of its own: an Xvfb started here (it picks a free
// display itself, so parallel tests do not collide), and stopped when the probe ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(AppWindow, ProbeOnXvfb) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess server;
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.waitForStarted());
  QByteArray display;
  while (!display.contains('\n') && server.waitForReadyRead(10000)) display += server.readAllStandardOutput();
  display = display.trimmed();
  ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";

  QTemporaryDir runtime;
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", ":" + QString::fromLatin1(display));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  probe.setProcessEnvironment(env);
  probe.setProcessChannelMode(QProcess::MergedChannels);
  probe.start(KOV_WINDOW_PROBE, {});
  const bool finished = probe.waitForFinished(240000);
  const std::string output = probe.readAll().toStdString();
  if (!finished) probe.kill();
  server.terminate();
  server.waitForFinished(5000);
  ASSERT_TRUE(finished) << output;
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(probe.exitCode(), 0) << output;
}

}  // namespace
