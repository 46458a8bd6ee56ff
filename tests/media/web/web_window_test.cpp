// A web browser object in the stand-alone player on a real X server. Built twice: as the
// probe (the player started on a project whose start page shows an HTML page, from a
// file beside the project or from a server on 127.0.0.1; clicks through XTest with
// xdotool; the screen grabbed), and, with KOV_WEB_WINDOW_PROBE set, as the test that runs
// the probe on an Xvfb server of its own with the xcb platform.
#include <gtest/gtest.h>

#ifdef KOV_WEB_WINDOW_PROBE
#include "tests/support/own_xvfb.h"

namespace {

TEST(WebWindow, ProbeOnXvfb) {
  const kov::test::OwnXvfbRun run = kov::test::RunOnOwnXvfb(KOV_WEB_WINDOW_PROBE, {}, {}, 300000);
  if (run.serverMissing) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(run.started) << "Xvfb gave no display";
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_TRUE(run.normalExit) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

#else
#include <sys/types.h>
#include <xcb/xcb.h>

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
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qt/child_player_environment.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kWebBrowserKind = 25;
constexpr int32_t kRectangleKind = 2;
constexpr int32_t kShowCommand = 1;

// Colours as the project stores them (0x00BBGGRR) and as the screen shows them.
struct Colour {
  uint32_t record;
  QRgb screen;
};
constexpr Colour kGrey{0x808080, 0x808080};
constexpr Colour kGreen{0x00FF00, 0x00FF00};
constexpr Colour kBlue{0xFF0000, 0x0000FF};
constexpr Colour kRed{0x0000FF, 0xFF0000};
constexpr Colour kMagenta{0xFF00FF, 0xFF00FF};
constexpr Colour kYellow{0x00FFFF, 0xFFFF00};
constexpr QRgb kCyan = 0x00FFFF;  // the HTML page

// The browser object at (20, 20)-(220, 170), its strip rows 155 to 169; a rectangle over
// it; the two markers on the master layer, beside it.
constexpr QPoint kInPage{60, 60};
constexpr QPoint kOnCover{175, 120};
constexpr QPoint kOnStrip{120, 162};
constexpr QPoint kOnMarker{270, 40};
constexpr QPoint kOnMarker2{270, 85};
constexpr QPoint kOutside{10, 190};
constexpr qint64 kHangGuardMs = 60000;

std::vector<uint8_t> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

ObjectRecordSpec Box(int32_t kind, std::string name, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     Colour colour) {
  ObjectRecordSpec o = NamedObject(kind, std::move(name), left, top);
  o.right = right;
  o.bottom = bottom;
  o.colors = {colour.record, colour.record, colour.record};
  return o;
}

std::vector<uint8_t> ShowScript(const std::string& target) {
  ScriptSpec script;
  ScriptCommandSpec show;
  show.id = kShowCommand;
  show.target = target;
  script.commands.push_back(show);
  return ScriptBytes(script);
}

// Page "Start" shows `url` in a browser object with its status strip; page "Second" is
// green. "Shower" (a hidden rectangle) shows "Marker2" when clicked.
WindowSettingsSpec BrowserProject(const std::string& title, const std::string& url) {
  WindowSettingsSpec project = TwoPageProject(title);
  project.caption = 0;
  project.document.pages[0].color = kGrey.record;
  project.document.pages[1].color = kGreen.record;
  ObjectRecordSpec browser = Box(kWebBrowserKind, "Web", 20, 20, 220, 170, kGrey);
  browser.text = url;
  browser.flagWords = {1, 0, 0};
  browser.colors = {0xFFFFFF, kYellow.record, kRed.record};
  ObjectRecordSpec cover = Box(kRectangleKind, "Cover", 150, 100, 200, 140, kMagenta);
  ObjectRecordSpec shower = Box(kRectangleKind, "Shower", 0, 0, 5, 5, kGrey);
  shower.hidden = 1;
  shower.scripts[1] = ShowScript("Master Layer::Marker2");
  project.document.pages[0].objects = {browser, cover, shower};
  ObjectRecordSpec marker = Box(kRectangleKind, "Marker", 240, 20, 300, 60, kBlue);
  marker.hidden = 1;
  ObjectRecordSpec marker2 = Box(kRectangleKind, "Marker2", 240, 70, 300, 100, kRed);
  marker2.hidden = 1;
  project.document.masterLayer.objects = {marker, marker2};
  return project;
}

// The page tries both kinds of script link as it loads, then asks the server for
// "/seen" (so that the test knows the links went out); a click goes to the next page.
QByteArray BrowserPage(const test::LocalHttpServer& server) {
  return "<html><body style='margin:0;background:#00ffff;height:100%' onclick=\"location = 'page:Second';\">"
         "<script>"
         "location = 'scriptcode0:Show(\"Master Layer::Marker\")';"
         "setTimeout(function() {"
         "  location = 'script:Shower';"
         "  new Image().src = '" +
         server.Url("/seen").toUtf8() +
         "';"
         "}, 100);"
         "</script></body></html>";
}

// The top-level window with that title, or 0.
xcb_window_t FindWindowTitled(xcb_connection_t* c, const std::string& title) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return 0;
  xcb_window_t found = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (!p) continue;
    const std::string value(static_cast<const char*>(xcb_get_property_value(p)),
                            static_cast<size_t>(xcb_get_property_value_length(p)));
    free(p);
    if (value == title) found = children[i];
  }
  free(tree);
  return found;
}

class WebOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_server.IsListening());
    m_server.Put("/page.html", BrowserPage(m_server));
    m_server.Put("/seen", "");
    QFile page(m_dir.filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(BrowserPage(m_server));
    page.close();
    m_x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(m_x), 0);
  }
  void TearDown() override {
    if (m_player.state() != QProcess::NotRunning) {
      ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
      if (!m_player.waitForFinished(10000)) m_player.kill();
    }
    if (HasFailure()) std::fprintf(stderr, "The player wrote:\n%s\n", Output().c_str());
    if (m_x) xcb_disconnect(m_x);
  }

  // Starts a stand-alone player holding `project`, beside the page; returns its window.
  xcb_window_t Start(const std::string& title, const WindowSettingsSpec& project) {
    StandaloneTrailerFields fields;
    fields.mutexName = "{5B3D8F21-7C4E-4A90-8D2F-3E4F5A6B7C8D}";
    const QString program = m_dir.filePath("kovplayer");
    const std::vector<uint8_t> bytes =
        AppendStandaloneProject(ReadBytes(KOV_BARE_PLAYER), ProjectStreamBytes(30, project), fields);
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    QProcessEnvironment env = test::ChildPlayerEnvironment(m_runtime.path(), m_config.path());
    env.remove("QT_XCB_GL_INTEGRATION");  // the web engine draws through OpenGL
    // A sanitizer build of the player: what Chromium does to itself is not the player's.
    env.insert("ASAN_OPTIONS", "new_delete_type_mismatch=0");
    env.insert("LSAN_OPTIONS", "suppressions=" KOV_WEBENGINE_SUPPRESSIONS);
    m_player.setProcessEnvironment(env);
    m_player.setProcessChannelMode(QProcess::MergedChannels);
    m_player.start(program, {});
    if (!m_player.waitForStarted()) return 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kHangGuardMs) {
      if (const xcb_window_t w = FindWindowTitled(m_x, title)) return w;
      if (m_player.waitForFinished(100)) return 0;
    }
    return 0;
  }

  QRgb At(const QImage& image, QPoint p) const { return image.pixel(p) & 0xFFFFFF; }
  // Grabs until `done` holds for a grab; returns the last grab.
  QImage WaitFor(xcb_window_t window, const std::function<bool(const QImage&)>& done,
                 qint64 guardMs = kHangGuardMs) {
    QElapsedTimer clock;
    clock.start();
    QImage image;
    while (clock.elapsed() < guardMs) {
      image = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
      if (image.width() >= 320 && image.height() >= 200 && done(image)) return image;
      QThread::msleep(50);
    }
    return image;
  }
  bool PageShows(const QImage& image) const {
    return At(image, kInPage) == kCyan && At(image, kOnCover) == kMagenta.screen &&
           At(image, kOnStrip) == kYellow.screen;
  }
  bool SecondPage(const QImage& image) const { return At(image, kOutside) == kGreen.screen; }

  // Clicks at `p` until a grab shows what `done` waits for: the engine drops a click that
  // comes before the page takes input, and on the next page a click does nothing.
  QImage ClickUntil(xcb_window_t window, QPoint p, const std::function<bool(const QImage&)>& done) {
    QElapsedTimer clock;
    clock.start();
    QImage image;
    while (clock.elapsed() < kHangGuardMs) {
      EXPECT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(window),
                                              QString::number(p.x()), QString::number(p.y()), "click", "1"}),
                0);
      image = WaitFor(window, done, 1000);
      if (done(image)) break;
    }
    return image;
  }

  // Everything the player wrote so far.
  std::string Output() {
    m_output += m_player.readAll().toStdString();
    return m_output;
  }

  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  test::LocalHttpServer m_server;
  QProcess m_player;
  std::string m_output;
  xcb_connection_t* m_x = nullptr;
};

