// Folders and documents through the real xdg-open, with the probe registered as the
// default application in private XDG folders.
#include <QStandardPaths>

#include "platform/base/dialog_service.h"
#include "tests/player/app/launch/launch_fixture.h"

namespace kov {
namespace {

// Points the desktop lookup at files inside the scratch folder, so that xdg-open resolves plain
// text and folders to the probe, and puts the process environment back afterwards.
class OpenerTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    // The skip leaves SetUp here, but TearDown still runs; m_saved is then empty and only the base
    // class has something to undo.
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) GTEST_SKIP() << "xdg-open is not installed";
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
                             "DISPLAY", "XDG_CURRENT_DESKTOP", "BROWSER"}) {
      const char* v = std::getenv(name);
      // The value is copied because later setenv calls may invalidate the pointer from getenv. An
      // empty optional means the variable was unset, which differs from set but empty.
      m_saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    const std::string config = (root / "config").string(), data = (root / "data").string();
    // %f passes the opened path as one argument, which the probe writes to its record.
    WriteFile("data/applications/kov-probe.desktop",
              "[Desktop Entry]\nType=Application\nName=Probe\nExec=" + probe +
                  " %f\nMimeType=text/plain;inode/directory;\n");
    WriteFile("config/mimeapps.list",
              "[Default Applications]\ntext/plain=kov-probe.desktop\ninode/directory=kov-probe.desktop\n");
    std::filesystem::create_directories(root / "system");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "system").c_str(), 1);
    // The system's applications stay out of it; its type database stays in.
    std::error_code ignored;
    std::filesystem::create_directory_symlink("/usr/share/mime", root / "system" / "mime", ignored);
    setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    // The generic opener runs applications only when it believes a display is there.
    setenv("DISPLAY", ":kov-none", 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("BROWSER");
  }
  void TearDown() override {
    // Variables that were unset are removed again instead of being set to an empty text.
    for (const auto& [name, value] : m_saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    LaunchTest::TearDown();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(OpenerTest, FoldersAndDocumentsReachTheirApplication) {
  struct Case {
    const char* name;
    int mode;
  };
  const Case cases[] = {
      {"Folder", kLaunchFolder},
      {"notes.txt", kLaunchDocument},
      {"more notes.txt", kLaunchDocument2},
      // A folder or a document given as a program opens all the same.
      {"Folder", kLaunchProgram},
      {"notes.txt", kLaunchProgram},
  };
  std::filesystem::create_directories(root / "Folder");
  WriteFile("notes.txt", "plain text\n");
  WriteFile("more notes.txt", "plain text\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ReadRecord returns as soon as the file exists, so a record left by the previous case would
    // be taken for this one.
    std::filesystem::remove(record);
    const std::string target = (root / c.name).string();
    // The result is 0 even with WAIT, and the start may be detached, so the record is polled for.
    EXPECT_EQ(MakeLauncher().LaunchTarget(target, "WAIT", c.mode), 0u);
    const ProbeRecord r = ReadRecord();
    ASSERT_TRUE(r.present);
    // One argument equal to the target: a name with a space stays whole, and WAIT isn't handed on.
    EXPECT_EQ(r.args, (std::vector<std::string>{target}));
  }
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
}

TEST_F(OpenerTest, FailuresShowTheShellsMessages) {
  // The length is explicit because the first byte is zero and would end the string at once. 14
  // counts six raw bytes, seven for " binary" and the literal's closing zero.
  WriteFile("data.kvq", std::string("\x00\x01\x02\x03\xff\xfe binary", 14));
  struct Case {
    const char* target;
    int mode;
    std::string text;
  };
  const std::string missing = (root / "gone.txt").string();
  const std::string noType = (root / "data.kvq").string();
  // This path goes through a regular file as if it were a folder, which fails differently from a
  // missing name and so gives the message about the path. It needs notes.txt, written next.
  const std::string throughFile = (root / "notes.txt" / "x").string();
  WriteFile("notes.txt", "plain\n");
  const Case cases[] = {
      {noType.c_str(), kLaunchDocument,
       "There is no application associated with the given filename extension."},
      {missing.c_str(), kLaunchDocument, "The specified file was not found.\n" + missing},
      {missing.c_str(), kLaunchFolder, "The specified file was not found.\n" + missing},
      {throughFile.c_str(), kLaunchDocument, "The specified path was not found.\n" + throughFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    dialogs.Clear();
    EXPECT_EQ(MakeLauncher().LaunchTarget(c.target, "", c.mode), 0u);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.text);
    EXPECT_EQ(dialogs.boxes[0].style, kMbOk | kMbIconError);
  }
  // No record is expected, so this waits its full 300 ms; the short limit replaces the default of
  // ten seconds.
  EXPECT_FALSE(ReadRecord(300).present);
}

}  // namespace
}  // namespace kov
