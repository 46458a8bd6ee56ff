/*
 * Runs the file, dialog, clipboard, window, font and printing commands as script text and checks
 * what they leave behind. Each test prepares variables, real files in a scratch folder or queued
 * dialog answers, then calls Run. Afterwards it reads script variables, recorded calls and message
 * boxes. State lasts from one Run to the next within a test, so later steps often rely on
 * variables or counters left by earlier ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/file_tests.h"
#include "tests/player/app/commands/commands_fixture.h"

namespace kov {
namespace {

// Binary mode keeps line ends as they are, so the comparison sees the exact bytes.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(CommandsTest, SaveAndLoadVariable) {
  host.evaluator.SetStringVariable("name$", "Ann");
  host.evaluator.SetNumberVariable("i", 4);
  // An empty key is stored under "Default", and a number is stored without its fraction: 2.7
  // becomes "2".
  Run("SaveVariable(\"\",\"2.7\")|SaveVariable(\"who\",\"name$\")|SaveVariable(\"list\",\"name$\")");
  EXPECT_EQ(settings.GetProfileString("KOV", "Default", "?"), "2");
  EXPECT_EQ(settings.GetProfileString("KOV", "who", "?"), "Ann");

  Run("LoadVariable(\"\",\"n\")|LoadVariable(\"who\",\"w$\")|LoadVariable(\"missing\",\"m\")|"
      "LoadVariable(\"missing\",\"ms$\")|LoadVariable(\"list\",\"list$[i]\")|LoadVariable(\"who\",\"other[i]$"
      "\")|"
      "LoadVariable(\"who\",\"third$[2.9]\")");
  // The sign in the target's name picks the type: "n" receives the number 2, "w$" the text. An
  // index may stand before or after the sign, so with i = 4 "other[i]$" is other$[4], and an index
  // of 2.9 is cut to 2.
  EXPECT_EQ(Number("n"), 2);
  EXPECT_EQ(Text("w$"), "Ann");
  EXPECT_EQ(Number("m"), 0);
  EXPECT_EQ(Text("ms$"), "");
  // Text reads a missing variable as empty too, so this shows that loading a missing key still
  // creates the string variable.
  EXPECT_TRUE(host.evaluator.Variables().Find("ms$"));
  EXPECT_EQ(Text("list$[4]"), "Ann");
  EXPECT_EQ(Text("other$[4]"), "Ann");
  EXPECT_EQ(Text("third$[2]"), "Ann");
}

// Here the name is evaluated as a number instead, and an unknown one gives 0.
TEST_F(CommandsTest, SaveVariableOfAMissingStringVariableWritesItsNumber) {
  services.profileSection = "Proj";
  Run("SaveVariable(\"k\",\"nothere$\")");
  EXPECT_EQ(settings.GetProfileString("Proj", "k", "?"), "0");
}

TEST_F(CommandsTest, FileDialogsSetTheVariablesAndObjects) {
  // The fake only records text for listed names, so without this the checks of shown below would
  // find nothing.
  statusObjects.names = {"CBK_OpenFile", "CBK_OpenDir"};
  host.dialogs.QueueFileName("C:\\Data\\out.txt");
  // The filter through a variable: "|" separates the lines of these test scripts.
  host.evaluator.SetStringVariable("filter$", "Texts|*.txt||");
  Run("SaveFile(\"filter$\",\"txt\")");
  ASSERT_EQ(host.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(host.dialogs.fileRequests[0].mode, FileDialogMode::kSave);
  EXPECT_EQ(host.dialogs.fileRequests[0].filter, "Texts|*.txt||");
  EXPECT_EQ(host.dialogs.fileRequests[0].defaultName, "txt");
  // The chosen path is cut after its last separator: the folder part keeps the separator, and the
  // rest is the file name. Both parts go to variables and to the status objects of the same names.
  EXPECT_EQ(Text("OpenFile$"), "C:\\Data\\out.txt");
  EXPECT_EQ(Text("CBK_OpenFile"), "out.txt");
  EXPECT_EQ(Text("CBK_OpenDir"), "C:\\Data\\");
  EXPECT_EQ(currentFile, "C:\\Data\\out.txt");
  EXPECT_EQ(statusObjects.shown["CBK_OpenFile"], "out.txt");
  EXPECT_EQ(statusObjects.shown["CBK_OpenDir"], "C:\\Data\\");

  host.dialogs.QueueFileName("/home/u/song.mp3");
  Run("OpenFile(\"filter$\",\"\")");
  EXPECT_EQ(host.dialogs.fileRequests[1].mode, FileDialogMode::kOpen);
  // A forward slash separates the folder just as a backslash does.
  EXPECT_EQ(Text("CBK_OpenDir"), "/home/u/");
  EXPECT_EQ(Text("CBK_OpenFile"), "song.mp3");

  // Cancel empties the three variables and keeps the current file.
  Run("OpenFile(\"filter$\",\"\")");
  // No answer was queued for this third dialog, which the fake treats as a cancel.
  EXPECT_EQ(Text("OpenFile$"), "");
  EXPECT_EQ(Text("CBK_OpenDir"), "");
  EXPECT_EQ(statusObjects.shown["CBK_OpenFile"], "");
  EXPECT_EQ(currentFile, "/home/u/song.mp3");
}

TEST_F(CommandsTest, FolderBrowser) {
  host.evaluator.SetStringVariable("OpenFile$", "kept");
  const std::string root = folder.MakeFolder("root");
  host.dialogs.QueueFolder(root + "/sub");
  Run("BrowseForFolder(\"Pick\",\"" + root + "\")");
  ASSERT_EQ(host.dialogs.folderRequests.size(), 1u);
  EXPECT_EQ(host.dialogs.folderRequests[0], std::make_pair(std::string("Pick"), root));
  // A chosen folder is stored without a trailing separator, unlike the folder part of a file
  // dialog.
  EXPECT_EQ(Text("CBK_OpenDir"), root + "/sub");
  EXPECT_EQ(Text("OpenFile$"), "kept");

  // A missing initial folder shows nothing.
  Run("BrowseForFolder(\"Pick\",\"" + root + "/missing\")");
  EXPECT_EQ(host.dialogs.folderRequests.size(), 1u);
  // The request count stays at one, yet the variable is emptied, so the earlier choice does not
  // survive a folder that can't be shown.
  EXPECT_EQ(Text("CBK_OpenDir"), "");
}

TEST_F(CommandsTest, FileStringAndFileExist) {
  Run("FileString(\"out\",\"before\")");
  // With no current file the answer is -1, distinct from the 0 for a text that does not occur.
  EXPECT_EQ(Number("before"), -1);
  currentFile = "C:\\Data\\OUT.txt";
  // Matching ignores case: "out" is found in "OUT.txt".
  Run("FileString(\"out\",\"yes\")|FileString(\"in\",\"no\")");
  EXPECT_EQ(Number("yes"), 1);
  EXPECT_EQ(Number("no"), 0);

  folder.Write("a.txt", "x");
  const std::string prefix = folder.Path() + "/";
  // The name is padded so that the whole path has 251 characters. The file does exist, so the 0
  // expected for it below comes from the length of its path.
  const std::string long251 = folder.Write(std::string(251 - prefix.size(), 'b'), "x");
  host.evaluator.SetStringVariable("long$", long251);
  Run("FileExist(\"<SrcDir>\\A.TXT\",\"f\")|FileExist(\"<SrcDir>\",\"d\")|FileExist(\"long$\",\"l\")|"
      "FileExist(\"<SrcDir>\\none\",\"n\")|FileExist(\"\",\"e\")");
  EXPECT_EQ(Number("f"), 1);
  EXPECT_EQ(Number("d"), 1);
  EXPECT_EQ(Number("l"), 0);
  EXPECT_EQ(Number("n"), 0);
  // An empty file name stores nothing, not even a 0, so the variable is not created.
  EXPECT_FALSE(host.evaluator.Variables().Find("e"));
}

TEST_F(CommandsTest, LoadTextSources) {
  folder.Write("a.txt", "from file");
  // One byte over the limit is enough for the file to be refused further down.
  const std::string big = folder.Write("big.txt", std::string(kMaxWholeFileBytes + 1, 'x'));
  host.evaluator.SetStringVariable("named$", "value of named");
  host.evaluator.SetNumberVariable("i", 3);
  // "FILE:" asks for a file's contents and "STRING:" keeps the text even if it names a file.
  // Without a prefix, a path that can be read gives its contents. Whatever can't be read as a file
  // comes back as the text itself, with macros and variables already expanded.
  const struct {
    std::string argument;
    std::string expected;
  } cases[] = {
      {"FILE:<SrcDir>\\a.txt", "from file"},
      {"<SrcDir>\\a.txt", "from file"},  // a native path the macro gave reads as a file
      {"STRING:Hello", "Hello"},
      {"STRING:<SrcDir>\\a.txt", folder.Path() + "\\a.txt"},
      {"plain words", "plain words"},
      {"named$", "value of named"},
      {"FILE:<SrcDir>\\none.txt", folder.Path() + "\\none.txt"},
      {"C:\\none.txt", "C:\\none.txt"},
  };
  for (const auto& c : cases) {
    Run("LoadText(\"out$\",\"" + c.argument + "\")");
    EXPECT_EQ(Text("out$"), c.expected) << c.argument;
  }
  Run("LoadText(\"arr$[i]\",\"STRING:x\")|LoadText(\"arr[i]$\",\"STRING:y\")");
  // Both spellings reach the same element with i = 3, so the second line overwrites the "x" of the
  // first.
  EXPECT_EQ(Text("arr$[3]"), "y");
  EXPECT_TRUE(host.dialogs.boxes.empty());

  host.evaluator.SetStringVariable("big$", big);
  Run("LoadText(\"out$\",\"FILE:big$\")");
  // The target is emptied, not left at the value of the last case, and exactly one warning is
  // shown.
  EXPECT_EQ(Text("out$"), "");
  ASSERT_EQ(host.dialogs.boxes.size(), 1u);
  EXPECT_EQ(host.dialogs.boxes[0].text, "The file is too large to open.");
  EXPECT_EQ(host.dialogs.boxes[0].caption, "Warning");
  EXPECT_EQ(host.dialogs.boxes[0].style, kMbOk | kMbIconWarning);
}

TEST_F(CommandsTest, LoadTextFromTheSongList) {
  songs.paths = {"C:\\a.mp3", "C:\\b.mp3"};
  host.objectNames = {"Text1"};
  host.invalidations.clear();
  // Entries count from 1. The plus form adds a line break and the entry to the text already there,
  // while the plain form replaces it. A number outside the list, such as 3 or 0 here, gives empty
  // text.
  Run("LoadText(\"Text1\",\"<List+>2\")");
  EXPECT_EQ(objects.text, "first line\r\nC:\\b.mp3");
  ASSERT_FALSE(host.invalidations.empty());
  // The object's rectangle {10, 20, 30, 200} grown by one on every side.
  EXPECT_EQ(host.invalidations.back().rect, (Rect{9, 19, 31, 201}));
  Run("LoadText(\"Text1\",\"<List>1\")");
  EXPECT_EQ(objects.text, "C:\\a.mp3");
  Run("LoadText(\"Text1\",\"<List>3\")");
  EXPECT_EQ(objects.text, "");
  Run("LoadText(\"v$\",\"<List+>1\")|LoadText(\"w$\",\"<List>0\")");
  // The line break is added even when the variable had no text before.
  EXPECT_EQ(Text("v$"), "\r\nC:\\a.mp3");
  EXPECT_EQ(Text("w$"), "");
  // Nothing without a target of either kind or without a source.
  Run("LoadText(\"\",\"STRING:x\")|LoadText(\"Text1\",\"\")");
  EXPECT_EQ(objects.text, "");
}

// An empty folder and pattern search the project folder and its subfolders for a default set of
// types, which takes in .ogg, .MPG and .asf but not .mp3. The list replaces the old one and the
// current entry goes from 7 back to 1.
TEST_F(CommandsTest, SearchForFilesFillsTheSongList) {
  folder.Write("b.MPG", "");
  folder.Write("a.ogg", "");
  folder.Write("sub/c.asf", "");
  folder.Write("x.mp3", "");
  statusObjects.names = {"CBK_NumInList"};
  songs.current = 7;
  const int pumpsBefore = host.wait.pumps;
  int largestSeen = 0;
  // Reads the count during the search, not after it. Number fails the test if the variable does
  // not exist yet, so the count has to be stored before each pump. Three files found give three
  // pumps and a largest count of 3.
  host.wait.onPump = [&] { largestSeen = std::max(largestSeen, static_cast<int>(Number("CBK_NumInList"))); };
  Run("SearchForFiles(\"\",\"\")");
  const std::string& d = folder.Path();
  EXPECT_EQ(songs.paths, (std::vector<std::string>{d + "/a.ogg", d + "/b.MPG", d + "/sub/c.asf"}));
  EXPECT_EQ(songs.current, 1);
  EXPECT_EQ(Number("CBK_CurItemList"), 1);
  EXPECT_EQ(Number("CBK_NumInList"), 3);
  EXPECT_EQ(statusObjects.shown["CBK_NumInList"], "3");
  EXPECT_EQ(host.wait.pumps - pumpsBefore, 3);
  EXPECT_EQ(largestSeen, 3);

  host.wait.onPump = nullptr;
  // Blanks around the pattern are dropped and case is ignored. The folder is kept as written, so
  // its backslash appears in the result.
  Run("SearchForFiles(\"<SrcDir>\\sub\",\" *.ASF \")");
  EXPECT_EQ(songs.paths, (std::vector<std::string>{d + "\\sub\\c.asf"}));
}

TEST_F(CommandsTest, ClipboardSendAndRead) {
  host.evaluator.SetNumberVariable("count", 3.9);
  host.evaluator.SetStringVariable("name$", "Bob");
  // Numbers lose their fraction toward zero: 3.9 gives 3 and -2.5 gives -2. -0.5 has to give "0"
  // without a sign, and 3e9 is beyond a 32-bit int. The name of an unknown string variable is sent
  // as plain text.
  const std::pair<std::string, std::string> sends[] = {{"count", "3"},        {"name$", "Bob"},
                                                       {"3e9", "3000000000"}, {"-2.5", "-2"},
                                                       {"-0.5", "0"},         {"missing$", "missing$"}};
  for (const auto& [argument, expected] : sends) {
    Run("Clipboard(\" SEND \",\"" + argument + "\")");
    EXPECT_EQ(clipboard.text, std::optional<std::string>(expected)) << argument;
    EXPECT_FALSE(clipboard.isOpen);
  }
  clipboard.text = "42.5 apples";
  // A string variable takes the whole text, a numeric one only the number it starts with, here
  // 42.5.
  Run("Clipboard(\"get\",\"got$\")|Clipboard(\"get\",\"got\")");
  EXPECT_EQ(Text("got$"), "42.5 apples");
  EXPECT_EQ(Number("got"), 42.5);
  clipboard.text.reset();
  Run("Clipboard(\"get\",\"none$\")");
  // When the clipboard has no text, the target variable is not even created.
  EXPECT_FALSE(host.evaluator.Variables().Find("none$"));
}

TEST_F(CommandsTest, ClipboardRetriesWhileBusy) {
  clipboard.refusals = 3;
  int pumps = host.wait.pumps;
  Run("Clipboard(\"send\",\"1\")");
  EXPECT_EQ(clipboard.text, std::optional<std::string>("1"));
  // Three refusals cost three waits, and the fourth try succeeds.
  EXPECT_EQ(host.wait.pumps - pumps, 3);

  clipboard.refusals = 100;
  clipboard.text = "old";
  pumps = host.wait.pumps;
  // After ten waits the command gives up without touching the clipboard, and the script goes on to
  // its end.
  EXPECT_EQ(Run("Clipboard(\"send\",\"2\")|x=1"), 1);
  EXPECT_EQ(clipboard.text, std::optional<std::string>("old"));
  EXPECT_EQ(host.wait.pumps - pumps, 10);
  // Four tries from the first command and eleven from the second: one at the start and one after
  // each of its ten waits.
  EXPECT_EQ(clipboard.opens, 4 + 11);

  // A close asked for during the wait ends the script.
  clipboard.refusals = 100;
  host.wait.closeRequested = true;
  EXPECT_EQ(Run("Clipboard(\"send\",\"3\")|after=1"), 0);
  EXPECT_FALSE(host.evaluator.Variables().Find("after"));
}

// The sizes given are for the client area, and the frame is added: 800 + 8 = 808 and 600 + 30 =
// 630. A width of 0 or a missing height keeps the present one, so 640 + 8 = 648 and 480 + 30 =
// 510. Moving and centering first discard a pending placement, and the order of these calls is
// checked too.
TEST_F(CommandsTest, SysCommandWindow) {
  const struct {
    std::string line;
    std::vector<std::string> calls;
  } cases[] = {
      {"SysCommand(\"resizewindow\",\"800,600\")", {"size 808,630"}},
      {"SysCommand(\"ResizeWindow\",\"0,600\")", {"size 648,630"}},
      {"SysCommand(\"resizewindow\",\"800\")", {"size 808,510"}},
      {"SysCommand(\"movewindow\",\"10,20\")", {"discard", "move 10,20"}},
      {"SysCommand(\"centerwindow\",\"\")", {"discard", "center"}},
      {"SysCommand(\"ALWAYSONTOP\",\"\")", {"topmost"}},
      {"SysCommand(\"notalwaysontop\",\"\")", {"not topmost"}},
      {"SysCommand(\"unknown\",\"1,2\")", {}},
  };
  for (const auto& c : cases) {
    window.calls.clear();
    Run(c.line);
    EXPECT_EQ(window.calls, c.calls) << c.line;
  }
  host.invalidations.clear();
  Run("SysCommand(\"resizewindow\",\"800,600\")");
  EXPECT_EQ(host.invalidations, (std::vector<Invalidation>{{{}, true, true}}));
}

TEST_F(CommandsTest, SysCommandCopyFile) {
  folder.Write("src.txt", "new bytes");
  // The folders "made" and "deeper" do not exist beforehand, so the command has to create them.
  Run("SysCommand(\"copyfile\",\"<SrcDir>\\src.txt,<SrcDir>\\made\\deeper\\dst.txt\")");
  EXPECT_EQ(Slurp(folder.Path() + "/made/deeper/dst.txt"), "new bytes");
  EXPECT_TRUE(host.dialogs.boxes.empty());

  // Onto itself: the bytes stay.
  Run("SysCommand(\"copyfile\",\"<SrcDir>\\src.txt,<SrcDir>\\SRC.TXT\")");
  EXPECT_EQ(Slurp(folder.Path() + "/src.txt"), "new bytes");

  // A missing source leaves the old destination whole and says so.
  folder.Write("old.txt", "old bytes");
  Run("SysCommand(\"copyfile\",\"<SrcDir>\\none.txt,<SrcDir>\\old.txt\")");
  // The destination must not be opened or cut short until the source is known to be readable.
  EXPECT_EQ(Slurp(folder.Path() + "/old.txt"), "old bytes");
  EXPECT_EQ(host.dialogs.Texts(), std::vector<std::string>{"Can't copy\n" + folder.Path() + "\\old.txt"});
}

TEST_F(CommandsTest, FontsAndPrinting) {
  Run("InstallFont(\"<SrcDir>\\a.ttf\",\"\")");
  EXPECT_EQ(fonts.installed, std::vector<std::string>{folder.Path() + "\\a.ttf"});
  EXPECT_TRUE(host.dialogs.boxes.empty());
  fonts.succeed = false;
  // The empty path never reaches the installer: the two recorded attempts are a.ttf and bad.ttf,
  // and only the latter brings up a message.
  Run("InstallFont(\"bad.ttf\",\"\")|InstallFont(\"\",\"\")");
  EXPECT_EQ(host.dialogs.Texts(), std::vector<std::string>{"Error, Cannot create Font resource \nbad.ttf"});
  EXPECT_EQ(fonts.installed.size(), 2u);

  host.objectNames = {"Obj"};
  // Eight commands give six calls, since those naming an unknown object print nothing. An empty
  // percentage means 100. PrintPage passes an empty rectangle, while PrintRect passes that of its
  // object.
  Run("PrintText(\"Obj\",\"FONT_FROM_OBJECT\")|PrintText(\"Obj\",\"\")|PrintText(\"none\",\"\")|"
      "PrintPage(\"\",\"\")|PrintPage(\"50\",\"\")|PrintRect(\"Obj\",\"\")|PrintRect(\"Obj\",\"25\")|"
      "PrintRect(\"none\",\"25\")");
  EXPECT_EQ(printing.calls,
            (std::vector<std::string>{"text first line font Arial", "text first line", "page 100 0,0,0,0",
                                      "page 50 0,0,0,0", "page 100 10,20,30,200", "page 25 10,20,30,200"}));
}

}  // namespace
}  // namespace kov
