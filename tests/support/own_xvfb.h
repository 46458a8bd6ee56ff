// Runs a program on an X server of its own: an Xvfb started here on a free display (so
// parallel tests do not collide) and stopped when the program ends. Header-only, for the
// window tests that link Qt.
#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace kov::test {

struct OwnXvfbRun {
  bool serverMissing = false;  // Xvfb is not installed: nothing ran
  bool started = false;        // the server gave a display and the program ran
  bool finished = false;
  int exitCode = -1;
  bool normalExit = false;
  std::string output;  // the program's standard output and error, merged
};

inline OwnXvfbRun RunOnOwnXvfb(const QString& program, const QStringList& arguments = {},
                               const QProcessEnvironment& extra = {}, int timeoutMs = 120000,
                               const QString& screen = "1024x768x24") {
  OwnXvfbRun run;
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) {
    run.serverMissing = true;
    return run;
  }
  QProcess server;
  server.start(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
  if (!server.waitForStarted()) return run;
  QByteArray display;
  while (!display.contains('\n') && server.waitForReadyRead(10000)) display += server.readAllStandardOutput();
  display = display.trimmed();
  if (display.isEmpty()) {
    server.kill();
    server.waitForFinished(5000);
    return run;
  }
  run.started = true;

  QTemporaryDir runtime;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", ":" + QString::fromLatin1(display));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  // The programs run here grab and click; without OpenGL they load no driver, which a
  // sanitizer build would see leak once it is unloaded at exit. (A player that needs
  // OpenGL, for the web engine, takes the variable out of its own environment.)
  env.insert("QT_XCB_GL_INTEGRATION", "none");
  for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(program, arguments);
  run.finished = child.waitForFinished(timeoutMs);
  run.output = child.readAll().toStdString();
  if (!run.finished) child.kill();
  run.exitCode = child.exitCode();
  run.normalExit = child.exitStatus() == QProcess::NormalExit;
  server.terminate();
  server.waitForFinished(5000);
  return run;
}

}  // namespace kov::test
