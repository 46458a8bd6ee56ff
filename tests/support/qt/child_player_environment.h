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
  // The D-Bus connection keeps a buffer until the process ends; Mesa's GLX keeps one from
  // the GL context that the web engine makes when the application starts.
  if (file.open(QIODevice::WriteOnly)) file.write("leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:__pthread_once_slow\n");
  file.close();
  env.insert("LSAN_OPTIONS", "suppressions=" + suppressions);
  // Mesa's frames are found only by the full unwinder (its driver is unloaded by then).
  const QString asan = env.value("ASAN_OPTIONS");
  env.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "fast_unwind_on_malloc=0");
  return env;
}

}  // namespace kov::test
