// A program for the launcher tests to start. What it does comes from its environment, so
// that its arguments are exactly what the launcher passed:
//   KOV_PROBE_RECORD  file to write: "cwd=<folder>", then one "arg=<word>" line per
//                     argument, then "marker=<KOV_PROBE_MARKER>"; written whole, then
//                     renamed into place, so a reader never sees half of it
//   KOV_PROBE_WINDOW  "1": map a top-level X11 window (with _NET_WM_PID) first, at the
//                     bottom of the stack, so that only a raise brings it up
//   KOV_PROBE_SLEEP_MS   how long to stay before ending
//   KOV_PROBE_SIGNAL  a signal to end by
//   KOV_PROBE_EXIT    the exit code (default 0)
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void Record(int argc, char** argv) {
  const std::string file = Env("KOV_PROBE_RECORD");
  if (file.empty()) return;
  const std::string temp = file + ".part" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary);
    out << "cwd=" << std::filesystem::current_path().string() << "\n";
    for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    out << "marker=" << Env("KOV_PROBE_MARKER") << "\n";
  }
  std::rename(temp.c_str(), file.c_str());
}

xcb_connection_t* MapWindow() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return c;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t values[] = {screen->white_pixel};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 200, 150, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  const char name[] = "_NET_WM_PID";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (atom) {
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    free(atom);
  }
  const uint32_t below = XCB_STACK_MODE_BELOW;
  xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &below);
  xcb_map_window(c, w);
  xcb_flush(c);
  // Mapped once the server has answered a round trip.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  xcb_connection_t* x = std::strcmp(Env("KOV_PROBE_WINDOW"), "1") == 0 ? MapWindow() : nullptr;
  Record(argc, argv);
  if (const int ms = std::atoi(Env("KOV_PROBE_SLEEP_MS")); ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  if (const int s = std::atoi(Env("KOV_PROBE_SIGNAL")); s > 0) {
    signal(s, SIG_DFL);
    raise(s);
  }
  if (x) xcb_disconnect(x);
  return std::atoi(Env("KOV_PROBE_EXIT"));
}
