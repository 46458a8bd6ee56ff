// Plug-in objects in the real player on an X server of its own: the program copied into
// a scratch folder whose "Plugins" folder holds the test plug-in; clicks through XTest
// with xdotool; screen grabs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <functional>
#include <string>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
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

class PluginOnScreen : public test::ChildPlayerTest {
 protected:
  void Start(const std::vector<uint8_t>& project) {
    const QString program = MakeStandalone("kovplayer", project, {}, kGuid);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Plugins"));
    ASSERT_TRUE(QFile::copy(KOV_OBJECT_PLUGIN, m_dir.filePath("Plugins/colour.so")));
    QProcessEnvironment env = HomeInConfig();
    env.insert("KOV_PLUGIN_LOG", Log());
    env.insert("KOV_PLUGIN_MOUSE", "1");
    test::ChildPlayerTest::Start(program, {}, env);
  }

  QString Log() const { return m_config.filePath("calls.log"); }
  QByteArray Calls() const {
    QFile file(Log());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QImage Grab() const { return test::ChildPlayerTest::Grab(m_window); }
  static bool WaitFor(const std::function<bool()>& done) {
    return test::ChildPlayerTest::WaitFor(done, kScreenWaitMs);
  }

  // Moves and clicks in one call.
  bool Click(int x, int y) {
    return test::XdoTool({"mousemove", "--window", QString::number(m_window), QString::number(x),
                          QString::number(y), "click", "1"});
  }

  xcb_window_t m_window = 0;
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
  test::XClient x;
  m_window = WaitForWindow(x, kTitle, kWindowWaitMs, true);
  ASSERT_NE(m_window, 0u) << m_player.readAll().toStdString();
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
