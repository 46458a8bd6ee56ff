/*
 * Checks how a PathMacroTable replaces bracketed names such as "<SrcDir>" with folders, drives or
 * a file path taken from a PathMacroSources. The tests expand a text through a table of their own
 * and compare the whole result. A table keeps values from one Expand to the next until Invalidate,
 * so where the sources change part-way the order of the calls matters.
 */
#include "player/app/path_macros.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

// projectFile is a file path, and "<SrcDir>" is what remains once its last part is cut off:
// "C:\\Shows\\player.exe" gives "C:\\Shows".
PathMacroSources Sources() {
  PathMacroSources s;
  s.projectFile = "C:\\Shows\\player.exe";
  s.cdDrive = "D:";
  s.currentFile = "C:\\Docs\\chosen.txt";
  s.embedded = "C:\\Temp\\KOVRANdel";
  s.windowsFolder = "C:\\Windows";
  s.systemFolder = "C:\\Windows\\System32";
  s.tempFolder = "C:\\Temp";
  return s;
}

TEST(PathMacros, Expansion) {
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"<SrcDir>\\Media\\A.JPG", "C:\\Shows\\Media\\A.JPG"},
      {"<SrcDir>Media\\A.JPG", "C:\\Shows\\Media\\A.JPG"},  // a backslash is put in
      {"<SrcDir>/Media/A.JPG", "C:\\Shows/Media/A.JPG"},    // either separator counts
      {"<SrcDrive>\\x", "C:\\x"},
      {" <Temp>\\a.txt ", " C:\\Temp\\a.txt "},  // the text's own blanks stay
      {"<Temp>", "C:\\Temp\\"},
      {"<Embedded>\\CURSOR_3.CUR", "C:\\Temp\\KOVRANdel\\CURSOR_3.CUR"},
      {"<CD>\\setup.exe", "D:\\setup.exe"},
      {"<Windows>\\a <System>\\b", "C:\\Windows\\a C:\\Windows\\System32\\b"},
      // The first occurrence decides the separator for all of them.
      {"<Temp>\\a;<Temp>b", "C:\\Temp\\a;C:\\Tempb"},
      {"prefix <File> suffix", "C:\\Docs\\chosen.txt"},  // "<File>" is the current file alone
      {"<srcdir>\\a", "<srcdir>\\a"},                    // names are case-sensitive
      {"no macro", "no macro"},
      {"", ""},
  };
  // One table can serve all the cases because the sources are the same for each.
  PathMacroTable table;
  for (const Case& c : cases) EXPECT_EQ(table.Expand(c.text, Sources()), c.expanded) << c.text;
}

TEST(PathMacros, AValueHoldingAMacroNameIsNotExpandedAgain) {
  PathMacroSources s = Sources();
  s.projectFile = "/home/u/<Temp>/player";
  PathMacroTable table;
  // The "<Temp>" inside the project's path stays as it is, while the one in the text becomes
  // "C:\\Temp".
  EXPECT_EQ(table.Expand("<SrcDir>\\a <Temp>\\b", s), "/home/u/<Temp>\\a C:\\Temp\\b");
}

TEST(PathMacros, ValuesAreTakenOnceButTheCurrentFileEveryTime) {
  PathMacroTable table;
  PathMacroSources s = Sources();
  EXPECT_EQ(table.Expand("<SrcDir>\\x", s), "C:\\Shows\\x");
  s.projectFile = "E:\\Other\\player.exe";
  s.currentFile = "E:\\new.txt";
  // The table still holds the first folder although projectFile has changed.
  EXPECT_EQ(table.Expand("<SrcDir>\\x", s), "C:\\Shows\\x");
  EXPECT_EQ(table.Expand("<File>", s), "E:\\new.txt");
  table.Invalidate();
  EXPECT_EQ(table.Expand("<SrcDir>\\x", s), "E:\\Other\\x");
}

TEST(PathMacros, LinuxProgramPaths) {
  PathMacroSources s;
  s.projectFile = "/opt/kov/kovplayer";
  PathMacroTable table;
  EXPECT_EQ(table.Expand("<SrcDir>\\Media\\a.jpg", s), "/opt/kov\\Media\\a.jpg");
  // A path from the root has no drive.
  EXPECT_EQ(table.Expand("<SrcDrive>\\a", s), "\\a");
}

}  // namespace
}  // namespace kov
