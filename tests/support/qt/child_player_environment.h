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
  if (file.open(QIODevice::WriteOnly)) file.write("leak:libdbus-1.so\n");
  file.close();
  env.insert("LSAN_OPTIONS", "suppressions=" + suppressions);
  return env;
}

}  // namespace kov::test
