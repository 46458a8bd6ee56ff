/*
 * Checks helpers that test for files and folders, cut a path to its folder, create chains of
 * folders, read a whole text file and look for text in the current file's name. Cases that need a
 * disk build their own ScratchFolder, since case-blind names, wildcards and either separator have
 * to be resolved against real entries.
 */
#include "platform/base/file_tests.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

TEST(FileExistsTest, FilesFoldersWildcardsAndTheLengthLimit) {
  ScratchFolder dir;
  const std::string file = dir.Write("Song.TXT", "x");
  dir.MakeFolder("Media");
  // A path of exactly 250 characters and one of 251, both naming existing files.
  const std::string prefix = dir.Path() + "/";
  // With a prefix of 20 characters the name gets 230, which makes 250 in all. The prefix must be
  // shorter than 250, as the unsigned subtraction would wrap.
  const std::string at250 = dir.Write(std::string(250 - prefix.size(), 'a'), "x");
  const std::string at251 = dir.Write(std::string(251 - prefix.size(), 'b'), "x");
  ASSERT_EQ(at250.size(), 250u);
  ASSERT_EQ(at251.size(), 251u);

  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {file, true},
      {dir.Path() + "\\song.txt", true},  // either separator, any case
      {dir.Path() + "/Media", true},      // a folder counts
      {dir.Path() + "/missing.txt", false},
      {dir.Path() + "/*.txt", true},
      {dir.Path() + "/S?NG.t*", true},
      {dir.Path() + "/*.mp3", false},
      {dir.Path() + "/nothere/*", false},
      {at250, true},
      {at251, false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
  EXPECT_TRUE(DirectoryExists(dir.Path() + "\\MEDIA"));
  EXPECT_FALSE(DirectoryExists(file));
}

// The result carries no separator at its end and no colon after a drive letter. A path with
// neither comes back whole, not empty.
TEST(ExtractFolderTest, CutsAtTheLastSeparatorElseTheDrive) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\a\\b\\c", "C:\\a\\b"}, {"/home/x/y", "/home/x"}, {"C:file", "C"}, {"name", "name"}, {"a\\", "a"},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(ExtractFolder(path), folder) << path;
}

TEST(CreateDirectoryPathTest, CreatesEveryMissingLevel) {
  ScratchFolder dir;
  EXPECT_TRUE(CreateDirectoryPath(dir.Path() + "\\a\\b\\c"));
  EXPECT_TRUE(DirectoryExists(dir.Path() + "/a"));
  EXPECT_TRUE(DirectoryExists(dir.Path() + "/a/b/c"));
  // An existing folder is done; a file in the way is a failure.
  EXPECT_TRUE(CreateDirectoryPath(dir.Path() + "/a/b"));
  dir.Write("f", "x");
  EXPECT_FALSE(CreateDirectoryPath(dir.Path() + "/f/g"));
}

TEST(CreateDirectoryPathTest, ASingleRelativeNameCreatesNothing) {
  ScratchFolder dir;
  // Relative names depend on the working directory of the process, so the test moves into its
  // empty folder. Given a null buffer, getcwd allocates one, which is freed below.
  char* old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  // True does not prove that the folder exists: a name without a separator succeeds and creates
  // nothing.
  EXPECT_TRUE(CreateDirectoryPath("relative"));
  EXPECT_FALSE(DirectoryExists("relative"));
  EXPECT_TRUE(CreateDirectoryPath("ab"));  // too short to create
  EXPECT_EQ(chdir(old), 0);
  free(old);
}

TEST(ReadWholeTextFileTest, LimitZeroByteAndMissingFiles) {
  ScratchFolder dir;
  // The limit is inclusive: a file of exactly this size is read, while one more byte gives
  // kTooLarge and no text at all, not a first part.
  const std::string atLimit = dir.Write("limit.txt", std::string(kMaxWholeFileBytes, 'x'));
  const std::string above = dir.Write("above.txt", std::string(kMaxWholeFileBytes + 1, 'x'));
  const std::string zero = dir.Write("zero.txt", std::string("ab\0cd", 5));

  TextFileResult r = ReadWholeTextFile(atLimit);
  EXPECT_EQ(r.status, TextFileStatus::kRead);
  EXPECT_EQ(r.text.size(), kMaxWholeFileBytes);
  r = ReadWholeTextFile(above);
  EXPECT_EQ(r.status, TextFileStatus::kTooLarge);
  EXPECT_TRUE(r.text.empty());
  // The file has 5 bytes, but the text ends before the zero byte.
  EXPECT_EQ(ReadWholeTextFile(zero).text, "ab");
  EXPECT_EQ(ReadWholeTextFile(dir.Path() + "/none.txt").status, TextFileStatus::kCannotOpen);
  EXPECT_EQ(ReadWholeTextFile(dir.Path()).status, TextFileStatus::kCannotOpen);
}

// The result has three values, so it cannot be used as a plain condition: -1, for no current file,
// would count as true. An empty search text is found in any current file.
TEST(TestFileStringTest, EmptyCurrentFileAndCaseBlindSearch) {
  EXPECT_EQ(TestFileString("", "a"), -1);
  EXPECT_EQ(TestFileString("C:\\Data\\Out.TXT", "out.txt"), 1);
  EXPECT_EQ(TestFileString("C:\\Data\\Out.TXT", "in"), 0);
  EXPECT_EQ(TestFileString("C:\\Data\\Out.TXT", ""), 1);
}

}  // namespace
}  // namespace kov
