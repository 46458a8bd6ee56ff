// The environment a test gives a real player it starts as a child process: runtime and
// settings folders of the test's own, the xcb platform, and a LeakSanitizer suppression
// for the D-Bus buffer the xcb platform keeps until the process ends (a sanitizer build of
// the player would report it). The suppression file is written into `configDir`.
#pragma once
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace kov::test {

inline QProcessEnvironment ChildPlayerEnvironment(const QString& runtimeDir, const QString& configDir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtimeDir);
  env.insert("XDG_CONFIG_HOME", configDir);
  env.insert("QT_QPA_PLATFORM", "xcb");
  const QString suppressions = configDir + "/lsan.supp";
  QFile file(suppressions);
  // What a library sets up once (pthread_once) is kept for the process's life; with the
  // web engine linked in, one such library is unloaded before the report, so only the
  // slow unwinder finds the pthread_once frame in its stack.
  if (file.open(QIODevice::WriteOnly)) file.write("leak:libdbus-1.so\nleak:__pthread_once_slow\n");
  file.close();
  env.insert("LSAN_OPTIONS", "fast_unwind_on_malloc=0:suppressions=" + suppressions);
  return env;
}

}  // namespace kov::test
