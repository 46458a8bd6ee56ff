/*
 * Checks which project the player opens at start-up: the file named on the command line, or the
 * one appended to its own program file. MakeStandalone joins a stub program, the project's bytes
 * and a trailer into one scratch file. A test passes such a file to MakePlayer as the program,
 * calls OpenStartupProject, and then looks at the current page, the message boxes, the recorded
 * hook calls and the m_startup fields. The dialogs and hooks outlive a single case, so loops that
 * compare them in full clear them first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/app/player_dlg.h"
#include "tests/player/app/player_test_fixture.h"
#include "writers/document_record_writer.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

// Goes into the trailer as the mutex name and must come back unchanged, both in
// m_startup.mutexName and behind "CreateInstanceMutex:" in the hook calls.
constexpr const char* kGuid = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";

// A file that can't be opened gives an empty vector and no error, which is why MakeStandalone
// checks that the stub isn't empty.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The title and the page share one name, so either of them tells which project was opened.
std::vector<uint8_t> OnePageProject(const std::string& pageName, int version = 30) {
  WindowSettingsSpec s;
  s.title = pageName;
  PageRecordSpec page;
  page.name = pageName;
  s.document.pages = {page};
  return ProjectStreamBytes(version, s);
}

class StandaloneTest : public PlayerTest {
 protected:
  // A copy of a small program with `project` and the trailer appended.
  std::string MakeStandalone(const std::vector<uint8_t>& project, StandaloneTrailerFields fields = {}) {
    const std::vector<uint8_t> program = ReadAll(KOV_STANDALONE_STUB);
    EXPECT_FALSE(program.empty());
    // Replaces any mutex name the caller set; `fields` is a copy, so the caller's own stays as it
    // was.
    fields.mutexName = kGuid;
    return WriteFile("player", AppendStandaloneProject(program, project, fields));
  }
};

TEST_F(StandaloneTest, TheCommandLineProjectWinsWhenItOpensElseTheAppendedOne) {
  const std::string program = MakeStandalone(OnePageProject("Appended"));
  const std::string file = WriteFile("given.kov", OnePageProject("Given", 25));
  const std::string notProject = WriteFile("notes.txt", {'h', 'e', 'l', 'l', 'o'});
  std::vector<uint8_t> cutBytes = OnePageProject("Cut");
  // Losing three bytes at the end leaves the beginning intact, so the file still passes for a
  // project and fails while being read. That is why it brings a message and notes.txt does not.
  cutBytes.resize(cutBytes.size() - 3);
  const std::string cut = WriteFile("cut.kov", cutBytes);
  // A named pipe with nothing at its other end would block an ordinary open for ever.
  const std::string pipe = m_root + "/pipe.kov";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // If an open does block, SIGALRM ends the whole test process after a minute.
  alarm(60);

  struct Case {
    std::string path;
    std::string page;
    int version;
    std::vector<std::string> messages;
  };
  // The version separates the two sources as well: 25 can come from given.kov alone, 30 from the
  // appended project.
  const Case cases[] = {
      {"", "Appended", 30, {}},
      {file, "Given", 25, {}},
      {m_root + "/missing.kov", "Appended", 30, {}},
      {notProject, "Appended", 30, {}},
      {cut, "Appended", 30, {"This file is corrupted"}},
      {pipe, "Appended", 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    m_dialogs.Clear();
    m_hooks.calls.clear();
    CPlayerDlg& player = MakePlayer(program);
    EXPECT_TRUE(player.OpenStartupProject(c.path));
    EXPECT_EQ(CurrentPageName(), c.page);
    EXPECT_EQ(player.Settings().title, c.page);
    EXPECT_EQ(player.FormatVersion(), c.version);
    EXPECT_EQ(m_dialogs.Texts(), c.messages);
    ASSERT_FALSE(m_hooks.calls.empty());
    // The mutex comes first in each case, even where given.kov wins, so the trailer is read
    // whichever project opens.
    EXPECT_EQ(m_hooks.calls.front(), std::string("CreateInstanceMutex:") + kGuid);
    EXPECT_EQ(player.m_startup.mutexName, kGuid);
    EXPECT_FALSE(player.m_startup.starting);
  }
  // A pending alarm would otherwise kill a later test in the same process.
  alarm(0);
}

TEST_F(StandaloneTest, TheTrailerDecidesWhetherAnythingOpens) {
  const std::vector<uint8_t> project = OnePageProject("Appended");
  const std::vector<uint8_t> program = ReadAll(KOV_STANDALONE_STUB);
  StandaloneTrailerFields noStandalone;
  // As long as the real mark and different in its last letter, so a check of length or of the
  // first letters would let it through.
  noStandalone.standalone = "STANDALONF";
  StandaloneTrailerFields pastTheStart;
  // Far larger than the file, so counting back from the end lands before its first byte.
  pastTheStart.blockSize = 0x7FFFFFFF;
  std::vector<uint8_t> noMagic = project;
  noMagic[3] = 'X';  // inside "KOVRANdel"

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string message;
  };
  // Message (1) stands for a trailer that isn't recognised, (2) for one that is recognised but
  // leads to no project.
  const Case cases[] = {
      {"a program without a trailer", program, "Corrupted stand-alone file (1)"},
      {"no STANDALONE", AppendStandaloneProject(program, project, noStandalone),
       "Corrupted stand-alone file (1)"},
      {"a size before the file's start", AppendStandaloneProject(program, project, pastTheStart),
       "Corrupted stand-alone file (2)"},
      {"no magic where the block starts", AppendStandaloneProject(program, noMagic),
       "Corrupted stand-alone file (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dialogs.Clear();
    CPlayerDlg& player = MakePlayer(WriteFile("player", c.file));
    EXPECT_FALSE(player.OpenStartupProject(""));
    EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(player.Document().GetCurrentPage(), nullptr);
  }

  m_dialogs.Clear();
  CPlayerDlg& missing = MakePlayer(m_root + "/gone");
  EXPECT_FALSE(missing.OpenStartupProject(""));
  ASSERT_EQ(m_dialogs.boxes.size(), 1u);
  // Searching backwards from position 0 can match at the very start or not at all, so this tests
  // for a prefix.
  EXPECT_EQ(m_dialogs.boxes[0].text.rfind("Cannot Open " + m_root + "/gone\n", 0), 0u)
      << m_dialogs.boxes[0].text;
  // Some text must follow the path, whatever the system's wording is.
  EXPECT_GT(m_dialogs.boxes[0].text.size(), ("Cannot Open " + m_root + "/gone\n").size());
}

TEST_F(StandaloneTest, ASecondInstanceOfAOneInstanceFileReadsNothing) {
  struct Case {
    std::string flag;
    bool mutexExists, newWindow;
    bool opens;
  };
  // Opening is refused when three things meet: the exact flag, an existing mutex and no request
  // for a new window. "ONEINSTANCe" with an existing mutex still opens, as case counts.
  const Case cases[] = {
      {"ONEINSTANCE", true, false, false}, {"ONEINSTANCE", true, true, true},
      {"ONEINSTANCE", false, false, true}, {"ONEINSTANCe", true, false, true},
      {"MANYWINDOWS", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag + (c.mutexExists ? " running" : "") + (c.newWindow ? " new window" : ""));
    StandaloneTrailerFields fields;
    fields.flag = c.flag;
    const std::string program = MakeStandalone(OnePageProject("Appended"), fields);
    const std::string file = WriteFile("given.kov", OnePageProject("Given"));
    m_hooks.mutexExists = c.mutexExists;
    CPlayerDlg& player = MakePlayer(program);
    player.m_startup.newWindow = c.newWindow;
    EXPECT_EQ(player.OpenStartupProject(file), c.opens);
    EXPECT_EQ(player.m_startup.oneInstance, c.flag == "ONEINSTANCE");
    EXPECT_EQ(player.m_startup.mutexExisted, c.mutexExists);
    EXPECT_EQ(CurrentPageName(), c.opens ? "Given" : "(none)");
  }
}

TEST_F(StandaloneTest, AnAppendedProjectThatFailsOpensNothing) {
  // Just a header with no project behind it: the trailer leads to a valid start, so the failure
  // comes from reading the project and brings that message instead of a "Corrupted stand-alone
  // file" one.
  KovWriter versionZero(30);
  versionZero.WriteHeader("KOVRANdel");
  CPlayerDlg& player = MakePlayer(MakeStandalone(versionZero.Bytes()));
  EXPECT_FALSE(player.OpenStartupProject(""));
  EXPECT_EQ(
      m_dialogs.Texts(),
      std::vector<std::string>{"This file is corrupted or it was created for new version of KOV player."});
  // Before the main window exists there is nothing to close.
  EXPECT_EQ(m_hooks.calls.size(), 1u);
}

}  // namespace
}  // namespace kov
