/*
 * Each case sets up a FakeWindowSystem with a list of windows, top first, and asks
 * FindProgramWindow for the one that belongs to a process. The small builders make windows that
 * differ in how their process id is known, and the table then varies title, owner, find text and
 * exclude text. The result is the id of the first window that passes every rule, or nothing.
 */
#include "media/externalapp/program_window_search.h"

#include <gtest/gtest.h>

#include "tests/media/externalapp/fake_window_system.h"

namespace kov {
namespace {

using test::FakeWindow;

// Only equality with this id matters; kPid + 1 stands for another process.
constexpr int kPid = 4242;

struct SearchCase {
  const char* name;
  std::vector<FakeWindow> windows;  // top first
  std::string findText;
  std::string excludeText;
  // As 0 means no window, the windows in the table are numbered from 1.
  NativeWindowId expected;  // 0: none
};

class ProgramWindowSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(ProgramWindowSearchTest, TakesTheFirstWindowThatPasses) {
  const SearchCase& c = GetParam();
  test::FakeWindowSystem system;
  system.windows = c.windows;
  ProgramWindowSearch search;
  search.pid = kPid;
  search.findText = c.findText;
  search.excludeText = c.excludeText;
  // Window titles are UTF-8 while the search texts are bytes of the code page, so the search needs
  // the page to compare them. In 1252 the byte E9 is the "é" that UTF-8 writes as C3 A9.
  const std::optional<NativeWindowId> found = FindProgramWindow(system, search, CodePage(1252));
  EXPECT_EQ(found.value_or(0), c.expected);
}

// The client id stays empty, so the match rests on the window's own id.
FakeWindow Own(NativeWindowId id, std::string title, bool owner = false) {
  FakeWindow w;
  w.id = id;
  w.pid = kPid;
  w.title = std::move(title);
  w.owner = owner;
  return w;
}

FakeWindow Other(NativeWindowId id, std::string title) {
  FakeWindow w = Own(id, std::move(title));
  w.pid = kPid + 1;
  return w;
}

// With the window's own id removed only the client id can decide; passing nullopt leaves the
// window with no known process.
FakeWindow ByClient(NativeWindowId id, std::string title, std::optional<int> clientPid) {
  FakeWindow w = Own(id, std::move(title));
  w.pid.reset();
  w.clientPid = clientPid;
  return w;
}

// Where 2 is expected, window 1 breaks one rule and the search must go on rather than stop. In
// ExcludeBeatsFind, "Viewer splash" holds both texts and is still passed over for "Viewer". An
// owned window such as a dialog counts only when a find text is given.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProgramWindowSearchTest,
    testing::Values(
        SearchCase{"TopFirst", {Own(1, "Editor"), Own(2, "Editor")}, "", "", 1},
        SearchCase{"OtherProcess", {Other(1, "Editor"), Own(2, "Editor")}, "", "", 2},
        // _NET_WM_PID decides when present, even against the server's answer.
        SearchCase{"OwnPidWins",
                   {[] {
                     FakeWindow w = Other(1, "Editor");
                     w.clientPid = kPid;
                     return w;
                   }()},
                   "",
                   "",
                   0},
        SearchCase{"ClientPidWithoutOwnPid", {ByClient(1, "Editor", kPid)}, "", "", 1},
        SearchCase{"ClientPidOfAnother", {ByClient(1, "Editor", kPid + 1)}, "", "", 0},
        SearchCase{"NoPidAtAll", {ByClient(1, "Editor", std::nullopt)}, "", "", 0},
        SearchCase{"EmptyTitle", {Own(1, ""), Own(2, "Main")}, "", "", 2},
        SearchCase{"DdeServer", {Own(1, "DDE Server Window"), Own(2, "Main")}, "", "", 2},
        SearchCase{"OleMainThread", {Own(1, "OleMainThreadWndName"), Own(2, "Main")}, "", "", 2},
        SearchCase{"DShowPrefix", {Own(1, "DShow Event Window"), Own(2, "Main")}, "", "", 2},
        // Only the exact helper titles count as empty.
        SearchCase{"DdeServerPlus", {Own(1, "DDE Server Window 2")}, "", "", 1},
        SearchCase{"OnlyHelpers", {Own(1, "DDE Server Window"), Own(2, "DShow")}, "", "", 0},
        SearchCase{"OwnedWithoutFindText", {Own(1, "Dialog", true), Own(2, "Main")}, "", "", 2},
        SearchCase{"OwnedWithFindText", {Own(1, "Print Dialog", true), Own(2, "Main")}, "dialog", "", 1},
        SearchCase{"FindTextIgnoresCase", {Own(1, "Main"), Own(2, "Report VIEWER")}, "viewer", "", 2},
        SearchCase{"FindTextMissing", {Own(1, "Main")}, "viewer", "", 0},
        SearchCase{"ExcludeText", {Own(1, "Splash screen"), Own(2, "Main")}, "", "SPLASH", 2},
        SearchCase{"ExcludeBeatsFind", {Own(1, "Viewer splash"), Own(2, "Viewer")}, "viewer", "splash", 2},
        // Titles are compared in the code page, folding ASCII letters only: "é" is one
        // byte there and matches itself, not "É".
        SearchCase{"CodePageTitle", {Own(1, "Caf\xC3\xA9 menu")}, "CAF\xE9", "", 1},
        SearchCase{"NonAsciiNotFolded", {Own(1, "Caf\xC3\xA9 menu")}, "CAF\xC9", "", 0}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The window's client id is 0 as well, so a plain comparison would match it. A search for process
// 0 must therefore be turned down as such.
TEST(ProgramWindowSearch, NoProcessFindsNothing) {
  test::FakeWindowSystem system;
  system.windows = {ByClient(1, "Editor", 0)};
  ProgramWindowSearch search;
  search.pid = 0;
  EXPECT_FALSE(FindProgramWindow(system, search, CodePage(1252)));
}

}  // namespace
}  // namespace kov
