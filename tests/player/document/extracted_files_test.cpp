/*
 * Tests the file name check and the registry that writes extracted files and deletes them again. A
 * successful Write adds a hold on the name, Release takes one away, and the file goes with its
 * last hold or with the registry itself. Tests create the registry themselves, so they can end its
 * life at a chosen point and look at the folder afterwards.
 */
#include "player/document/extracted_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kov {
namespace {

namespace fs = std::filesystem;

TEST(IsSafeFileName, RefusesWhatCouldLeaveTheFolder) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Two dots are refused even inside a name, as in "a..b", while single dots pass. Bytes above
  // 0x7F pass, so the control character test must not take them for negative values. The name with
  // a NUL is built with its length of 3, since the bare literal would end at "a", a valid name.
  const Case cases[] = {
      {"CURSOR_1.CUR", true},
      {"movie.swf", true},
      {"a.b.c", true},
      {"\xE9t\xE9.txt", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a..b", false},
      {"sub/x", false},
      {"sub\\x", false},
      {"C:x", false},
      {"/etc/passwd", false},
      {std::string("a\0b", 3), false},
      {"tab\there", false},
      {"del\x7F", false},
      {"new\nline", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeFileName(c.name), c.safe) << c.name;
}

class ExtractedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kov-extract-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string Contents(const std::string& name) const {
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string m_folder;
};

// The span points at the characters of the view without copying them, which suits the string
// literals used here because they live as long as the program.
std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST_F(ExtractedFilesTest, WritesPrivateFilesAndDeletesThemWithTheLastHold) {
  {
    ExtractedFiles files(m_folder);
    EXPECT_EQ(files.Write("a.cur", Bytes("first")), ExtractedFiles::WriteResult::Written);
    // Writing the same name again replaces the content and counts as a second hold, so two
    // releases are needed before the file goes.
    EXPECT_EQ(files.Write("a.cur", Bytes("second")), ExtractedFiles::WriteResult::Written);
    EXPECT_EQ(Contents("a.cur"), "second");
    struct stat st {};
    ASSERT_EQ(stat((m_folder + "/a.cur").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(files.Holds("a.cur"), 2);
    files.Release("a.cur");
    EXPECT_TRUE(fs::exists(m_folder + "/a.cur"));
    files.Release("a.cur");
    EXPECT_FALSE(fs::exists(m_folder + "/a.cur"));
    EXPECT_EQ(files.Write("left.over", Bytes("x")), ExtractedFiles::WriteResult::Written);
  }
  // What is still held when the registry goes is deleted then.
  EXPECT_FALSE(fs::exists(m_folder + "/left.over"));
}

TEST_F(ExtractedFilesTest, NeverWritesThroughALink) {
  // The target lies beside the folder, so TearDown does not reach it and the test removes it
  // itself.
  const std::string outside = m_folder + "-outside";
  { std::ofstream(outside) << "keep"; }
  ASSERT_EQ(symlink(outside.c_str(), (m_folder + "/trap.cur").c_str()), 0);
  ExtractedFiles files(m_folder);
  // Following the link would turn "keep" into "evil". No hold may be counted either, as the
  // registry deletes held names when it goes.
  EXPECT_EQ(files.Write("trap.cur", Bytes("evil")), ExtractedFiles::WriteResult::NotCreated);
  EXPECT_EQ(files.Holds("trap.cur"), 0);
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  fs::remove(outside);
}

TEST_F(ExtractedFilesTest, RefusesUnsafeNamesAndAMissingFolder) {
  ExtractedFiles files(m_folder);
  EXPECT_EQ(files.Write("../escape", Bytes("x")), ExtractedFiles::WriteResult::NotCreated);
  EXPECT_FALSE(fs::exists(fs::path(m_folder).parent_path() / "escape"));
  // A registry without a folder refuses even a name that is fine in itself.
  ExtractedFiles none("");
  EXPECT_EQ(none.Write("a.cur", Bytes("x")), ExtractedFiles::WriteResult::NotCreated);
}

TEST_F(ExtractedFilesTest, RemoveUnheldSparesHeldFiles) {
  ExtractedFiles files(m_folder);
  ASSERT_EQ(files.Write("held.tmp", Bytes("x")), ExtractedFiles::WriteResult::Written);
  { std::ofstream(m_folder + "/other.tmp") << "y"; }
  // The same call is made for both names, so the hold alone explains why one file survives.
  files.RemoveUnheld("held.tmp");
  files.RemoveUnheld("other.tmp");
  EXPECT_TRUE(fs::exists(m_folder + "/held.tmp"));
  EXPECT_FALSE(fs::exists(m_folder + "/other.tmp"));
}

}  // namespace
}  // namespace kov
