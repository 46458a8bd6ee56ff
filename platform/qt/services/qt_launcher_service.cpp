/*
 * Starts programs, waits for them, finds running ones and brings their windows forward, using
 * POSIX processes, /proc and X11. StartProcess hands out a pid that stays a child of this process
 * until its exit status is collected, so each started pid should end in WaitForExit or
 * ReleaseProcess. The window calls borrow Qt's X connection and look windows up by the pid they
 * advertise, with separate paths for sessions with and without a window manager. OpenWithDesktop
 * leaves the choice of program to the xdg tools.
 */
#include "platform/qt/services/qt_launcher_service.h"

#include <QtGui/qguiapplication_platform.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace kov {

namespace {

using Clock = std::chrono::steady_clock;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, so bytes above 127 must be made unsigned first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A child that has ended but is not yet collected is a zombie: it still answers kill(0).
bool ProcessGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The program name stands in parentheses and may itself contain spaces or ')', so the last ')'
  // is the reliable mark. The state letter is two characters on, as in "42 (a b) Z".
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// An empty result means the child is still running. Collecting removes the child, so its exit code
// can be had only once; a second call for the same pid ends in the 0 below.
std::optional<int> CollectIfEnded(int pid) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return ExitCodeOfStatus(status);
    if (r == 0) return std::nullopt;
    if (errno != EINTR) return 0;  // not ours (any more): nothing left to wait for
  }
}

// --- X11 ---

struct X11 {
  // Owned by Qt and only borrowed here, so it must not be disconnected. It stays null when the
  // application does not run on X11.
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
};

X11 CurrentX11() {
  X11 x;
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!app || !app->connection()) return x;
  x.connection = app->connection();
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x.connection));
  if (!it.rem) return {};
  x.root = it.data->root;
  return x;
}

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  // The 0 asks the server to create the atom if it is missing, so NONE means that the request
  // failed. Every call waits for a round trip to the server.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

// The 32-bit items of a property; empty when the window lacks it.
std::vector<uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
  if (!reply) return values;
  // The length is in bytes, hence the division by 4. The request asks for at most 4096 items, and
  // anything beyond that is not read.
  if (reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return values;
}

