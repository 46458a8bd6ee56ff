/*
 * Checks the handling of Windows paths in two parts. The first needs no files: it splits and joins
 * path strings. The second builds a scratch tree on disk and checks that NativePath drops the
 * drive, turns the separators round and finds the real spelling of each level. The tree holds
 * names that differ only by case, so these tests need a case-sensitive file system.
 */
#include "platform/base/winpath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kov {
namespace {

TEST(WinPath, SplitsWithBothSeparators) {
  struct Case {
    const char* path;
    bool absolute;
    int lastSep;
    const char* folder;
    const char* file;
    const char* ext;
  };
  // A drive prefix alone makes a path absolute, so "c:f.wav" is absolute with no separator and its
  // folder is "c:". The colon counts only after a letter, as "1:x" shows. A dot in a folder name
  // starts no extension.
  const Case cases[] = {
      {"", false, -1, "", "", ""},
      {"a.txt", false, -1, "", "a.txt", "txt"},
      {"Media\\A.JPG", false, 5, "Media", "A.JPG", "JPG"},
      {"a/b\\c.tar.gz", false, 3, "a/b", "c.tar.gz", "gz"},
      {"a.dir\\file", false, 5, "a.dir", "file", ""},
      {"\\x.bmp", true, 0, "", "x.bmp", "bmp"},
      {"/x", true, 0, "", "x", ""},
      {"\\\\server\\share\\x", true, 14, "\\\\server\\share", "x", ""},
      {"C:\\Dir\\f.", true, 6, "C:\\Dir", "f.", ""},
      {"c:f.wav", true, -1, "c:", "f.wav", "wav"},
      {"C:", true, -1, "C:", "", ""},
      {"Folder\\", false, 6, "Folder", "", ""},
      {"1:x", false, -1, "", "1:x", ""},
      {"<SrcDir>\\Media\\.hidden", false, 14, "<SrcDir>\\Media", ".hidden", "hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
    EXPECT_EQ(LastSeparator(c.path), c.lastSep) << c.path;
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FilePart(c.path), c.file) << c.path;
    EXPECT_EQ(ExtensionPart(c.path), c.ext) << c.path;
  }
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_FALSE(IsPathSeparator(':'));
}

TEST(WinPath, JoinAddsABackslashOnlyWhereNeeded) {
  EXPECT_EQ(JoinPath("", "a.txt"), "a.txt");
  EXPECT_EQ(JoinPath("C:\\Dir", "a.txt"), "C:\\Dir\\a.txt");
  EXPECT_EQ(JoinPath("C:\\Dir\\", "a.txt"), "C:\\Dir\\a.txt");
  EXPECT_EQ(JoinPath("/tmp/", "a.txt"), "/tmp/a.txt");
  // A bare drive gets the backslash too, which makes the result a path from the root of the drive.
  EXPECT_EQ(JoinPath("C:", "a.txt"), "C:\\a.txt");
}

// A scratch tree with names in mixed case, some that differ only by case.
class NativePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    // A writable array, because mkdtemp puts the generated name in place of the X characters.
    char pattern[] = "/tmp/kov_winpath_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_root = pattern;
    fs::create_directories(m_root + "/Media/Sub");
    fs::create_directories(m_root + "/data");
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    fs::create_directories(m_root +
                           "/\xC3\x9C"
                           "bung");                                                // Übung
    fs::create_directories(m_root + "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0");  // Папка
    // The file DATA stands beside the folder data, and a.txt beside A.TXT, to make lookups that
    // ignore case ambiguous.
    for (const char* f : {"/Media/Sub/File.JPG", "/DATA", "/data/x.txt", "/a.txt", "/A.TXT", "/B.txt"}) {
      std::ofstream(m_root + f) << "x";
    }
    ASSERT_NE(::getcwd(m_oldCwd, sizeof m_oldCwd), nullptr);
  }
  void TearDown() override {
    // Leaves the scratch tree before it is deleted, since a test may have made it the working
    // directory.
    ASSERT_EQ(::chdir(m_oldCwd), 0);
    std::filesystem::remove_all(m_root);
  }

  // The root written the Windows way, with a drive letter and backslashes.
  std::string WinRoot() const {
    std::string s = "C:" + m_root;
    for (char& c : s) c = c == '/' ? '\\' : c;
    return s;
  }

  std::string m_root;
  // Stays empty if SetUp stops early. The chdir in TearDown then fails, and its assertion returns
  // before remove_all.
  char m_oldCwd[4096] = {};
};

TEST_F(NativePathTest, FindsEachExistingLevelIgnoringCase) {
  struct Case {
    const char* winTail;
    const char* nativeTail;
  };
  // For "\a.Txt" neither file matches exactly, and "A.TXT" wins because "A" (0x41) sorts before
  // "a" (0x61). "\Data" gives the file DATA by the same rule, but "\Data\X.TXT" has to pass over
  // it to the folder data. The last two rows show that letters outside ASCII are matched without
  // case as well.
  const Case cases[] = {
      {"\\MEDIA\\sub\\file.jpg", "/Media/Sub/File.JPG"},
      {"/media/SUB/FILE.jpg", "/Media/Sub/File.JPG"},
      {"\\media\\sub\\", "/Media/Sub/"},
      {"\\media\\\\sub", "/Media//Sub"},
      {"\\media\\sub\\new.txt", "/Media/Sub/new.txt"},               // missing file kept as written
      {"\\media\\Nope\\sub\\file.jpg", "/Media/Nope/sub/file.jpg"},  // nothing below a missing level
      {"\\media\\.\\..\\MEDIA\\sub", "/Media/./../Media/Sub"},
      {"\\a.txt", "/a.txt"},  // an exact match wins
      {"\\A.TXT", "/A.TXT"},
      {"\\a.Txt", "/A.TXT"},  // else the first in byte order
      {"\\b.TXT", "/B.txt"},
      {"\\Data", "/DATA"},
      {"\\Data\\X.TXT", "/data/x.txt"},  // above the last level only a folder will do
      {"\\\xC3\xBC"
       "BUNG",
       "/\xC3\x9C"
       "bung"},
      {"\\\xD0\xBF\xD0\x90\xD0\x9F\xD0\x9A\xD0\x90", "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NativePath(WinRoot() + c.winTail), m_root + c.nativeTail) << c.winTail;
  }
}

TEST_F(NativePathTest, RelativePathsStayRelative) {
  ASSERT_EQ(::chdir(m_root.c_str()), 0);
  EXPECT_EQ(NativePath("media\\SUB\\file.jpg"), "Media/Sub/File.JPG");
  // Without a separator after the drive the result stays relative, while "C:\" below becomes the
  // root.
  EXPECT_EQ(NativePath("c:media\\x"), "Media/x");
  EXPECT_EQ(NativePath("missing\\a.txt"), "missing/a.txt");
  EXPECT_EQ(NativePath(""), "");
  EXPECT_EQ(NativePath("C:\\"), "/");
}

}  // namespace
}  // namespace kov
