/*
 * Checks how playlist files become lists of entries, in three layers: choosing the format, parsing
 * bytes in memory, and reading from disk. The parsing cases receive the folder for relative paths
 * as text; the reading cases leave it empty, and it is then taken from the path of the list
 * itself. Entries come out as code page bytes, so UTF-8 input is converted when a byte-order mark,
 * the option or the m3u8 extension calls for it. The last test runs the whole path over shared
 * sample playlists.
 */
#include "platform/base/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/file_tests.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

using Entries = std::vector<std::string>;

// A known type wins over the extension, so "a.pls" with type "TXT" is plain. An unknown type such
// as "other" leaves the choice to the extension, and an unknown extension ends as plain. Case is
// ignored in both.
TEST(ListFileFormatForTest, TypeFirstThenExtension) {
  EXPECT_EQ(ListFileFormatFor("a.txt", "pls"), ListFileFormat::kPLS);
  EXPECT_EQ(ListFileFormatFor("a.pls", "TXT"), ListFileFormat::kPlain);
  EXPECT_EQ(ListFileFormatFor("a.M3U", ""), ListFileFormat::kM3U);
  EXPECT_EQ(ListFileFormatFor("a.m3u8", "other"), ListFileFormat::kM3U);
  EXPECT_EQ(ListFileFormatFor("a.m3l", ""), ListFileFormat::kM3L);
  EXPECT_EQ(ListFileFormatFor("a.lst", ""), ListFileFormat::kPlain);
}

TEST(ParseListFileTest, FormatsAndLineEnds) {
  const std::string folder = "C:\\Lists\\";
  const struct {
    const char* name;
    // A std::string and not a const char*, so that the zero byte case keeps all 8 of its bytes and
    // the parser, not the literal, has to stop at the zero.
    std::string bytes;
    ListFileFormat format;
    // A line end at the very end of the text starts no further entry: "a", an empty line and "b"
    // give three entries, not four. CR LF counts as one end, so in CR CR LF the first CR closes
    // "a" and the pair closes an empty line. A drive letter is enough to make a path absolute,
    // which is why "x:a.mp3" gets no folder. In a PLS list only the File lines give entries.
    Entries expected;
  } cases[] = {
      {"m3u: every line that is neither empty nor a # line is a path",
       "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\nno-extinf.mp3\r\n#EXTINF:2,B\r\nD:\\b.mp3\r\n",
       ListFileFormat::kM3U,
       {folder + "a.mp3", folder + "no-extinf.mp3", "D:\\b.mp3"}},
      {"m3u without #EXTINF: drops its header",
       "#EXTM3U\r\na.mp3\r\n\r\nb.mp3\r\n",
       ListFileFormat::kM3U,
       {folder + "a.mp3", folder + "b.mp3"}},
      {"m3u: an option line after #EXTINF: is no path",
       "#EXTINF:1,A\r\n#EXTVLCOPT:start-time=5\r\na.mp3\r\n",
       ListFileFormat::kM3U,
       {folder + "a.mp3"}},
      {"m3u: an empty line after #EXTINF: is no entry",
       "#EXTINF:1,A\r\n\r\nb.mp3\r\n",
       ListFileFormat::kM3U,
       {folder + "b.mp3"}},
      {"m3l keeps # lines",
       "#EXTINF:1,A\r\na.mp3\r\n",
       ListFileFormat::kM3L,
       {"#EXTINF:1,A", folder + "a.mp3"}},
      {"absolute paths keep their own folder",
       "/music/a.mp3\r\n\\a.mp3\r\n\\\\server\\share\\a.mp3\r\nx:a.mp3\r\nsub/a.mp3\r\n",
       ListFileFormat::kM3L,
       {"/music/a.mp3", "\\a.mp3", "\\\\server\\share\\a.mp3", "x:a.mp3", folder + "sub/a.mp3"}},
      {"pls",
       "[playlist]\r\nFile1=music\\a.mp3\r\nTitle1=x\r\nFile2=C:\\b.mp3\r\nNumberOfEntries=2\r\n",
       ListFileFormat::kPLS,
       {folder + "music\\a.mp3", "C:\\b.mp3"}},
      {"plain keeps empty lines", "a\r\n\r\nb\r\n", ListFileFormat::kPlain, {"a", "", "b"}},
      {"plain keeps paths as written", "x.mp3\r\n", ListFileFormat::kPlain, {"x.mp3"}},
      {"LF line ends", "a.mp3\nb.mp3\n", ListFileFormat::kM3L, {folder + "a.mp3", folder + "b.mp3"}},
      {"CR line ends", "a.mp3\rb.mp3", ListFileFormat::kM3L, {folder + "a.mp3", folder + "b.mp3"}},
      {"mixed line ends", "a\r\nb\nc\rd", ListFileFormat::kPlain, {"a", "b", "c", "d"}},
      {"CR CR LF is two ends", "a\r\r\nb", ListFileFormat::kPlain, {"a", "", "b"}},
      {"the text ends at a zero byte", std::string("a\r\nb\0c\r\n", 8), ListFileFormat::kPlain, {"a", "b"}},
      {"byte-order mark dropped and UTF-8 converted",
       "\xEF\xBB\xBF"
       "C:\\\xC3\xA5.mp3\r\n",
       ListFileFormat::kM3L,
       {"C:\\\xE5.mp3"}},
      {"without the mark bytes stay", "C:\\\xC3\xA5.mp3\r\n", ListFileFormat::kM3L, {"C:\\\xC3\xA5.mp3"}},
      {"empty file", "", ListFileFormat::kPlain, {}},
  };
  for (const auto& c : cases) {
    // Empty options stand for the defaults: empty plain lines are kept, and text without a
    // byte-order mark is not converted.
    EXPECT_EQ(ParseListFile(c.bytes, c.format, folder, {}), c.expected) << c.name;
  }
}

