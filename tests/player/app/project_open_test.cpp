/*
 * Builds project streams in memory with the writers, gives them to the player as scratch files or
 * straight through Serialize, and compares what the player holds afterwards: settings, current
 * page, format version and extracted files. The fixture's recorded hook calls and message boxes
 * show what else a read did, so tests clear them after any setup open. Most tests open one project
 * and then another, because the result depends on what was open before: a good stream must replace
 * it whole and a bad file must leave it whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/app/player_dlg.h"
#include "tests/player/app/player_test_fixture.h"
#include "tests/support/fake_profile_settings.h"
#include "writers/document_record_writer.h"
#include "writers/kov_writer.h"

namespace kov {
namespace {

namespace fs = std::filesystem;

PageRecordSpec Page(std::string name) {
  PageRecordSpec page;
  page.name = std::move(name);
  ObjectRecordSpec text;
  text.name = page.name + "Text";
  text.text = "Hello";
  text.right = 100;
  text.bottom = 20;
  page.objects.push_back(text);
  return page;
}

// A project of two pages, an extracted file and a few settings that differ from the
// defaults.
WindowSettingsSpec Project(const std::string& tag) {
  // The tag goes into every name, so a test can tell whose data it sees: "A" gives the title "A
  // title", the section "A", the pages "A1" and "A2" and the files "A.cur" and "A.wav".
  WindowSettingsSpec s;
  s.title = tag + " title";
  s.clientWidth = 320;
  s.profileSection = tag;
  s.document.pages = {Page(tag + "1"), Page(tag + "2")};
  s.document.files = {FileRecord(10, tag + ".cur", {1, 2, 3, 4}), FileRecord(1, tag + ".wav", {5, 6})};
  return s;
}

TEST_F(PlayerTest, AProjectFileReplacesTheOpenProject) {
  CPlayerDlg& player = MakePlayer();
  EXPECT_EQ(player.Settings().title, "Untitled");
  EXPECT_EQ(player.FormatVersion(), 30);
  ASSERT_TRUE(player.OpenProjectFile(WriteFile("a.kov", ProjectStreamBytes(28, Project("A")))));
  // The list is compared whole, so it fixes the order of the three calls and also that neither
  // RunOkHandling nor CreateInstanceMutex ran.
  EXPECT_EQ(m_hooks.calls,
            (std::vector<std::string>{"RaiseWaitStop", "KillPageAndScriptTimers", "RemoveInstalledFonts"}));
  EXPECT_TRUE(m_dialogs.boxes.empty());
  EXPECT_EQ(player.FormatVersion(), 28);
  EXPECT_EQ(player.Settings().title, "A title");
  EXPECT_EQ(player.Settings().profileSection, "A");
  EXPECT_EQ(CurrentPageName(), "A1");
  EXPECT_EQ(player.Document().Pages().size(), 2u);
  EXPECT_TRUE(fs::exists(m_embedded + "/A.cur"));
  // The record was stored as "A.wav"; finding it as "a.WAV" shows that the file store ignores
  // case.
  EXPECT_NE(player.Document().FileStore().FindByName("a.WAV"), nullptr);

  // The next project starts from the defaults, not from what the last one set.
  ASSERT_TRUE(player.OpenProjectFile(WriteFile("b.kov", ProjectStreamBytes(4, Project("B")))));
  EXPECT_EQ(player.Settings().title, "B title");
  // The spec asks for the section "B", but a version 4 stream leaves the default "KOV". Had the
  // settings not been reset first, "A" would still be here.
  EXPECT_EQ(player.Settings().profileSection, "KOV");
  EXPECT_EQ(CurrentPageName(), "B1");
  EXPECT_FALSE(player.LoadFailed());
  // Version 4 has no file store; the old project's files went with it.
  EXPECT_FALSE(fs::exists(m_embedded + "/A.cur"));
}

// Paths reach the player as project text (code page 1252 here); the file system holds
// their UTF-8 form, in whatever case.
TEST_F(PlayerTest, ANonAsciiPathInTheCodePageOpens) {
  CPlayerDlg& player = MakePlayer();
  // The file name holds a small a-umlaut as two UTF-8 bytes, while the path below has the capital
  // as the single 1252 byte C4. The open works only if the path is both converted and matched
  // without regard to case.
  WriteFile("Pr\xC3\xA4sentation.kov", ProjectStreamBytes(30, Project("A")));
  ASSERT_TRUE(player.OpenProjectFile(m_root + "/PR\xC4SENTATION.KOV"));
  EXPECT_EQ(CurrentPageName(), "A1");
}

TEST_F(PlayerTest, AFileThatDoesNotOpenChangesNothing) {
  CPlayerDlg& player = MakePlayer();
  ASSERT_TRUE(player.OpenProjectFile(WriteFile("a.kov", ProjectStreamBytes(30, Project("A")))));
  // The successful open above recorded its own three hooks; without this the empty check below
  // would fail.
  m_hooks.calls.clear();
  EXPECT_FALSE(player.OpenProjectFile(m_root + "/missing.kov"));
  EXPECT_FALSE(player.OpenProjectFile(m_root));  // a folder
  EXPECT_TRUE(m_hooks.calls.empty());
  EXPECT_TRUE(m_dialogs.boxes.empty());
  EXPECT_EQ(CurrentPageName(), "A1");
}

TEST_F(PlayerTest, FailedReadsLeaveTheOpenProjectAndShowTheirMessagesAfter) {
  // Three ways to spoil a stream: a header whose magic has a space in it, a header with the magic
  // but no digits after it, which reads as version 0, and a good stream cut to half its length.
  const std::vector<uint8_t> good = ProjectStreamBytes(30, Project("B"));
  KovWriter noMagic(30);
  noMagic.WriteHeader("KOVRAN del30");
  KovWriter versionZero(30);
  versionZero.WriteHeader("KOVRANdel");
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> messages;
    // True where the failed read is expected to run the OK handling, which among these cases is
    // version 0 alone.
    bool okHandling;
  };
  const Case cases[] = {
      {"no magic in the header", noMagic.Bytes(), {}, false},
      {"an empty file", {}, {}, false},
      {"version 0",
       versionZero.Bytes(),
       {"This file is corrupted or it was created for new version of KOV player."},
       true},
      {"cut in the middle", cut, {"This file is corrupted"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh player for each case, so LoadFailed and the open project cannot carry over from the
    // case before.
    CPlayerDlg& player = MakePlayer();
    ASSERT_TRUE(player.OpenProjectFile(WriteFile("a.kov", ProjectStreamBytes(30, Project("A")))));
    m_hooks.calls.clear();
    m_dialogs.Clear();
    EXPECT_FALSE(player.OpenProjectFile(WriteFile("b.kov", c.bytes)));
    // The first two cases show no message at all, so for them this flag and the false result are
    // the only signs of failure.
    EXPECT_TRUE(player.LoadFailed());
    EXPECT_EQ(m_dialogs.Texts(), c.messages);
    // The open project is not left: its timers, fonts and waiting scripts stay.
    EXPECT_EQ(m_hooks.calls,
              c.okHandling ? std::vector<std::string>{"RunOkHandling"} : std::vector<std::string>{});
    EXPECT_EQ(CurrentPageName(), "A1");
    EXPECT_EQ(player.Settings().title, "A title");
    EXPECT_EQ(player.FormatVersion(), 30);
    EXPECT_TRUE(fs::exists(m_embedded + "/A.cur"));
    // A failed read must leave none of the new project's files in the folder, just as it must not
    // remove the old project's.
    EXPECT_FALSE(fs::exists(m_embedded + "/B.cur"));
  }
}

TEST_F(PlayerTest, AProjectCutAnywhereOpensWithAMessageAndLeavesThePreviousOne) {
  // Adds the optional parts that Project leaves out, so that cuts can also fall inside a backdrop
  // picture, a polygon, a mask and a compressed file. The data fits the sizes given: 24 bytes for
  // a picture of 4 by 2 at three bytes a pixel, and 16 for a mask of 4 by 4.
  WindowSettingsSpec big = Project("B");
  big.backdropOn = 1;
  big.backdropHasPicture = 1;
  big.backdropPictureWidth = 4;
  big.backdropPictureHeight = 2;
  big.backdropBlock = {BackdropBlockForm::kRaw, std::vector<uint8_t>(24, 7)};
  big.document.polygon = {{0, 0}, {50, 0}, {25, 40}};
  big.document.hasMask = 1;
  big.document.maskWidth = 4;
  big.document.maskHeight = 4;
  big.document.mask = std::vector<uint8_t>(16, 255);
  big.document.files.push_back(
      FileRecord(11, "zipped.swf", std::vector<uint8_t>(3000, 9), EmbeddedDataForm::kZlib));
  // The same project once more inside a zlib wrapper, where a cut damages the compressed data
  // around the whole project and not a single record.
  KovWriter wrapped(30);
  wrapped.WriteHeader().WriteZlibWrapper(ProjectStreamBytes(30, big));
  for (const std::vector<uint8_t>& project : {ProjectStreamBytes(30, big), wrapped.Bytes()}) {
    CPlayerDlg& player = MakePlayer();
    ASSERT_TRUE(player.OpenProjectFile(WriteFile("a.kov", ProjectStreamBytes(30, Project("A")))));
    // The uncut stream has to open first, or the failures below would prove nothing about the
    // cuts. Project A is then opened again to be the one that must survive.
    ASSERT_TRUE(player.OpenProjectFile(WriteFile("whole.kov", project)));
    ASSERT_TRUE(player.OpenProjectFile(WriteFile("a.kov", ProjectStreamBytes(30, Project("A")))));
    // Lengths run 97, 194, 291 and so on, and stay below the full size. Starting at 97 also leaves
    // out the empty file, which fails without a message and would break the check for a box.
    for (size_t length = 97; length < project.size(); length += 97) {
      SCOPED_TRACE("cut at " + std::to_string(length));
      m_dialogs.Clear();
      const std::vector<uint8_t> cut(project.begin(), project.begin() + static_cast<long>(length));
      EXPECT_FALSE(player.OpenProjectFile(WriteFile("cut.kov", cut)));
      EXPECT_FALSE(m_dialogs.boxes.empty());
      EXPECT_EQ(CurrentPageName(), "A1");
      EXPECT_EQ(player.Settings().title, "A title");
      EXPECT_FALSE(fs::exists(m_embedded + "/B.cur"));
      EXPECT_FALSE(fs::exists(m_embedded + "/zipped.swf"));
    }
  }
}

TEST_F(PlayerTest, VersionZeroRunsTheOkHandlingOnlyAfterStartUp) {
  CPlayerDlg& player = MakePlayer();
  KovWriter versionZero(30);
  // A letter stands where the version digits belong, which also counts as version 0.
  versionZero.WriteHeader("KOVRANdelX");
  // While starting is set the message is still shown but the hook is held back; the same bytes run
  // it once the flag is cleared.
  player.m_startup.starting = true;
  EXPECT_FALSE(player.Serialize(versionZero.Bytes()));
  EXPECT_EQ(m_dialogs.boxes.size(), 1u);
  EXPECT_TRUE(m_hooks.calls.empty());
  player.m_startup.starting = false;
  EXPECT_FALSE(player.Serialize(versionZero.Bytes()));
  EXPECT_EQ(m_hooks.calls, std::vector<std::string>{"RunOkHandling"});
}

TEST_F(PlayerTest, WrappersAndTheirMessages) {
  CPlayerDlg& player = MakePlayer();
  // The inner stream's own version decides the layout.
  KovWriter outer(40);
  // The outer header says 40 and the inner one 12. FormatVersion must end at 12, the version of
  // the stream that held the project.
  outer.WriteHeader().WriteStoredWrapper(ProjectStreamBytes(12, Project("Inner")));
  ASSERT_TRUE(player.Serialize(outer.Bytes()));
  EXPECT_EQ(player.FormatVersion(), 12);
  EXPECT_EQ(CurrentPageName(), "Inner1");

  // A wrapper of size 0 is a complete, empty project.
  KovWriter empty(20);
  // The read succeeds, yet it still replaces the open project: "Inner1" is gone, there is no
  // current page and the title is back to its default.
  empty.WriteHeader().WriteWrapperFields(0, 0, {});
  EXPECT_TRUE(player.Serialize(empty.Bytes()));
  EXPECT_EQ(player.Document().GetCurrentPage(), nullptr);
  EXPECT_EQ(player.Settings().title, "Untitled");

  // Messages come in the order of the stream: the embedded sound, then the cut file.
  WindowSettingsSpec spec = Project("M");
  // Three bytes that do not uncompress, placed before the other files so that this failure is met
  // ahead of the cut. The second message shows that reading goes on past a bad sound.
  spec.document.files.insert(spec.document.files.begin(), FileRecordFields(2, "bad.mod", 50, 3, {1, 2, 3}));
  std::vector<uint8_t> bytes = ProjectStreamBytes(30, spec);
  // Taking two bytes off the end is enough to make the whole read fail.
  bytes.resize(bytes.size() - 2);
  m_dialogs.Clear();
  EXPECT_FALSE(player.Serialize(bytes));
  EXPECT_EQ(m_dialogs.Texts(),
            (std::vector<std::string>{"Uncompression failed (Embedded Sound)", "This file is corrupted"}));
  for (const RecordedMessageBox& box : m_dialogs.boxes) {
    EXPECT_EQ(box.caption, "KOVRAN Player");
    EXPECT_EQ(box.style, kMbOk | kMbIconWarning);
  }
}

TEST_F(PlayerTest, TheFontProfileIsReadForTheStartupProjectOnly) {
  FakeProfileSettings profile;
  profile.Set("Font", "Height", "33");
  // This must come before MakePlayer, which copies the pointer into the services.
  m_profile = &profile;
  CPlayerDlg& player = MakePlayer();
  const std::vector<uint8_t> bytes = ProjectStreamBytes(30, Project("F"));
  ASSERT_TRUE(player.Serialize(bytes));
  // The same bytes are read twice and only the starting flag differs, so the lookups counted later
  // come from the flag and not from the project.
  EXPECT_EQ(profile.Lookups(), 0);
  player.m_startup.starting = true;
  ASSERT_TRUE(player.Serialize(bytes));
  EXPECT_GT(profile.Lookups(), 0);
}

}  // namespace
}  // namespace kov
