// Start-up: the time from starting kovplayer on a project until its first page is on the
// screen, against a minimal Qt program (startup_baseline) showing a window of the same size
// and colour. Both run on an X server of the bench's own, interleaved, timed by the clock
// on the wall (the programs run in other processes). Two projects: pages of texts and
// pictures, and the same with a video object on its second page, which must not make the
// start pay for the media back end. Target: ratio at most 1.5 for both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "tests/support/scratch_folder.h"
#include "writers/document_record_writer.h"

extern char** environ;

namespace kov {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kPageRecordColour = 0x996633;  // as the project stores it (blue, green, red)
constexpr uint32_t kScreenColour = 0x336699;
const char* const kTitle = "Start-up bench";

ObjectRecordSpec Picture(int i) {
  ObjectRecordSpec o;
  o.kind = 3;
  o.name = "picture" + std::to_string(i);
  o.left = 40 + (i % 4) * 140, o.top = 60 + (i / 4) * 120, o.right = o.left + 120, o.bottom = o.top + 100;
  std::vector<uint8_t> px(120 * 100 * 3);
  for (size_t p = 0; p < px.size(); ++p) px[p] = static_cast<uint8_t>(p * 7 + i * 31);
  o.pictures[0] = PictureSpec{PictureEncoding::kRaw, 120, 100, px, {}};
  return o;
}

ObjectRecordSpec Text(int i) {
  ObjectRecordSpec o;
  o.kind = 1;
  o.name = "text" + std::to_string(i);
  o.text = "Caption " + std::to_string(i);
  o.left = 40 + i * 110, o.top = 420, o.right = o.left + 100, o.bottom = 440;
  return o;
}

WindowSettingsSpec Project(bool withVideo) {
  WindowSettingsSpec s;
  s.title = kTitle;
  s.clientWidth = kWidth;
  s.clientHeight = kHeight;
  s.document.pages = {NamedPage("Start"), NamedPage("Second"), NamedPage("Third")};
  for (PageRecordSpec& page : s.document.pages) {
    page.color = kPageRecordColour;
    for (int i = 0; i < 8; ++i) page.objects.push_back(Picture(i));
    for (int i = 0; i < 5; ++i) page.objects.push_back(Text(i));
  }
  if (withVideo) {
    ObjectRecordSpec video;
    video.kind = 12;
    video.name = "video";
    video.text = "clip.avi";
    video.left = 100, video.top = 100, video.right = 420, video.bottom = 340;
    s.document.pages[1].objects.push_back(video);
  }
  return s;
}

// The bench's X server and the files the programs read.
struct Stage {
  ScratchFolder folder;
  pid_t server = -1;
  std::string display;
  std::string projects[2];
  xcb_connection_t* x = nullptr;

  Stage() {
    chmod(folder.Path().c_str(), 0700);  // it is the programs' runtime folder too
    for (int k = 0; k < 2; ++k) {
      projects[k] = folder.Path() + "/project" + std::to_string(k) + ".kov";
      const std::vector<uint8_t> bytes = ProjectStreamBytes(30, Project(k == 1));
      std::ofstream(projects[k], std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                     "0",    "1024x768x24", "-nolisten", "tcp"};
    server = Spawn("/usr/bin/Xvfb", args, {});
    close(fds[1]);
    char buffer[32] = {};
    ssize_t n = 0, got;
    while (n < 31 && (got = read(fds[0], buffer + n, 1)) == 1 && buffer[n] != '\n') ++n;
    close(fds[0]);
    if (n == 0) return;
    display = ":" + std::string(buffer, static_cast<size_t>(n));
    x = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(x)) x = nullptr;
  }
  ~Stage() {
    if (x) xcb_disconnect(x);
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnvironment) const {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
        env.emplace_back(*e);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    for (const std::string& e : extraEnvironment) env.push_back(e);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
  }

  // The mapped top-level window with the bench's title, or 0.
  xcb_window_t FindWindow() const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      xcb_get_property_reply_t* p = xcb_get_property_reply(
          x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
          nullptr);
      if (!p) continue;
      const std::string value(static_cast<const char*>(xcb_get_property_value(p)),
                              static_cast<size_t>(xcb_get_property_value_length(p)));
      free(p);
      if (value == kTitle) found = children[i];
    }
    free(tree);
    return found;
  }

  // The colour of the window's pixel at (x, y), or none while it cannot be read (unmapped).
  bool PixelIs(xcb_window_t window, int px, int py, uint32_t colour) const {
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(px),
                                          static_cast<int16_t>(py), 1, 1, ~0u),
                            nullptr);
    if (!image) return false;
    uint32_t pixel = 0;
    if (xcb_get_image_data_length(image) >= 4) std::memcpy(&pixel, xcb_get_image_data(image), 4);
    free(image);
    return (pixel & 0xFFFFFF) == colour;
  }

  // Seconds from the start of `program` until its window shows the page colour at a spot
  // no object covers; negative when it never does.
  double TimeToFirstPaint(const std::string& program, const std::vector<std::string>& args) const {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(program, args, {"XDG_RUNTIME_DIR=" + folder.Path(), "HOME=" + folder.Path()});
    if (pid < 0) return -1;
    double seconds = -1;
    xcb_window_t window = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
      if (!window) window = FindWindow();
      if (window && PixelIs(window, 8, 8, kScreenColour)) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
      if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // A terminate signal closes the player normally (a killed one could leave its
    // single-instance socket behind for the next start to find).
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return seconds;
  }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void Run(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  Stage& stage = TheStage();
  if (!stage.x) {
    state.SkipWithError("no X server");
    return;
  }
  for (auto _ : state) {
    const double seconds = stage.TimeToFirstPaint(program, args);
    if (seconds < 0) {
      state.SkipWithError("the window never showed its page");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_Player(benchmark::State& state) {
  Run(state, KOV_PLAYER, {"kovplayer", TheStage().projects[state.range(0)]});
}

void BM_MinimalQtWindow(benchmark::State& state) {
  Run(state, KOV_BASELINE, {"startup_baseline", kTitle, std::to_string(kWidth), std::to_string(kHeight)});
}

BENCHMARK(BM_Player)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  const std::string baseline = "BM_MinimalQtWindow/iterations:1/repeats:9/manual_time";
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_Player/0/iterations:1/repeats:9/manual_time", baseline},
                                       {"BM_Player/1/iterations:1/repeats:9/manual_time", baseline}},
                                      kov::RatioTime::kWall);
}