TEST(ParseListFileTest, TheEmptyLineOptionAndUtf8ThatIsNotValid) {
  ListFileOptions dropEmpty;
  // Both empty lines go, the one in the middle and the one at the end.
  dropEmpty.keepEmptyPlainLines = false;
  EXPECT_EQ(ParseListFile("a\r\n\r\nb\n\n", ListFileFormat::kPlain, "", dropEmpty), (Entries{"a", "b"}));
  ListFileOptions utf8;
  // Forces conversion without a mark. CodePage::FromUtf8 would turn the lone E9 into a question
  // mark; here it has to survive, or the entry would name a different file.
  utf8.utf8 = true;
  // A Latin-1 byte in a file read as UTF-8 stays as it is; the valid sequences around it convert.
  EXPECT_EQ(ParseListFile("\xC3\xA9-\xE9-\xC3\xB6", ListFileFormat::kPlain, "", utf8),
            (Entries{"\xE9-\xE9-\xF6"}));
}

TEST(ReadListFileTest, FolderPrefixSizeLimitAndMissingFiles) {
  ScratchFolder dir;
  const std::string list = dir.Write("Lists/songs.m3l", "a.mp3\r\n");
  ListFileResult r = ReadListFile(list, "");
  EXPECT_EQ(r.status, ListFileStatus::kRead);
  // The empty folder argument makes the list's own folder the prefix, joined with the separator
  // already in its path.
  EXPECT_EQ(r.entries, (Entries{dir.Path() + "/Lists/a.mp3"}));
  // A bare name has no folder to put in front.
  const std::string big = dir.Write("big.txt", std::string(kMaxWholeFileBytes + 1, 'x'));
  EXPECT_EQ(ReadListFile(big, "").status, ListFileStatus::kTooBig);
  EXPECT_EQ(ReadListFile(dir.Path() + "/none.m3u", "").status, ListFileStatus::kCannotOpen);
  const std::string at = dir.Write("at.txt", std::string(kMaxWholeFileBytes, 'x'));
  // A file of exactly the limit is still read, and text without any line end is one entry.
  EXPECT_EQ(ReadListFile(at, "").entries.size(), 1u);
  // Without completion (the playlist editor) entries stay as written.
  EXPECT_EQ(ReadListFile(list, "", {}, SystemCodePage(), false).entries, (Entries{"a.mp3"}));
}

