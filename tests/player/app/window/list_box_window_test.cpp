// A list box in the real player on an X server of its own. The page's enter script fills the list from an M3U
// file, sorts it by name and saves it; a real click (XTest through xdotool) on the second row runs the list's
// selection script, which puts the selected item on the song list and saves that. Both files are checked, and
// the rows against screen grabs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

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

constexpr int32_t kListBoxKind = 29;
constexpr int32_t kListBoxAddItem = 203, kListBoxGetSelectedItems = 207, kSongListSave = 210,
                  kListBoxSortItems = 230;
constexpr const char* kGuid = "{5C1D7E20-8A4B-4E3F-B6C2-1F9A0D7E3B45}";
constexpr const char* kTitle = "Playlist box";
constexpr QRgb kPageColour = 0xC0C0C0;  // grey, the same as stored and as shown
// The list's place on the page.
constexpr int kLeft = 20, kTop = 20, kRight = 300, kBottom = 180;
// Hang guards only: every wait polls and ends as soon as the result is there.
constexpr int kWindowWaitMs = 20000;
constexpr int kScreenWaitMs = 15000;

std::string ReadText(const QString& path) {
  const std::vector<uint8_t> bytes = test::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

struct Command {
  int32_t id;
  std::string target, argument;
};

std::vector<uint8_t> Script(const std::vector<Command>& commands) {
  ScriptSpec script;
  for (const Command& command : commands) {
    ScriptCommandSpec c;
    c.id = command.id;
    c.target = command.target;
    c.argument = command.argument;
    c.argumentCount = 2;
    script.commands.push_back(c);
  }
  return ScriptBytes(script);
}

WindowSettingsSpec ListProject(const std::string& folder) {
  WindowSettingsSpec s = TwoPageProject(kTitle);
  s.caption = 0;
  s.clientWidth = 320;
  s.clientHeight = 200;
  s.document.pages[0].color = kPageColour;
  ObjectRecordSpec list = NamedObject(kListBoxKind, "List", kLeft, kTop);
  list.right = kRight;
  list.bottom = kBottom;
  list.params[5] = 1;  // a border
  list.params[6] = 1;  // a scroll bar
  list.colors = {0xFFFFFF, 0x000000, 0xFFFFFF};
  list.scripts[5] = Script(
      {{kListBoxGetSelectedItems, "List", "<List>"}, {kSongListSave, "<List>", folder + "/songs.m3l"}});
  s.document.pages[0].objects = {list};
  s.document.pages[0].enterScript = Script({{kListBoxAddItem, "List", folder + "/songs.m3u"},
                                            {kListBoxSortItems, "List", "NAME"},
                                            {kSongListSave, "List", folder + "/sorted.m3l"}});
  return s;
}

bool IsWhite(QRgb p) {
  return (p & 0xFFFFFF) == 0xFFFFFF;
}

// The rows of text the list shows: bands of lines that hold a dark pixel in the number
// column, as [first, last] line pairs.
std::vector<std::pair<int, int>> TextBands(const QImage& grab) {
  std::vector<std::pair<int, int>> bands;
  bool in = false;
  for (int y = kTop + 2; y < kBottom - 2; ++y) {
    bool dark = false;
    for (int x = kLeft + 2; x < kLeft + 24 && !dark; ++x) dark = qGray(grab.pixel(x, y)) < 100;
    if (dark && !in) bands.push_back({y, y});
    if (dark) bands.back().second = y;
    in = dark;
  }
  return bands;
}

class ListBoxOnScreen : public test::ChildPlayerTest {
 protected:
  void Start(const std::vector<uint8_t>& project) {
    test::ChildPlayerTest::Start(MakeStandalone("kovplayer", project, {}, kGuid), {}, HomeInConfig());
  }

  QImage Grab() const { return test::ChildPlayerTest::Grab(m_window); }
  static bool WaitFor(const std::function<bool()>& done) {
    return test::ChildPlayerTest::WaitFor(done, kScreenWaitMs);
  }

  xcb_window_t m_window = 0;
};

TEST_F(ListBoxOnScreen, FillSortSaveAndAClickOnRowTwo) {
  if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const std::string folder = QDir(files.path()).canonicalPath().toStdString();
  const std::string m3u =
      "#EXTM3U\r\n#EXTINF:10,C\r\nc.mp3\r\n#EXTINF:20,A\r\na.mp3\r\n#EXTINF:30,B\r\nB.mp3\r\n";
  ASSERT_TRUE(test::WriteFileBytes(QString::fromStdString(folder + "/songs.m3u"), {m3u.begin(), m3u.end()}));
  Start(ProjectStreamBytes(30, ListProject(folder)));
  test::XClient xClient;
  m_window = WaitForWindow(xClient, kTitle, kWindowWaitMs, true);
  ASSERT_NE(m_window, 0u) << m_player.readAll().toStdString();

  // The sorted list, saved by the enter script: its titles, no header, "\r\n" between.
  const QString sorted = QString::fromStdString(folder + "/sorted.m3l");
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(sorted); })) << m_player.readAll().toStdString();
  EXPECT_EQ(ReadText(sorted), folder + "/a.mp3\r\n" + folder + "/B.mp3\r\n" + folder + "/c.mp3");

  // The page, then the list over it with its three rows.
  std::vector<std::pair<int, int>> bands;
  ASSERT_TRUE(WaitFor([&] {
    const QImage g = Grab();
    if (g.width() < 320 || g.height() < 200 || (g.pixel(5, 5) & 0xFFFFFF) != kPageColour) return false;
    bands = TextBands(g);
    return bands.size() == 3 && IsWhite(g.pixel(kRight - 30, kBottom - 10));
  })) << "the list never showed three rows; bands: "
      << bands.size();

  const int rowTwo = (bands[1].first + bands[1].second) / 2;
  const int x = kLeft + 120;
  const QImage before = Grab();
  ASSERT_TRUE(IsWhite(before.pixel(x + 100, rowTwo)))
      << "row 2 is not the list's background before the click";
  ASSERT_TRUE(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(m_window),
                                            QString::number(x), QString::number(rowTwo), "click", "1"}) == 0);

  // The selection script saved the selected item as the song list.
  const QString songs = QString::fromStdString(folder + "/songs.m3l");
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(songs); })) << m_player.readAll().toStdString();
  EXPECT_EQ(ReadText(songs), folder + "/B.mp3");

  // Row 2 shows selected, rows 1 and 3 do not.
  EXPECT_TRUE(WaitFor([&] {
    const QImage g = Grab();
    const int rowOne = (bands[0].first + bands[0].second) / 2;
    const int rowThree = (bands[2].first + bands[2].second) / 2;
    return !IsWhite(g.pixel(x + 100, rowTwo)) && IsWhite(g.pixel(x + 100, rowOne)) &&
           IsWhite(g.pixel(x + 100, rowThree));
  })) << "row 2 does not show selected";
  EXPECT_EQ(m_player.state(), QProcess::Running) << m_player.readAll().toStdString();
}

}  // namespace
}  // namespace kov
