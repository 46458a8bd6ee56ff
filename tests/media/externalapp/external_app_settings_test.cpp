/*
 * The cases turn an ExternalAppSettings into the values used to start and place an outside
 * program: its command line, its window's rectangle within the host, the host's own rectangle and
 * the corner rectangle. Each test fills a fresh settings object, calls one free function and
 * compares the result, so no state passes between tests. Command lines and placements come from
 * tables, one row for each rule; the tests at the end work through the inset and corner
 * arithmetic.
 */
#include "media/externalapp/external_app_settings.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

struct CommandCase {
  // Becomes the suffix of the gtest name, so it has to be unique in its table and hold only
  // letters, digits or underscores.
  const char* name;
  std::string command;
  std::string parameters;
  bool browser;
  std::string line;
};

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, BuildsTheLineToStart) {
  const CommandCase& c = GetParam();
  ExternalAppSettings s;
  s.command = c.command;
  s.parameters = c.parameters;
  // The lambda plays the browser lookup and wraps the URL in angle brackets. An expected line such
  // as "browser <page.htm>" thus shows both that the lookup ran and which text it was given.
  const ExternalAppCommandLine line = MakeExternalAppCommandLine(
      s, [](std::string_view url) { return "browser <" + std::string(url) + ">"; });
  EXPECT_EQ(line.browser, c.browser);
  EXPECT_EQ(line.line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineTest,
    testing::Values(
        CommandCase{"Plain", "editor -n", "", false, "editor -n"},
        CommandCase{"ParametersQuoted", "editor", "My File.txt", false, "editor \"My File.txt\""},
        CommandCase{"Browser", "BROWSER", "page.htm", true, "browser <page.htm>"},
        // Only the exact keyword names the browser.
        CommandCase{"BrowserLowerCase", "browser", "x", false, "browser \"x\""},
        CommandCase{"Http", "http://example.org/a", "ignored", true, "browser <http://example.org/a>"},
        CommandCase{"Https", "https://example.org/", "", true, "browser <https://example.org/>"},
        CommandCase{"Ftp", "ftp://files.example.org", "", true, "browser <ftp://files.example.org>"},
        // The address prefixes count at the start only, in exact case.
        CommandCase{"HttpUpperCase", "HTTP://example.org", "", false, "HTTP://example.org"},
        CommandCase{"HttpInside", "get http://example.org", "", false, "get http://example.org"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// The flag stays true although there is no line, so a caller must look at the line, not the flag,
// to learn that there is nothing to start.
TEST(CommandLine, BrowserWithoutRegistrationStartsNothing) {
  ExternalAppSettings s;
  s.command = "BROWSER";
  s.parameters = "index.htm";
  const ExternalAppCommandLine line =
      MakeExternalAppCommandLine(s, [](std::string_view) { return std::string(); });
  EXPECT_TRUE(line.browser);
  EXPECT_TRUE(line.line.empty());
}

struct PlacementCase {
  const char* name;
  bool menu;
  int topCrop;
  int bottomCrop;
  Rect expected;  // for a host of 200 x 100
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PutsCropsAndMenuOutsideTheHost) {
  const PlacementCase& c = GetParam();
  ExternalAppSettings s;
  s.menu = c.menu;
  s.topCrop = c.topCrop;
  s.bottomCrop = c.bottomCrop;
  // Rect holds edges, not a size. With the menu and crops of 5 and 3, the top is -(19 + 5) = -24
  // and the bottom 100 + 3 = 103, while left and right stay at 0 and 200.
  EXPECT_EQ(ProgramWindowPlacement(s, 200, 100), c.expected);
}

// The classic menu bar is 19 pixels high; X client windows hold no frame or caption.
INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest,
                         testing::Values(PlacementCase{"Plain", false, 0, 0, {0, 0, 200, 100}},
                                         PlacementCase{"TopCrop", false, 10, 0, {0, -10, 200, 100}},
                                         PlacementCase{"BottomCrop", false, 0, 7, {0, 0, 200, 107}},
                                         PlacementCase{"Menu", true, 0, 0, {0, -19, 200, 100}},
                                         PlacementCase{"MenuAndCrops", true, 5, 3, {0, -24, 200, 103}}),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Placement, InsetShrinksTheHost) {
  ExternalAppSettings s;
  s.rectangle = {10, 20, 110, 80};
  EXPECT_EQ(ExternalAppHostRect(s), (Rect{10, 20, 110, 80}));
  s.inset = true;
  // The inset takes 2 off each side: 10 + 2, 20 + 2, 110 - 2 and 80 - 2.
  EXPECT_EQ(ExternalAppHostRect(s), (Rect{12, 22, 108, 78}));
}

TEST(Placement, CornerRectangleBySizingFrame) {
  // Scroll bars 16; a sizing frame 4, else a border of 2.
  ExternalAppSettings s;
  s.cornerCut = true;
  // The left edge is 200 - 16 - 2 = 182 and the top 100 - 16 - 2 = 82. The rectangle keeps the
  // full 200 x 100 size, so it reaches past the host to 382 and 182.
  EXPECT_EQ(ExternalAppCornerRect(s, 200, 100), (Rect{182, 82, 382, 182}));
  s.sizingFrame = true;
  EXPECT_EQ(ExternalAppCornerRect(s, 200, 100), (Rect{180, 80, 380, 180}));
}

}  // namespace
}  // namespace kov