TEST(ReadListFileTest, AnM3u8FileIsUtf8WithoutItsMark) {
  ScratchFolder dir;
  // Passed explicitly, so the expected bytes do not depend on the current system code page.
  const CodePage latin1(1252);
  const std::string path = dir.Write("x.m3u8", "C:\\\xC3\xA5.mp3\r\nC:\\\xE5.mp3\r\n");
  // Both lines end up equal by different routes: C3 A5 is valid UTF-8 and becomes E5, while the
  // lone E5 is not valid and stays.
  EXPECT_EQ(ReadListFile(path, "", {}, latin1).entries, (Entries{"C:\\\xE5.mp3", "C:\\\xE5.mp3"}));
  const std::string m3u = dir.Write("x.m3u", "C:\\\xC3\xA5.mp3\r\n");
  // The same bytes under the m3u extension, with no mark, stay two bytes.
  EXPECT_EQ(ReadListFile(m3u, "", {}, latin1).entries, (Entries{"C:\\\xC3\xA5.mp3"}));
}

// Every playlist of the shared test files, against the entries our rules give: the list
// folder in front of every relative path, the M3U lines that are not "#" lines.
TEST(ReadListFileTest, SharedPlaylists) {
  // Ends in a slash because it is put directly in front of both the file names and the expected
  // relative entries. KOV_TESTDATA_DIR has to be defined by the build.
  const std::string dir = std::string(KOV_TESTDATA_DIR) + "/playlists/";
  const struct {
    const char* file;
    Entries expected;
  } cases[] = {
      {"beets_playlist_non_ext.m3u",
       {"/This/is/a/path/to_a_file.mp3", "/This/is/another/path/to_a_file.mp3"}},
      {"beets_playlist_windows.m3u8",
       {"x:\\This\\is\\\xE5\\path\\to_a_file.mp3", "x:\\This\\is\\another\\path\\t\xF6_a_file.mp3"}},
      {"clementine_pls_somafm.pls",
       {"http://streamer-dtc-aa05.somafm.com:80/stream/1018",
        "http://streamer-mtc-aa03.somafm.com:80/stream/1018",
        "http://streamer-ntc-aa04.somafm.com:80/stream/1018", "http://ice.somafm.com/groovesalad"}},
      {"lizzy_test03.m3u",
       {dir + "Alternative\\everclear_SMFTA.mp3", dir + "Comedy\\Weird_Al_Everything_You_Know_Is_Wrong.mp3",
        dir + "Weird_Al_This_Is_The_Life.mp3", "http://www.site.com/~user/gump.mp3",
        "http://www.site.com:8000/listen.pls"}},
      {"lizzy_test03.pls",
       {"http://streamexample.com:80", "http://example.com/song.mp3", "/home/myaccount/album.flac"}},
      {"lizzy_test05.pls",
       {"/fs/My Music/Eloy/02 Journey into 1358.mp3", "http://some.website.com/music.mp3",
        dir + "any url to file"}},
      {"lizzy_test06.m3u",
       {"/music/opeth/white cluster.mp3", "/music/moonlapse vertigo.mp3", "http://ccmixter.org/a/song.mp3",
        "/video/mononoke.avi"}},
      {"mopidy_comment-ext.m3u", {dir + "song1.mp3"}},
      {"mopidy_encoding-ext.m3u", {dir + "\xE6\xF8\xE5.mp3"}},
      {"mopidy_two-ext.m3u", {dir + "song1.mp3", dir + "song2.mp3"}},
  };
  for (const auto& c : cases) {
    const ListFileResult r = ReadListFile(dir + c.file, "");
    EXPECT_EQ(r.status, ListFileStatus::kRead) << c.file;
    EXPECT_EQ(r.entries, c.expected) << c.file;
  }
}

}  // namespace
}  // namespace kov