TEST_F(WebOnScreen, ALocalPagesLinksRunScriptsAndSwitchPages) {
  const xcb_window_t window = Start("Local web", BrowserProject("Local web", "<SrcDir>\\page.html"));
  ASSERT_NE(window, 0u) << Output();
  QImage shot = WaitFor(window, [&](const QImage& i) { return PageShows(i); });
  // The page in the object, its status strip below, the rectangle drawn over it.
  ASSERT_TRUE(PageShows(shot)) << std::hex << At(shot, kInPage) << " " << At(shot, kOnCover) << " "
                               << At(shot, kOnStrip) << "\n"
                               << Output();
  EXPECT_EQ(At(shot, kOutside), kGrey.screen);
  shot = WaitFor(window, [&](const QImage& i) {
    return At(i, kOnMarker) == kBlue.screen && At(i, kOnMarker2) == kRed.screen;
  });
  EXPECT_EQ(At(shot, kOnMarker), kBlue.screen) << "the scriptcode0 link did not run";
  EXPECT_EQ(At(shot, kOnMarker2), kRed.screen) << "the script link did not run";
  shot = ClickUntil(window, kInPage, [&](const QImage& i) { return SecondPage(i); });
  EXPECT_TRUE(SecondPage(shot)) << "the page link did not act";
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

TEST_F(WebOnScreen, AServedPageCannotRunScriptLinksButSwitchesPages) {
  const std::string url = m_server.Url("/page.html").toStdString();
  const xcb_window_t window = Start("Served web", BrowserProject("Served web", url));
  ASSERT_NE(window, 0u) << Output();
  QImage shot = WaitFor(window, [&](const QImage& i) { return PageShows(i); });
  ASSERT_TRUE(PageShows(shot)) << std::hex << At(shot, kInPage) << " " << At(shot, kOnCover) << " "
                               << At(shot, kOnStrip) << "\n"
                               << Output();
  // The script links went out before the page asked for "/seen".
  QElapsedTimer clock;
  clock.start();
  while (m_server.Requests("/seen") == 0 && clock.elapsed() < kHangGuardMs) QThread::msleep(20);
  ASSERT_GT(m_server.Requests("/seen"), 0);
  // The links are handled in order: had a script link run, its marker would show by now.
  shot = ClickUntil(window, kInPage, [&](const QImage& i) { return SecondPage(i); });
  ASSERT_TRUE(SecondPage(shot)) << "the page link did not act";
  EXPECT_EQ(At(shot, kOnMarker), kGreen.screen);
  EXPECT_EQ(At(shot, kOnMarker2), kGreen.screen);
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

}  // namespace
}  // namespace kov

#endif  // KOV_WEB_WINDOW_PROBE
