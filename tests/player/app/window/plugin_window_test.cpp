// Plug-in objects in the real player on an X server. Built twice: as the probe (the
// program copied into a scratch folder whose "Plugins" folder holds the test plug-in;
// clicks through XTest with xdotool; screen grabs), and, with KOV_PLUGIN_WINDOW_PROBE
// set, as the test that runs the probe on an Xvfb server of its own.
#include <gtest/gtest.h>

#ifdef KOV_PLUGIN_WINDOW_PROBE
#include "tests/support/own_xvfb.h"

namespace {

TEST(PluginWindow, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_PLUGIN_WINDOW_PROBE, {}, {}, 120000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

#else
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <string>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/support/qt/child_player_environment.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kHotspotKind = 4;
constexpr int32_t kPluginKind = 21;
constexpr int32_t kPluginSet = 76;
constexpr const char* kGuid = "{6C1F2A3B-8D4E-4B5A-9E7F-1A2B3C4D5E6F}";
constexpr const char* kTitle = "Plug-ins";
constexpr QRgb kPage = 0xC0C0C0;
constexpr QRgb kBlue = 0x0000FF;  // the plug-in's colour before any SetData
constexpr QRgb kRed = 0xFF0000;
// Hang guards only: every wait polls and ends as soon as the result shows.
constexpr int kWindowWaitMs = 20000;
constexpr int kScreenWaitMs = 15000;

std::vector<uint8_t> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  file.close();
  return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

ObjectRecordSpec Box(int32_t kind, std::string name, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
  ObjectRecordSpec o = NamedObject(kind, std::move(name), left, top);
  o.right = left + width;
  o.bottom = top + height;
  return o;
}

// The plug-in object, one whose library is absent, and a button whose click script sets
// the plug-in's colour to red.
WindowSettingsSpec PluginProject() {
  WindowSettingsSpec s = TwoPageProject(kTitle);
  s.clientWidth = 400;
  s.clientHeight = 240;
  s.document.pages[0].color = 0xC0C0C0;
  auto& objects = s.document.pages[0].objects;
  ObjectRecordSpec plug = Box(kPluginKind, "Plug", 20, 20, 100, 60);
  plug.text = "Effects\\Colour.dll";
  plug.reactsToMouse = 1;
  plug.arguments = {"one", "two", "", "", ""};
  objects.push_back(plug);
  ObjectRecordSpec gone = Box(kPluginKind, "Gone", 140, 20, 240, 60);
  gone.text = "Absent.dll";
  objects.push_back(gone);
  ObjectRecordSpec button = Box(kHotspotKind, "MakeRed", 20, 150, 80, 40);
  button.reactsToMouse = 1;
  ScriptSpec script;
  ScriptCommandSpec set;
  set.id = kPluginSet;
  set.target = "Plug";
  set.argument = "16711680";  // 0xFF0000: red as the plug-in's pixels hold it
  script.commands.push_back(set);
  button.scripts[1] = ScriptBytes(script);
  objects.push_back(button);
  return s;
}

class PluginOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_runtime.isValid());
    ASSERT_TRUE(m_config.isValid());
  }
  void TearDown() override {
    if (m_player.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
    if (!m_player.waitForFinished(5000)) m_player.kill();
  }

  void Start(const std::vector<uint8_t>& project) {
    StandaloneTrailerFields fields;
    fields.mutexName = kGuid;
    const QString program = m_dir.filePath("kovplayer");
    ASSERT_TRUE(WriteBytes(program, AppendStandaloneProject(ReadBytes(KOV_BARE_PLAYER), project, fields)));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Plugins"));
    ASSERT_TRUE(QFile::copy(KOV_OBJECT_PLUGIN, m_dir.filePath("Plugins/colour.so")));
    QProcessEnvironment env = test::ChildPlayerEnvironment(m_runtime.path(), m_config.path());
    env.insert("HOME", m_config.path());
    env.insert("KOV_PLUGIN_LOG", Log());
    env.insert("KOV_PLUGIN_MOUSE", "1");
    m_player.setProcessEnvironment(env);
    m_player.setProcessChannelMode(QProcess::MergedChannels);
    m_player.start(program, {});
    ASSERT_TRUE(m_player.waitForStarted());
  }

  QString Log() const { return m_config.filePath("calls.log"); }
  QByteArray Calls() const {
    QFile file(Log());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString WaitForWindow(const QString& title) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWindowWaitMs) {
      QProcess tool;
      tool.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
      if (tool.waitForFinished(5000) && tool.exitCode() == 0) {
        const QByteArray id = tool.readAllStandardOutput().trimmed().split('\n').front();
        if (!id.isEmpty()) return QString::fromLatin1(id);
      }
      if (m_player.waitForFinished(100)) return {};
    }
    return {};
  }

  QImage Grab() const { return QGuiApplication::primaryScreen()->grabWindow(m_window.toULong()).toImage(); }

  bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kScreenWaitMs) {
      if (done()) return true;
      QThread::msleep(50);
    }
    return false;
  }

  // Moves and clicks in one call.
  bool Click(int x, int y) {
    return QProcess::execute("xdotool", {"mousemove", "--window", m_window, QString::number(x),
                                         QString::number(y), "click", "1"}) == 0;
  }

  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  QProcess m_player;
  QString m_window;
};

QRgb At(const QImage& grab, int x, int y) {
  return x < grab.width() && y < grab.height() ? grab.pixel(x, y) & 0xFFFFFF : 0x123456;
}

// Whether the rectangle holds text drawn in black on the page.
bool HoldsBlackText(const QImage& grab, QRect r) {
  int black = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) black += At(grab, x, y) == 0x000000;
  return black > 20;
}

TEST_F(PluginOnScreen, DrawnByItsLibraryDrivenByScriptsAndTheMouse) {
  if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
  Start(ProjectStreamBytes(30, PluginProject()));
  m_window = WaitForWindow(kTitle);
  ASSERT_FALSE(m_window.isEmpty()) << m_player.readAll().toStdString();
  ASSERT_TRUE(WaitFor([&] { return At(Grab(), 5, 5) == kPage; })) << "the page never showed";

  // The plug-in draws its object; the object without a library says so.
  EXPECT_TRUE(WaitFor([&] { return At(Grab(), 70, 50) == kBlue; }))
      << "the plug-in's colour is not shown: " << Calls().toStdString();
  const QImage first = Grab();
  EXPECT_EQ(At(first, 19, 50), kPage);  // nothing outside its object
  EXPECT_EQ(At(first, 120, 50), kPage);
  EXPECT_TRUE(HoldsBlackText(first, QRect(140, 20, 240, 60))) << "no \"Can't find\" text";
  const QByteArray setUp = Calls();
  EXPECT_TRUE(setUp.contains("SetIntString one\nSetString two\n")) << setUp.toStdString();
  EXPECT_TRUE(setUp.contains("SetBounds 100 60 20 20 0 0\n")) << setUp.toStdString();

  // A click script's PluginSet changes the colour.
  ASSERT_TRUE(Click(60, 170));
  EXPECT_TRUE(WaitFor([&] { return At(Grab(), 70, 50) == kRed; })) << Calls().toStdString();

  // A click on the plug-in object reaches it, relative to its corner.
  ASSERT_TRUE(Click(30, 25));
  EXPECT_TRUE(WaitFor([&] {
    return Calls().contains("MouseDown 10 5\n") && Calls().contains("MouseUp 10 5\n");
  })) << Calls().toStdString();

  EXPECT_EQ(m_player.state(), QProcess::Running) << m_player.readAll().toStdString();
}

}  // namespace
}  // namespace kov
#endif
