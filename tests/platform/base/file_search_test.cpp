/*
 * Checks an extension filter and a recursive folder search, the latter on small trees made on
 * disk. Search collects the paths in the order the callback gets them, so comparing whole vectors
 * checks order as well as content.
 */
#include "platform/base/file_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

std::vector<std::string> Search(const std::string& folder, const std::string& extensions) {
  std::vector<std::string> found;
  SearchFiles(folder, extensions, [&](const std::string& path) { found.push_back(path); });
  return found;
}

// Only the last path component is searched for an extension, so the dot in "a.b" does not count.
// The empty item after the comma in "mp3," stands for files without an extension.
TEST(MatchesExtensionListTest, ItemsLoseBlanksStarsAndDots) {
  const struct {
    const char* path;
    const char* list;
    bool matches;
  } cases[] = {
      {"a\\song.mp3", "MP3, *.wav", true},
      {"a\\clip.WAV", "MP3, *.wav", true},
      {"a\\track.mp4", "MP3, *.wav", false},
      {"a\\x.mp3", " .mp3", true},
      {"a\\noext", "mp3", false},
      {"a\\noext", "mp3,", true},
      {"a\\x.any", "*", true},
      {"a\\x.any", "*.*", true},
      {"a\\x.any", "", true},
      {"a.b\\noext", "b", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesExtensionList(c.path, c.list), c.matches) << c.path << " " << c.list;
}

TEST(SearchFilesTest, DepthFirstInNameOrderIgnoringCase) {
  ScratchFolder dir;
  dir.Write("song.mp3", "");
  dir.Write("clip.WAV", "");
  dir.Write("track.mp4", "");
  dir.Write("Beta/b.mp3", "");
  dir.Write("alpha/Z.mp3", "");
  dir.Write("alpha/deep/a.mp3", "");
  const std::string& d = dir.Path();
  // Files and folders share one name order: "deep" comes before "Z.mp3", which plain byte order
  // would reverse.
  const std::vector<std::string> expected = {d + "/alpha/deep/a.mp3", d + "/alpha/Z.mp3", d + "/Beta/b.mp3",
                                             d + "/clip.WAV", d + "/song.mp3"};
  EXPECT_EQ(Search(d, "MP3, *.wav"), expected);
  EXPECT_EQ(Search(d, "*").size(), 6u);
}

TEST(SearchFilesTest, JoinsWithTheSeparatorTheFolderUses) {
  ScratchFolder dir;
  dir.Write("Music/Sub/a.mp3", "");
  // The folder stays spelled as the caller wrote it, while names below it keep their case on disk.
  EXPECT_EQ(Search(dir.Path() + "\\MUSIC", "mp3"),
            std::vector<std::string>{dir.Path() + "\\MUSIC\\Sub\\a.mp3"});
  EXPECT_EQ(Search(dir.Path() + "/Music/", "mp3"), std::vector<std::string>{dir.Path() + "/Music/Sub/a.mp3"});
}

TEST(SearchFilesTest, ALinkToItsOwnParentIsEnteredOnce) {
  ScratchFolder dir;
  dir.Write("top/a.mp3", "");
  dir.Write("top/sub/b.mp3", "");
  ASSERT_EQ(symlink("..", (dir.Path() + "/top/sub/loop").c_str()), 0);
  // "alias" sorts before "sub" and leads to the same folder, so b.mp3 is reported under "alias"
  // and not again under "sub".
  ASSERT_EQ(symlink("sub", (dir.Path() + "/top/alias").c_str()), 0);
  const std::string top = dir.Path() + "/top";
  const std::vector<std::string> expected = {top + "/a.mp3", top + "/alias/b.mp3"};
  EXPECT_EQ(Search(top, "mp3"), expected);
  // A second search must give the same result: folders already entered are remembered for one
  // call, not across calls.
  EXPECT_EQ(Search(top, "mp3"), expected);
}

TEST(SearchFilesTest, AMissingFolderFindsNothing) {
  ScratchFolder dir;
  EXPECT_TRUE(Search(dir.Path() + "/none", "").empty());
}

}  // namespace
}  // namespace kov