bool HasWindowManager(const X11& x) {
  return !Property32(x.connection, x.root, Atom(x.connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
              .empty();
}

// The top-level windows, bottom first: the window manager's client list, or the root's
// children when no window manager runs.
std::vector<xcb_window_t> TopLevelWindows(const X11& x, bool withManager) {
  // The stacking list is preferred because callers search from the top; _NET_CLIENT_LIST is in
  // mapping order and serves only as a substitute.
  if (withManager) {
    std::vector<xcb_window_t> stacking =
        Property32(x.connection, x.root, Atom(x.connection, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (!stacking.empty()) return stacking;
    return Property32(x.connection, x.root, Atom(x.connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  }
  std::vector<xcb_window_t> windows;
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(x.connection, xcb_query_tree(x.connection, x.root), nullptr);
  if (!tree) return windows;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  windows.assign(children, children + xcb_query_tree_children_length(tree));
  free(tree);
  return windows;
}

bool IsViewable(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  // The reply is null when the window has vanished since it was listed; free accepts that.
  free(a);
  return viewable;
}

// The first window of `pid` with no owner window, top of the stack first.
std::optional<xcb_window_t> FindWindowOf(const X11& x, int pid, bool withManager) {
  const xcb_atom_t pidAtom = Atom(x.connection, "_NET_WM_PID");
  const xcb_atom_t transient = Atom(x.connection, "WM_TRANSIENT_FOR");
  const std::vector<xcb_window_t> windows = TopLevelWindows(x, withManager);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const std::vector<uint32_t> owner = Property32(x.connection, *it, pidAtom, XCB_ATOM_CARDINAL);
    if (owner.empty() || owner[0] != static_cast<uint32_t>(pid)) continue;
    // A window that names an owner is a dialog or helper of another one, so the search goes on to
    // the main window.
    if (!Property32(x.connection, *it, transient, XCB_ATOM_WINDOW).empty()) continue;
    // The root's children include windows that are not shown, which a manager's client list is not
    // expected to hold.
    if (!withManager && !IsViewable(x.connection, *it)) continue;
    return *it;
  }
  return std::nullopt;
}

// The message holds five 32-bit items, so data must not be longer; items left out stay zero. It
// goes to the root with the substructure masks because that is where a window manager listens.
void SendRootMessage(const X11& x, xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = w;
  event.type = type;
  size_t i = 0;
  for (uint32_t d : data) event.data.data32[i++] = d;
  xcb_send_event(x.connection, 0, x.root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

}  // namespace

int ExitCodeOfStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // This follows the shell's convention: a program ended by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

ProcessStart QtLauncherService::StartProcess(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const std::string& workingFolder) {
  std::vector<char*> argv;
  // posix_spawn takes non-const pointers but does not change the strings. They belong to the
  // caller's arguments, which outlive the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  // The program starts with no signal blocked and the usual dispositions, whatever this
  // process arranged for itself.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
    sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Without these flags the mask and the default dispositions set above would be ignored.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  // posix_spawn does not search PATH, so program must be a path. It returns the error number
  // directly instead of setting errno.
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return {-1, error};
  return {pid, 0};
}

std::optional<int> QtLauncherService::WaitForExit(int pid, int timeoutMs) {
  // A negative timeout waits without limit, 0 only looks once, and a positive one is a number of
  // milliseconds. In each case a pid that is not a child of this process gives 0.
  if (timeoutMs < 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return 0;
    }
    return ExitCodeOfStatus(status);
  }
  if (std::optional<int> code = CollectIfEnded(pid)) return code;
  if (timeoutMs == 0) return std::nullopt;
  // A process descriptor wakes us the moment the program ends; kernels without one are
  // polled in short steps.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The remaining time is worked out anew on each pass, so a signal that interrupts poll does
      // not lengthen the wait.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      const int r = poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
      if (r >= 0 || errno != EINTR || left <= 0) break;
    }
    close(fd);
    // poll only tells that the program ended; the exit code still has to be collected. After a
    // timeout this finds it running and returns nothing.
    return CollectIfEnded(pid);
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (std::optional<int> code = CollectIfEnded(pid)) return code;
  }
  return std::nullopt;
}

void QtLauncherService::ReleaseProcess(int pid) {
  if (CollectIfEnded(pid)) return;
  // Someone has to collect the child, or it stays a zombie while this process lives. Once
  // released, a pid must not go to WaitForExit, as the two waits would compete for one exit
  // status.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool QtLauncherService::StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const ProcessStart start = StartProcess(program, arguments, {});
  if (start.error != 0) return false;
  ReleaseProcess(start.pid);
  return true;
}

std::vector<int> QtLauncherService::FindProcesses(std::string_view fileName) {
  std::vector<int> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Only the entries whose whole name is a number are processes.
    if (pid <= 0 || *end != '\0') continue;
    char link[4096];
    const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
    const ssize_t n = readlink(exe.c_str(), link, sizeof link - 1);
    if (n <= 0) continue;  // another user's process, or a kernel thread
    std::string_view target(link, static_cast<size_t>(n));
    // Linux adds these 10 characters when the program's file was removed or replaced while it
    // runs.
    if (target.ends_with(" (deleted)")) target.remove_suffix(10);
    const size_t slash = target.rfind('/');
    if (slash != std::string_view::npos) target.remove_prefix(slash + 1);
    // Only the last path component is compared, so fileName must come without a folder.
    if (EqualsIgnoringCase(target, fileName)) pids.push_back(static_cast<int>(pid));
  }
  closedir(proc);
  return pids;
}

int QtLauncherService::OpenWithDesktop(const std::string& path, bool folder) {
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) return kLaunchNoAssociation;
  // For files the default application is queried first, so that a missing association can be
  // reported; xdg-open's own exit code is not collected for the caller.
  if (!folder) {
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty()) return kLaunchNoAssociation;
    const QString type = QMimeDatabase().mimeTypeForFile(QString::fromUtf8(path)).name();
    QProcess query;
    query.start(xdgMime, {"query", "default", type});
    // This is also false when the tool could not be started. The second wait after kill lets
    // QProcess finish before it is destroyed.
    if (!query.waitForFinished(10000)) {
      query.kill();
      query.waitForFinished();
      return kLaunchNoAssociation;
    }
    if (query.readAllStandardOutput().trimmed().isEmpty()) return kLaunchNoAssociation;
  }
  const ProcessStart start = StartProcess(opener.toStdString(), {path}, {});
  if (start.error != 0) return start.error == ENOENT ? kLaunchNoAssociation : LaunchCodeOfErrno(start.error);
  ReleaseProcess(start.pid);
  return kLaunchOk;
}

bool QtLauncherService::WaitForWindow(int pid, int timeoutMs) {
  const X11 x = CurrentX11();
  if (!x.connection) return false;
  // A negative timeout becomes the latest possible time point, which the loop does not reach.
  const auto deadline =
      timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // True means that waiting is over, whether by a window, the end of the program or the
    // deadline; false is returned only without X11. The manager is looked up on each pass, as one
    // may start or stop meanwhile.
    if (FindWindowOf(x, pid, HasWindowManager(x)) || ProcessGone(pid)) return true;
    if (Clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool QtLauncherService::RaiseWindowOf(int pid, RaiseMode mode) {
  const X11 x = CurrentX11();
  if (!x.connection) return false;
  const bool withManager = HasWindowManager(x);
  const std::optional<xcb_window_t> w = FindWindowOf(x, pid, withManager);
  if (!w) return false;
  if (withManager) {
    // Source 2: a pager's request, which managers carry out without focus-stealing checks.
    SendRootMessage(x, *w, Atom(x.connection, "_NET_RESTACK_WINDOW"), {2, XCB_NONE, XCB_STACK_MODE_ABOVE});
    if (mode == RaiseMode::kTopmost) {
      // The items are 1 to add the state, the state itself, 0 for no second state and 2 for the
      // pager source.
      SendRootMessage(x, *w, Atom(x.connection, "_NET_WM_STATE"),
                      {1, Atom(x.connection, "_NET_WM_STATE_ABOVE"), 0, 2});
    }
  } else {
    // With no manager to redirect the request, the server restacks the window directly.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x.connection, *w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  // xcb buffers requests, so without the flush they could sit unsent until something else uses the
  // connection.
  xcb_flush(x.connection);
  return true;
}

}  // namespace kov
