/*
 * Checks on the real file system that the player's temp folders are open to the current user only
 * and are not reached through a link. Each test works in a new base folder that is removed
 * afterwards. EnsurePrivateFolder accepts, narrows or refuses a single path, while
 * OpenPrivateTempFolders makes the pair of folders and turns to another name when the usual one is
 * refused.
 */
#include "player/document/private_temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kov {
namespace {

namespace fs = std::filesystem;

class PrivateTempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
    // path.
    std::string pattern = (fs::temp_directory_path() / "kov-privtmp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
  }
  void TearDown() override { fs::remove_all(m_base); }

  // lstat looks at a link itself and does not follow it; the mask drops the file type and keeps
  // the permission, set-id and sticky bits.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  std::string m_base;
};

TEST_F(PrivateTempFolderTest, MakesBothFoldersForThisUserOnly) {
  const PrivateTempFolders f = OpenPrivateTempFolders(m_base);
  ASSERT_FALSE(f.temp.empty());
  EXPECT_EQ(f.temp, m_base + "/kovplayer-" + std::to_string(geteuid()));
  EXPECT_EQ(f.embedded, f.temp + "/KOVRANdel");
  EXPECT_EQ(ModeOf(f.temp), 0700u);
  EXPECT_EQ(ModeOf(f.embedded), 0700u);
  // A second run finds and accepts the same folders.
  EXPECT_EQ(OpenPrivateTempFolders(m_base).embedded, f.embedded);
}

TEST_F(PrivateTempFolderTest, NarrowsAnOwnFolderThatOthersCouldRead) {
  const std::string folder = m_base + "/wide";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The umask trims the mode given to mkdir but not that of chmod, so only this call gives 0777
  // for certain.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  EXPECT_TRUE(EnsurePrivateFolder(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(PrivateTempFolderTest, RefusesLinksAndFiles) {
  // The target alone would be acceptable, an own folder with mode 0700, so the refusal can only
  // come from the link.
  const std::string target = m_base + "/elsewhere";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  const std::string link = m_base + "/link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(EnsurePrivateFolder(link));
  const std::string file = m_base + "/file";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_FALSE(EnsurePrivateFolder(file));
  EXPECT_FALSE(EnsurePrivateFolder(""));
}

TEST_F(PrivateTempFolderTest, APlantedLinkAtTheUsualNameGivesAFreshFolder) {
  const std::string target = m_base + "/planted";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  const std::string usual = m_base + "/kovplayer-" + std::to_string(geteuid());
  ASSERT_EQ(symlink(target.c_str(), usual.c_str()), 0);
  const PrivateTempFolders f = OpenPrivateTempFolders(m_base);
  ASSERT_FALSE(f.temp.empty());
  EXPECT_NE(f.temp, usual);
  // Only the start of the fresh name is fixed: the usual name and a dash.
  EXPECT_EQ(f.temp.rfind(usual + "-", 0), 0u) << f.temp;
  EXPECT_EQ(ModeOf(f.temp), 0700u);
  EXPECT_FALSE(fs::exists(target + "/KOVRANdel"));
}

TEST_F(PrivateTempFolderTest, AnotherUsersFolderIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a folder to another user";
  // Past the skip the effective user is root, so the usual name ends in 0.
  const std::string usual = m_base + "/kovplayer-0";
  ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
  ASSERT_EQ(chown(usual.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(EnsurePrivateFolder(usual));
  const PrivateTempFolders f = OpenPrivateTempFolders(m_base);
  EXPECT_NE(f.temp, usual);
  EXPECT_FALSE(f.embedded.empty());
}

TEST_F(PrivateTempFolderTest, TheRuntimeFolderComesFirst) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", m_base.c_str(), 1);
  EXPECT_EQ(PrivateTempBase(), m_base);
  // Below the runtime folder the name has no user id, unlike below a base that is passed in.
  EXPECT_EQ(OpenPrivateTempFolders().temp, m_base + "/kovplayer");
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_NE(PrivateTempBase(), "relative/dir");
  // A variable that was unset is unset again, not left empty, for tests that run later in this
  // process.
  if (saved)
    setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace kov
