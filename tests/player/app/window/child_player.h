// The stand-alone player as a child process on the probe's X server: a copy of the bare
// player with a generated project appended, started with folders of its own, its window
// found by title, its pixels polled from screen grabs, real mouse events through XTest
// (xdotool). Shared by the window probes; every wait is a hang guard that ends as soon as
// the screen shows what it waits for.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/qt/child_player_environment.h"
#include "writers/kov_writer.h"

namespace kov::test {

inline std::vector<uint8_t> ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

inline bool WriteFileBytes(const QString& path, const std::vector<uint8_t>& bytes, bool executable = false) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const bool written = file.write(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  return written;
}

// Whether the areas of `size` at `a` and `b` show the same pixels, not all of one colour.
inline bool SameMarks(const QImage& grab, QPoint a, QPoint b, QSize size) {
  if (!grab.rect().contains(QRect(a, size)) || !grab.rect().contains(QRect(b, size))) return false;
  bool marked = false;
  const QRgb first = grab.pixel(a);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb p = grab.pixel(a + QPoint(x, y));
      if (p != grab.pixel(b + QPoint(x, y))) return false;
      marked = marked || p != first;
    }
  }
  return marked;
}

// Real X events through XTest, as a user's mouse sends them.
inline bool XdoTool(const QStringList& arguments) {
  return QProcess::execute("xdotool", arguments) == 0;
}

inline bool HaveXdoTool() {
  QProcess tool;
  tool.start("xdotool", {"version"});
  return tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The window's top-left corner on the screen.
inline QPoint WindowPosition(xcb_window_t window) {
  QProcess tool;
  tool.start("xdotool", {"getwindowgeometry", "--shell", QString::number(window)});
  if (!tool.waitForFinished(5000)) return {-1, -1};
  QPoint at(-1, -1);
  for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
    if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
    if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
  }
  return at;
}

// A client of the X server of our own, as a window manager or a user's tools would be.
class XClient {
 public:
  XClient() : m_c(xcb_connect(nullptr, nullptr)) {}
  ~XClient() { xcb_disconnect(m_c); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // The top-level windows, bottom first.
  std::vector<xcb_window_t> TopLevelWindows() {
    std::vector<xcb_window_t> windows;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, Root()), nullptr);
    if (!tree) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    windows.assign(children, children + xcb_query_tree_children_length(tree));
    free(tree);
    return windows;
  }

  // The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
  std::string Title(xcb_window_t window) {
    for (const xcb_atom_t name : {Atom("_NET_WM_NAME"), static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
      xcb_get_property_reply_t* p = xcb_get_property_reply(
          m_c, xcb_get_property(m_c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
      if (!p) continue;
      std::string value(static_cast<const char*>(xcb_get_property_value(p)),
                        static_cast<size_t>(xcb_get_property_value_length(p)));
      free(p);
      if (!value.empty()) return value;
    }
    return {};
  }

  // The top-level window with that title, or 0.
  xcb_window_t FindWindowTitled(const std::string& title) {
    for (const xcb_window_t w : TopLevelWindows())
      if (Title(w) == title) return w;
    return 0;
  }

  bool IsViewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return viewable;
  }

  // The window's outer rectangle on the screen (its border included).
  QRect Geometry(xcb_window_t window) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
    if (!g) return {};
    QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    free(g);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, Root(), 0, 0), nullptr);
    if (t) {
      r.moveTopLeft(QPoint(t->dst_x, t->dst_y));
      free(t);
    }
    return r;
  }

  // The window that holds the keyboard focus.
  xcb_window_t FocusWindow() {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
    const xcb_window_t w = f ? f->focus : 0;
    free(f);
    return w;
  }

  // Gives the window the keyboard focus, as a window manager does when it activates one.
  void SetFocus(xcb_window_t window) {
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_c);
  }

  // A key press as the keyboard would send it (keycode 9 is Esc in the server's keymap).
  void SendKey(xcb_window_t window, uint8_t keycode) {
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
      xcb_key_press_event_t event = {};
      event.response_type = type;
      event.detail = keycode;
      event.time = XCB_CURRENT_TIME;
      event.root = Root();
      event.event = window;
      event.same_screen = 1;
      xcb_send_event(m_c, 1, window,
                     type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                     reinterpret_cast<const char*>(&event));
    }
    xcb_flush(m_c);
  }

  // What the window manager sends when the close box is clicked.
  void SendDeleteWindow(xcb_window_t window) {
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_c);
  }

 private:
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(r);
    return atom;
  }

  xcb_connection_t* m_c;
};

