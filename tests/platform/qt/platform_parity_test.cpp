// The same drawing gives the same pixels under the offscreen plugin and under an X server
// (Xvfb): fonts, hinting and rasterising must not depend on the platform plugin.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs the drawing program in a process of its own, since Qt picks its platform plugin once, when
// the application starts. The variable is inherited, so it also reaches a program started through
// a wrapper. A failure returns an empty array, which the size checks of the caller catch.
QByteArray RunDump(const QString& program, const QStringList& arguments, const QString& platform,
                   const QString& output) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", platform);
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " on " << platform.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  QFile file(output);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

TEST(PlatformParity, SameDrawingSamePixelsOffscreenAndUnderXvfb) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString dump = QString::fromUtf8(KOV_SCENE_DUMP);
  const QString offscreenFile = dir.filePath("offscreen.raw");
  const QByteArray offscreen = RunDump(dump, {offscreenFile}, "offscreen", offscreenFile);
  // One run of 320 × 200 pixels at 4 bytes each is 256000 bytes. This is checked before looking
  // for Xvfb, so the offscreen half is tested even where the comparison is skipped.
  ASSERT_EQ(offscreen.size(), 320 * 200 * 4);

  const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
  if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty()) {
    GTEST_SKIP() << "Xvfb is not installed";
  }
  const QString xcbFile = dir.filePath("xcb.raw");
  // "-a" lets xvfb-run find a free display number, so servers already running do not get in the
  // way.
  const QByteArray xcb =
      RunDump(xvfbRun, {"-a", "-s", "-screen 0 1024x768x24", dump, xcbFile}, "xcb", xcbFile);
  ASSERT_EQ(xcb.size(), offscreen.size());
  int differing = 0;
  // Steps by whole pixels, so one pixel that differs in several bytes counts once.
  for (qsizetype i = 0; i < offscreen.size(); i += 4) differing += offscreen.mid(i, 4) != xcb.mid(i, 4);
  EXPECT_EQ(differing, 0) << "pixels differ between the offscreen and the xcb plugin";
}

}  // namespace
