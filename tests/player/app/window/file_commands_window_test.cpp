// The file, settings and system commands in the real player on an X server: an enter
// script searches a folder for songs, shows the first one's path, saves a variable,
// resizes the window and copies a file; a second run reads the variable back.
#include <gtest/gtest.h>

#include <QDir>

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

constexpr int32_t kTextKind = 1;
constexpr int32_t kDisplayValue = 29;
constexpr int32_t kSaveVariable = 48;
constexpr int32_t kLoadVariable = 49;
constexpr int32_t kLoadText = 79;
constexpr int32_t kSearchForFiles = 80;
constexpr int32_t kSysCommand = 82;
constexpr int32_t kAssignment = 99;
constexpr uint32_t kRedRecord = 0x0000FF;
constexpr QRgb kRed = 0xFF0000;
constexpr const char* kTitle = "Files";
// Below and right of the project's 320 × 200: shown only at the new size.
const QSize kResized(420, 260);
const QRect kSong(10, 215, 400, 30);

ScriptCommandSpec Command(int32_t id, std::string target, std::string argument = {}) {
  ScriptCommandSpec c;
  c.id = id;
  c.target = std::move(target);
  c.argument = std::move(argument);
  return c;
}

// A red page with the text object "Song" below the project's size; `enter` runs on entry.
std::vector<uint8_t> Project(std::vector<ScriptCommandSpec> enter, int32_t width, int32_t height,
                             const std::string& song = {}) {
  WindowSettingsSpec project = TwoPageProject(kTitle);
  project.clientWidth = width;
  project.clientHeight = height;
  project.profileSection = "FileShow";
  project.document.pages[0].color = kRedRecord;
  ObjectRecordSpec text = NamedObject(kTextKind, "Song", kSong.left(), kSong.top());
  text.right = kSong.right() + 1;
  text.bottom = kSong.bottom() + 1;
  text.colors = {0x000000, 0x000000, 0x000000};
  text.text = song;
  project.document.pages[0].objects.push_back(text);
  ScriptSpec script;
  script.commands = std::move(enter);
  project.document.pages[0].enterScript = ScriptBytes(script);
  return ProjectStreamBytes(30, project);
}

class FileCommandsOnScreen : public test::ChildPlayerTest {
 protected:
  // Runs `program` until its page shows with ink in the song's box; the grab.
  QImage RunUntilShown(const QString& program) {
    Start(program);
    test::XClient x;
    const xcb_window_t window = WaitForWindow(x, kTitle);
    EXPECT_NE(window, 0u) << m_player.readAll().toStdString();
    QImage shown;
    if (window) {
      // Painted whole: the page colour everywhere but in the song's box (a window grown but
      // not yet painted shows black in its new part), and the text in the box.
      auto painted = [&](const QImage& g) {
        shown = g;
        if (g.size() != kResized) return false;
        bool ink = false;
        for (int y = 0; y < g.height(); ++y)
          for (int xx = 0; xx < g.width(); ++xx) {
            const bool page = (g.pixel(xx, y) & 0xFFFFFF) == kRed;
            if (!page && !kSong.contains(xx, y)) return false;
            ink = ink || !page;
          }
        return ink;
      };
      EXPECT_TRUE(WaitForGrab(window, painted))
          << "the song's path never showed at " << kResized.width() << " × " << kResized.height();
    }
    ExpectNormalEnd();
    return shown;
  }
};

TEST_F(FileCommandsOnScreen, AnEnterScriptSearchesShowsSavesResizesAndCopies) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("music"));
  for (const char* name : {"B.mp3", "a.mp3", "c.wav"})
    ASSERT_TRUE(test::WriteFileBytes(Path(QString("music/") + name), {'I', 'D', '3'}));
  const std::vector<ScriptCommandSpec> enter = {
      // What the run before saved, written to a file to be read here.
      Command(kLoadVariable, "Visit", "before$"),
      Command(kAssignment, {}, "r=strtofile('<SrcDir>\\before.txt',before$,0,0)"),
      Command(kSearchForFiles, "<SrcDir>\\music", "mp3"),
      Command(kLoadText, "Song", "<List>1"),
      Command(kAssignment, {}, "note$='kept between runs'"),
      Command(kSaveVariable, "Visit", "note$"),
      Command(kSysCommand, "resizewindow",
              std::to_string(kResized.width()) + "," + std::to_string(kResized.height())),
      Command(kSysCommand, "copyfile", "<SrcDir>\\music\\a.mp3,<SrcDir>\\copies\\first.mp3"),
  };
  const QString program = MakeStandalone("kovplayer", Project(enter, 320, 200));
  const QImage first = RunUntilShown(program);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(test::ReadFileBytes(Path("copies/first.mp3")), (std::vector<uint8_t>{'I', 'D', '3'}));
  EXPECT_TRUE(test::ReadFileBytes(Path("before.txt")).empty());

  // The next run reads what this one saved.
  RunUntilShown(program);
  const std::vector<uint8_t> before = test::ReadFileBytes(Path("before.txt"));
  EXPECT_EQ(std::string(before.begin(), before.end()), "kept between runs");

  // The first run's screen is a page of the new size holding the first song's path
  // (names sorted without regard to case) from the start: the folder as the script gave
  // it, "<SrcDir>" expanded, and the name joined with the folder's own separator.
  const std::string song = m_dir.path().toStdString() + "\\music\\a.mp3";
  const QImage expected =
      RunUntilShown(MakeStandalone("expected", Project({}, kResized.width(), kResized.height(), song)));
  ASSERT_EQ(expected.size(), kResized);
  EXPECT_TRUE(first == expected) << "the page does not show " << song;
}

}  // namespace
}  // namespace kov
