// Raising a launched program's window, on the X server app_launch_window_tests starts
// (no window manager: the stacking order is the root's list of children).
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "tests/player/app/launch/launch_fixture.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook by name and ignores leaks whose allocation stack passes through
  // a matching module.
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

xcb_connection_t* Connection() {
  // The interface is null when Qt runs on a platform other than X11. Qt owns the connection, so
  // callers must not disconnect it.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Bottom-first stacking position of `w` among the root's children; -1 when absent.
int StackIndex(xcb_connection_t* c, xcb_window_t w) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  int index = -1;
  if (tree) {
    // Points into the reply's own memory, so it is valid only until the reply is freed. With
    // children {player, probe} the player gets 0 and the probe 1.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (children[i] == w) index = i;
    }
    free(tree);
  }
  return index;
}

// The probe's window: the root child whose _NET_WM_PID names a process other than ours.
xcb_window_t ProbeWindow(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
  xcb_window_t found = XCB_NONE;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (atom && tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_property_reply_t* p = xcb_get_property_reply(
          c, xcb_get_property(c, 0, children[i], atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      // One 32-bit unit was asked for, so a window that carries the property yields 4 bytes and
      // one without it yields 0 and is skipped.
      if (p && xcb_get_property_value_length(p) == 4 &&
          *static_cast<uint32_t*>(xcb_get_property_value(p)) != static_cast<uint32_t>(getpid())) {
        // The loop goes on after a match, so the topmost matching window wins.
        found = children[i];
      }
      free(p);
    }
  }
  free(tree);
  free(atom);
  return found;
}

class LaunchRaiseTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    // The stacking checks speak xcb directly and need Qt's X11 connection.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    player.resize(300, 200);
    player.show();
    // Gives the player's window up to 50 rounds to appear, so that it is on screen before the
    // probe starts.
    for (int i = 0; i < 50 && !player.windowHandle()->isExposed(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
  QWidget player;
};

TEST_F(LaunchRaiseTest, TopmostLiftsTheNewWindowAboveThePlayer) {
  setenv("KOV_PROBE_WINDOW", "1", 1);
  setenv("KOV_PROBE_SLEEP_MS", "3000", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MakeLauncher().LaunchTarget(probe, "TOPMOST(500)", kLaunchProgram), 0u);
  // Returning before the probe's 3 seconds are over leaves its window in place for the queries
  // below.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  xcb_connection_t* c = Connection();
  ASSERT_NE(c, nullptr);
  const xcb_window_t probeWindow = ProbeWindow(c);
  ASSERT_NE(probeWindow, static_cast<xcb_window_t>(XCB_NONE));
  const int playerIndex = StackIndex(c, static_cast<xcb_window_t>(player.winId()));
  // An absent player would give -1, and any probe window would then pass as being above it.
  ASSERT_GE(playerIndex, 0);
  EXPECT_GT(StackIndex(c, probeWindow), playerIndex);
}

TEST_F(LaunchRaiseTest, TopWithoutAWindowReturnsAfterTheDelay) {
  setenv("KOV_PROBE_SLEEP_MS", "4000", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MakeLauncher().LaunchTarget(probe, "TOP(300)", kLaunchProgram), 0u);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(300));
  // The lower bound shows that the delay was waited out, the upper one that the launch did not
  // wait for the probe's 4 seconds.
  EXPECT_LT(took, std::chrono::milliseconds(3000));
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace kov