// The stand-alone player as a child process, with folders of its own for the runtime
// files and the settings.
class ChildPlayerTest : public ::testing::Test {
 protected:
  static constexpr int kHangGuardMs = 15000;

  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  void TearDown() override {
    if (m_player.state() != QProcess::NotRunning) Terminate();
  }

  QString Path(const QString& name) const { return m_dir.filePath(name); }

  // A stand-alone copy of the bare player in the test folder, `project` appended.
  QString MakeStandalone(const QString& name, const std::vector<uint8_t>& project,
                         const std::string& flag = {},
                         const std::string& instanceGuid = "{5E1F0C2A-7B3D-4E9F-8A6B-1C2D3E4F5A6B}") {
    StandaloneTrailerFields fields;
    fields.flag = flag;
    fields.mutexName = instanceGuid;
    const QString path = Path(name);
    EXPECT_TRUE(
        WriteFileBytes(path, AppendStandaloneProject(ReadFileBytes(KOV_BARE_PLAYER), project, fields), true));
    return path;
  }

  // Starts `program`; `extra` is added to the child's environment.
  void Start(const QString& program, const QStringList& arguments = {},
             const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = ChildPlayerEnvironment(m_runtime.path(), m_config.path());
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    m_player.setProcessEnvironment(env);
    m_player.setProcessChannelMode(QProcess::MergedChannels);
    m_player.start(program, arguments);
    ASSERT_TRUE(m_player.waitForStarted());
  }
  // Waits for the window of that title (and, with `viewable`, for it to be mapped); 0
  // when it never came.
  xcb_window_t WaitForWindow(XClient& x, const std::string& title, int guardMs = kHangGuardMs,
                             bool viewable = false) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < guardMs) {
      const xcb_window_t w = x.FindWindowTitled(title);
      if (w && (!viewable || x.IsViewable(w))) return w;
      if (m_player.waitForFinished(100)) return 0;
    }
    return 0;
  }
  // Polls `done` (a file, a log) until it holds or the guard passes.
  static bool WaitFor(const std::function<bool()>& done, int guardMs = kHangGuardMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < guardMs) {
      if (done()) return true;
      QThread::msleep(50);
    }
    return false;
  }
  // The settings folder as the child's home too, for what it keeps there.
  QProcessEnvironment HomeInConfig() const {
    QProcessEnvironment env;
    env.insert("HOME", m_config.path());
    return env;
  }
  static QImage Grab(xcb_window_t window) {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
        QImage::Format_RGB32);
  }
  // Polls grabs of the window until `done` says so, the player ends or the guard passes.
  bool WaitForGrab(xcb_window_t window, const std::function<bool(const QImage&)>& done,
                   int guardMs = kHangGuardMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < guardMs) {
      if (done(Grab(window))) return true;
      if (m_player.waitForFinished(30)) return false;
    }
    return false;
  }
  // Polls the window's pixel at `at` until `done` says so, the player ends or the guard
  // passes.
  bool WaitForPixel(xcb_window_t window, QPoint at, const std::function<bool(QRgb)>& done,
                    int guardMs = kHangGuardMs) {
    return WaitForGrab(
        window,
        [&](const QImage& grab) { return grab.rect().contains(at) && done(grab.pixel(at) & 0xFFFFFF); },
        guardMs);
  }
  void Terminate() {
    ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
    if (!m_player.waitForFinished(5000)) m_player.kill();
  }
  // Ends the player with the terminate signal and expects the normal close it makes.
  void ExpectNormalEnd() {
    EXPECT_EQ(m_player.state(), QProcess::Running) << m_player.readAll().toStdString();
    ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
    EXPECT_TRUE(m_player.waitForFinished(5000));
    EXPECT_EQ(m_player.exitCode(), 0) << m_player.readAll().toStdString();
    if (m_player.state() != QProcess::NotRunning) m_player.kill();
  }
  std::vector<QString> FilesUnder(const QString& folder, const QString& pattern) {
    std::vector<QString> files;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.push_back(it.next());
    return files;
  }

  QTemporaryDir m_dir;
  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  QProcess m_player;
};

}  // namespace kov::test
