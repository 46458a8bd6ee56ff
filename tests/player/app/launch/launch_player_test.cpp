// The whole player on an X server of its own: a project whose enter script runs the probe
// with WAIT shows the probe's exit code in its "CBK_ReturnVal" text object. The screen is
// compared with the same page written with that text already in place.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "writers/document_record_writer.h"
#include "writers/script_writer.h"
#include "tests/support/qt/child_player_environment.h"

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;
constexpr int32_t kRunCommand = 6;
constexpr uint32_t kPageColour = 0xFFFFFF;
constexpr int kHangGuardMs = 20000;

// A one-page project holding the text object "CBK_ReturnVal" with `text`; `enterScript`
// runs when the page is entered.
std::vector<uint8_t> Project(const std::string& title, const std::string& text,
                             const std::vector<ScriptCommandSpec>& enterScript = {}) {
  WindowSettingsSpec s;
  s.title = title;
  s.clientWidth = 320;
  s.clientHeight = 200;
  PageRecordSpec page = NamedPage("Start");
  page.color = kPageColour;
  ObjectRecordSpec shown;
  shown.kind = kTextKind;
  shown.name = "CBK_ReturnVal";
  shown.left = 40;
  shown.top = 40;
  shown.right = 200;
  shown.bottom = 80;
  shown.text = text;
  shown.colors = {0x000000, 0x000000, 0x000000};
  shown.fontNumbers = {40, 0, 0, 0, 700};
  page.objects.push_back(shown);
  ScriptSpec script;
  script.commands = enterScript;
  page.enterScript = ScriptBytes(script);
  s.document.pages = {page};
  return ProjectStreamBytes(30, s);
}

// An X server started for this test on a free display, stopped at the end.
class OwnServer {
 public:
  static bool Installed() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }
  bool Start() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    m_server.start(xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    if (!m_server.waitForStarted()) return false;
    QByteArray display;
    while (!display.contains('\n') && m_server.waitForReadyRead(10000))
      display += m_server.readAllStandardOutput();
    m_display = ":" + QString::fromLatin1(display.trimmed());
    if (display.trimmed().isEmpty()) return false;
    m_c = xcb_connect(m_display.toLatin1().constData(), nullptr);
    return !xcb_connection_has_error(m_c);
  }
  ~OwnServer() {
    if (m_c) xcb_disconnect(m_c);
    m_server.terminate();
    m_server.waitForFinished(5000);
  }
  const QString& Display() const { return m_display; }

  // The top-level window with that title, or 0.
  xcb_window_t FindWindowTitled(const std::string& title) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, root), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      xcb_get_property_reply_t* p = xcb_get_property_reply(
          m_c, xcb_get_property(m_c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
          nullptr);
      if (!p) continue;
      const std::string value(static_cast<const char*>(xcb_get_property_value(p)),
                              static_cast<size_t>(xcb_get_property_value_length(p)));
      free(p);
      if (value == title) found = children[i];
    }
    free(tree);
    return found;
  }

  // The window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
  std::vector<uint32_t> Grab(xcb_window_t window, int width, int height) {
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(m_c,
                            xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
                            nullptr);
    std::vector<uint32_t> pixels;
    if (image && xcb_get_image_data_length(image) == width * height * 4) {
      pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      std::memcpy(pixels.data(), xcb_get_image_data(image), pixels.size() * 4);
      for (uint32_t& p : pixels) p &= 0xFFFFFF;
    }
    free(image);
    return pixels;
  }

 private:
  QProcess m_server;
  QString m_display;
  xcb_connection_t* m_c = nullptr;
};

class PlayerLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OwnServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(m_server.Start()) << "Xvfb gave no display";
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_runtime.isValid());
  }

  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // Starts the player on the project `bytes`, with `extra` in its environment.
  void Play(QProcess& player, const std::vector<uint8_t>& bytes, const QString& file,
            const QProcessEnvironment& extra = {}) {
    QFile out(Path(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    out.close();
    QProcessEnvironment env = test::ChildPlayerEnvironment(m_runtime.path(), m_dir.path());
    env.insert("DISPLAY", m_server.Display());
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(KOV_PLAYER, {Path(file)});
    ASSERT_TRUE(player.waitForStarted());
  }

  // Polls the window of that title until `done` holds for its pixels; returns the last
  // grab (empty when the window never came or the player ended).
  std::vector<uint32_t> GrabWhen(QProcess& player, const std::string& title,
                                 const std::function<bool(const std::vector<uint32_t>&)>& done) {
    QElapsedTimer clock;
    clock.start();
    std::vector<uint32_t> last;
    while (clock.elapsed() < kHangGuardMs) {
      if (player.waitForFinished(100)) return {};
      const xcb_window_t window = m_server.FindWindowTitled(title);
      if (!window) continue;
      last = m_server.Grab(window, 320, 200);
      if (!last.empty() && done(last)) return last;
    }
    return last;
  }

  static void Stop(QProcess& player) {
    if (player.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
    if (!player.waitForFinished(10000)) {
      player.kill();
      player.waitForFinished();
    }
  }

  // The page as the player shows it with `text` in the object from the start.
  std::vector<uint32_t> Reference(const std::string& text) {
    QProcess player;
    const std::string title = "Reference " + text;
    Play(player, Project(title, text), "reference.kov");
    // A window not painted yet shows the server's black; once painted, the page's white
    // holds the text.
    const std::vector<uint32_t> grab = GrabWhen(player, title, [](const std::vector<uint32_t>& pixels) {
      size_t page = 0;
      for (const uint32_t p : pixels) page += p == kPageColour;
      return page > pixels.size() / 2 && page < pixels.size();
    });
    Stop(player);
    return grab;
  }

  OwnServer m_server;
  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
};

TEST_F(PlayerLaunch, RunWithWaitShowsTheExitCodeAndPassesTheArguments) {
  const std::vector<uint32_t> three = Reference("3");
  const std::vector<uint32_t> before = Reference("none");
  ASSERT_FALSE(three.empty()) << "the reference page never showed";
  ASSERT_FALSE(before.empty()) << "the reference page never showed";
  ASSERT_FALSE(three == before) << "the text does not show on the page";

  ScriptCommandSpec run;
  run.id = kRunCommand;
  run.target = KOV_LAUNCH_PROBE;
  run.argument = "WAIT one \"two words\" three";
  const QString record = Path("probe.txt");
  QProcessEnvironment probe;
  probe.insert("KOV_PROBE_RECORD", record);
  probe.insert("KOV_PROBE_EXIT", "3");
  probe.insert("KOV_PROBE_SLEEP_MS", "300");
  probe.insert("KOV_PROBE_MARKER", "from the player");
  QProcess player;
  Play(player, Project("Launcher", "none", {run}), "launcher.kov", probe);
  const std::vector<uint32_t> shown =
      GrabWhen(player, "Launcher", [&](const std::vector<uint32_t>& pixels) { return pixels == three; });
  const bool running = player.state() == QProcess::Running;
  Stop(player);
  const std::string output = player.readAll().toStdString();
  ASSERT_TRUE(running) << "the player ended: " << output;
  // A terminate signal closes the player normally.
  EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(player.exitCode(), 0) << output;
  EXPECT_TRUE(shown == three) << "\"CBK_ReturnVal\" does not show 3; it is "
                              << (shown == before ? "unchanged" : "something else") << "\n"
                              << output;

  QFile file(record);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the probe never ran";
  const std::string expected = "cwd=" + QFileInfo(KOV_LAUNCH_PROBE).canonicalPath().toStdString() +
                               "\narg=one\narg=two words\narg=three\nmarker=from the player\n";
  EXPECT_EQ(file.readAll().toStdString(), expected);
}

}  // namespace
}  // namespace kov
