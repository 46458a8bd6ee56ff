// The list box and song list commands through the executor, over a real list window off
// screen, the song list and fakes for the editor, the status objects and the dialogs.
#include "tests/script/script_executor_fixture.h"
// (its own block: the fixture names a member that Qt defines as a macro)
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <fstream>
#include <iterator>

#include "platform/base/file_tests.h"
#include "player/app/commands/command_services.h"
#include "player/app/commands/list_commands.h"
#include "script/status_variables.h"
#include "tests/media/listbox/list_box_fixture.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

using Texts = std::vector<std::string>;

// Binary mode keeps "\r\n" as two characters, which the save tests compare. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names are matched without regard to the object's kind, so "Pic" lets a test aim a list
// command at an object that is no list box.
class ListScriptHost : public FakeScriptHost {
 public:
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    if (reference == "List") return list;
    if (reference == "Pic") return picture;
    return nullptr;
  }
  CPageObject* list = nullptr;
  CPageObject* picture = nullptr;
};

// It claims to have every object, so no text is held back for want of one. The map keeps the last
// text shown under each name.
class StatusObjects : public IStatusObjects {
 public:
  bool HasObject(std::string_view) const override { return true; }
  void ShowText(std::string_view name, std::string_view text) override { shown[std::string(name)] = text; }
  std::map<std::string, std::string> shown;
};

// Each test starts with a list box object that has no window yet; Make() creates one. The song
// list, the editor and the status objects are members, so a test can set them up and look at them
// between script runs.
class ListCommandsTest : public testing::Test {
 protected:
  ListCommandsTest() : executor(host) {
    host.executor = &executor;
    host.list = &object;
    host.picture = &picture;
    picture.m_kind = ObjectKind::IMAGE;
    services.songList = &songs;
    services.statusObjects = &status;
    // Stands in for the player's path macros with the scratch folder as <SrcDir>, so that scripts
    // can name files which the test has written there.
    services.expandPathMacros = [this](std::string_view t) {
      std::string s(t);
      ReplaceAll(s, "<SrcDir>", folder.Path());
      return s;
    };
    // The editor is replaced by a function that notes the paths it was opened with and returns the
    // prepared answer.
    RegisterListCommands(executor.Commands(), services, [this](const Texts& paths) -> std::optional<Texts> {
      editorStarts.push_back(paths);
      return editorAnswer;
    });
    parent.resize(400, 300);
    object.m_kind = ObjectKind::LISTBOX;
    object.m_name = "List";
    object.m_rect = {0, 0, 300, 200};
  }
  // The window goes first, while the events and the parent widget it was given are still alive; by
  // member order the events would be destroyed before the object. Qt deletions posted with
  // deleteLater are then carried out here instead of being left for a later test.
  ~ListCommandsTest() override {
    object.m_listWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Replaces an earlier window, so a test can call it again to start with an empty list. The
  // options are set before Create() so that the window is built with them, and ownership passes to
  // the object first, as the commands find the window there.
  CListBoxOb& Make(ListBoxOptions options = {}) {
    auto made = std::make_unique<CListBoxOb>(object, events);
    made->Options() = options;
    CListBoxOb* raw = made.get();
    object.m_listWindow = std::move(made);
    raw->Create(object.m_rect, &parent, {}, false, LOGFONT{});
    return *raw;
  }
  // Needs a window made by Make() beforehand, since the cast result is used without a test for
  // null.
  CListBoxOb& List() { return *dynamic_cast<CListBoxOb*>(object.m_listWindow.get()); }
  // Column 0 holds the numbers, 1 the titles and 2 the lengths; rows count from 0 here, whereas
  // the script commands count from 1.
  Texts Column(int column) {
    Texts out;
    for (int r = 0; r < static_cast<int>(List().Items().Count()); ++r)
      out.push_back(List().RowText(r, column));
    return out;
  }
  // The value is what an item stands for, such as its path, and can differ from the title in
  // column 1.
  Texts Values() {
    Texts out;
    for (const ListItem& i : List().Items().Items()) out.push_back(i.value);
    return out;
  }

  // Script lines separated by "\n".
  int Run(const std::string& text) {
    // The lines are passed on as they are. "|" cannot serve as a line separator here, because the
    // tests use it inside arguments to split item texts.
    const std::string& lines = text;
    // Kept apart from host.dialogs, so that a message from parsing cannot be mistaken for one
    // shown by a command.
    RecordingDialogService quiet;
    script = std::make_unique<CScript>();
    script->ParseText(lines, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    EXPECT_TRUE(quiet.boxes.empty()) << text;
    script->m_ownerName = "Owner";
    return executor.RunScript(*script);
  }
  double Number(const std::string& name) {
    double v = -12345;
    host.evaluator.GetNumberVariable(name, v);
    return v;
  }
  std::string Text(const std::string& name) {
    std::string v;
    host.evaluator.GetStringVariable(name, v);
    return v;
  }

  ScratchFolder folder;
  ListScriptHost host;
  CScriptExecutor executor;
  SongList songs;
  StatusObjects status;
  CommandServices services;
  std::vector<Texts> editorStarts;
  // Empty means that the editor was cancelled, which is the state each test starts with.
  std::optional<Texts> editorAnswer;
  QWidget parent;
  CPageObject object;
  CPageObject picture;
  test::RecordingListEvents events;
  std::unique_ptr<CScript> script;
};

TEST_F(ListCommandsTest, AddItemFromTheSongList) {
  // The titles are cut from these paths. The first two lose folder and extension, giving "One" and
  // "two". The third has no extension and the fourth has its dot in a folder name, so both keep
  // the whole path as title.
  songs.paths = {"C:\\Music\\One.mp3", "/music/two.ogg", "D:\\Three", "C:\\a.b\\four"};
  const struct {
    std::string argument;
    Texts titles;
    Texts values;
  } cases[] = {
      {"<List>3", {"D:\\Three"}, {"D:\\Three"}},
      {"<List>", {"One", "two", "D:\\Three", "C:\\a.b\\four"}, songs.paths},
      {"<List>9", {}, {}},
      {"<List>1", {"One"}, {"C:\\Music\\One.mp3"}},
  };
  // "<List>" takes the whole song list, and a number after it picks one entry counted from 1.
  // "<List>9" lies past the four entries and adds nothing.
  for (const auto& c : cases) {
    Make();
    Run("ListBoxAddItem(\"List\", \"" + c.argument + "\")");
    EXPECT_EQ(Column(1), c.titles) << c.argument;
    EXPECT_EQ(Values(), c.values) << c.argument;
    // Items from the song list have no length yet and show this placeholder.
    for (const std::string& length : Column(2)) EXPECT_EQ(length, "unkn.") << c.argument;
  }
}

TEST_F(ListCommandsTest, AddItemTextsArraysFilesAndReset) {
  folder.Write("songs.m3u", "#EXTINF:1,A\r\na.mp3\r\n");
  Make();
  // Each item ends with its separator. "x;y;z" therefore adds x and y, while z, which no ";"
  // follows, is left out.
  Run("items$ = 'x;y;z'\nListBoxAddItem(\"List\", \"items$,;\")");
  EXPECT_EQ(Column(1), (Texts{"x", "y"}));
  Run("ListBoxAddItem(\"List\", \"RESET\")");
  EXPECT_TRUE(Column(1).empty());
  // "n[]$" stands for the array whose elements are n$[1], n$[2] and so on, and adds them in index
  // order.
  Run("n$[1] = 'first'\nn$[2] = 'second'\nListBoxAddItem(\"List\", \"n[]$\")");
  EXPECT_EQ(Column(1), (Texts{"first", "second"}));
  // A relative entry in a list file is resolved against the folder of that file. The title is the
  // full path here, not the "A" from the #EXTINF line.
  Run("ListBoxAddItem(\"List\", \"RESET\")\nListBoxAddItem(\"List\", \"<SrcDir>/songs.m3u\")");
  EXPECT_EQ(Column(1), (Texts{folder.Path() + "/a.mp3"}));
  // The length stays blank here, unlike the "unkn." of items that come from the song list.
  EXPECT_EQ(Column(2), (Texts{""}));
  // STRING: takes the text of the variable named after it; words that match no special form are
  // added unchanged.
  Run("t$ = 'typed'\nListBoxAddItem(\"List\", \"STRING:t$\")\nListBoxAddItem(\"List\", \"plain words\")");
  EXPECT_EQ(Column(1), (Texts{folder.Path() + "/a.mp3", "typed", "plain words"}));
  // The shuffled order is not predictable, so the count is all that can be checked. It also shows
  // that the line aimed at the picture added nothing.
  Run("ListBoxAddItem(\"List\", \"RANDOMIZE\")\nListBoxAddItem(\"Pic\", \"on a picture\")");
  EXPECT_EQ(Column(1).size(), 3u);
}

TEST_F(ListCommandsTest, ItemNumbers) {
  Make();
  // s$ is not set yet, so this adds no item; the exact comparison after the next line would show a
  // stray one.
  Run("ListBoxAddItem(\"List\", \"s$,|\")");
  Run("s$ = 'a|b|c|d|'\nListBoxAddItem(\"List\", \"s$,|\")");
  ASSERT_EQ(Column(1), (Texts{"a", "b", "c", "d"}));
  // Numbers run from 1 to the count of items. 0, -2 and 9 are outside that range and are ignored,
  // while -1 has a meaning of its own, used at the end of this test.
  Run("ListBoxDeleteItem(\"List\", \"0\")\nListBoxDeleteItem(\"List\", \"-2\")\nListBoxDeleteItem(\"List\", "
      "\"9\")");
  EXPECT_EQ(Column(1).size(), 4u);
  Run("ListBoxDeleteItem(\"List\", \"2\")");
  EXPECT_EQ(Column(1), (Texts{"a", "c", "d"}));
  // Moving swaps two items and does not shift those between them: from a, c, d, item 1 goes to
  // place 3 and d comes to the front. Shifting would have given c, d, a.
  Run("ListBoxSelectItem(\"List\", \"1\")\nListBoxMoveItem(\"List\", \"3\")");
  EXPECT_EQ(Column(1), (Texts{"d", "c", "a"}));
  // The selection travels with the moved item, to row 2 counted from 0. The move runs no second
  // "select" event.
  EXPECT_EQ(List().SelectedRows(), (std::vector<int>{2}));
  EXPECT_EQ(events.runs, (Texts{"select"}));
  // For deselecting as for deleting, -1 means all items.
  Run("ListBoxDeselectItem(\"List\", \"-1\")");
  EXPECT_TRUE(List().SelectedRows().empty());
  Run("ListBoxDeleteItem(\"List\", \"-1\")");
  EXPECT_TRUE(Column(1).empty());
}

TEST_F(ListCommandsTest, GetItems) {
  ListBoxOptions multi;
  // Without multiple selection the second select below could not keep the first one.
  multi.multiSelection = true;
  Make(multi);
  List().AddItemEx("One", "<SrcDir>\\one.mp3", "");
  List().AddItem("two");
  List().AddItemEx("Three", "C:\\three.mp3", "");
  // The argument names the variable for the values, the one for the item numbers, the separator
  // and the variable for the count. Each entry is followed by the separator, the last one too,
  // which is the form ListBoxAddItem reads back.
  Run("ListBoxGetItems(\"List\", \"v$,n$,;,count\")");
  EXPECT_EQ(Text("v$"), "<SrcDir>\\one.mp3;two;C:\\three.mp3;");
  EXPECT_EQ(Text("n$"), "1;2;3;");
  EXPECT_EQ(Number("count"), 3);
  // Selected in the order 3, 1, but reported in row order as 1|3|.
  Run("ListBoxSelectItem(\"List\", \"3\")\nListBoxSelectItem(\"List\", \"1\")");
  Run("ListBoxGetSelectedItems(\"List\", \"v$,n$,|,count\")");
  EXPECT_EQ(Text("v$"), "<SrcDir>\\one.mp3|C:\\three.mp3|");
  EXPECT_EQ(Text("n$"), "1|3|");
  EXPECT_EQ(Number("count"), 2);
  Run("w$ = 'kept'\nListBoxGetItems(\"List\", \"w,n$,;,count\")");
  EXPECT_EQ(Text("w$"), "kept") << "the first part must end with $";

  songs.paths = {"already"};
  // With <List> as target the selected values are appended to the song list. <SrcDir> is expanded
  // on this way, though the variables above received it unexpanded.
  Run("ListBoxGetSelectedItems(\"List\", \"<List>\")");
  EXPECT_EQ(songs.paths, (Texts{"already", folder.Path() + "\\one.mp3", "C:\\three.mp3"}));
  // The command also updates the variable for the song count and shows it through the status
  // object of the same name.
  EXPECT_EQ(Number("CBK_NumInList"), 3);
  EXPECT_EQ(status.shown["CBK_NumInList"], "3");
}

TEST_F(ListCommandsTest, SortKeywords) {
  Make();
  Run("s$ = 'b|C|a|'\nListBoxAddItem(\"List\", \"s$,|\")");
  // Sorting ignores case: comparing character codes would put "C" before "a" and "b".
  Run("ListBoxSortItems(\"List\", \"NAME\")");
  EXPECT_EQ(Column(1), (Texts{"a", "b", "C"}));
  Run("ListBoxSortItems(\"List\", \"REVERSE\")");
  EXPECT_EQ(Column(1), (Texts{"C", "b", "a"}));
  // Neither the lower-case keyword nor an unknown one does anything, so the order from REVERSE
  // remains.
  Run("ListBoxSortItems(\"List\", \"name\")\nListBoxSortItems(\"List\", \"OTHER\")");
  EXPECT_EQ(Column(1), (Texts{"C", "b", "a"})) << "keywords are exact case";
  // Again a random order, of which the number of items is the part that can be relied on.
  Run("ListBoxSortItems(\"List\", \"RANDOMIZE\")");
  EXPECT_EQ(Column(1).size(), 3u);
}

TEST_F(ListCommandsTest, Param) {
  Make();
  List().AddItem("a");
  // The columns must be laid out once before the width of the number column can serve as a
  // reference.
  List().LayoutColumns();
  const int numbers = List().ColumnWidth(0);
  EXPECT_GT(numbers, 2);
  Run("ListBoxParam(\"List\", \"numbers=off\")");
  // A switched-off column keeps a width of 2 and does not go to 0.
  EXPECT_EQ(List().ColumnWidth(0), 2);
  EXPECT_TRUE(List().Options().hideNumbers);
  // Unlike the sort keywords, these names and values are accepted in upper case as well. Switching
  // the numbers on again restores the width measured before.
  Run("ListBoxParam(\"List\", \"NUMBERS=ON\")");
  EXPECT_EQ(List().ColumnWidth(0), numbers);
  Run("ListBoxParam(\"List\", \"times=off\")");
  EXPECT_EQ(List().ColumnWidth(2), 2);
  Run("ListBoxParam(\"List\", \"drag&drop=on\")\nListBoxParam(\"List\", \"idtags=on\")");
  EXPECT_TRUE(List().Options().acceptDroppedFiles);
  // The option alone would not be enough, since Qt delivers drops only to a widget that accepts
  // them.
  EXPECT_TRUE(List().View()->viewport()->acceptDrops());
  EXPECT_TRUE(List().Options().idTags);
  Run("ListBoxParam(\"List\", \"drag&drop=off\")\nListBoxParam(\"List\", \"mpegaccurate=on\")");
  EXPECT_FALSE(List().Options().acceptDroppedFiles);
  EXPECT_TRUE(List().Options().accurateMpegLengths);

  // The cases build on each other, so each row states both colours as they stand after it.
  // COLORREF keeps red in the lowest byte: 10,20,30 becomes 0x1E140A. In "256,,5", 256 leaves 00
  // for red, the empty part gives FF for green and 5 is blue, hence 0x05FF00.
  const struct {
    std::string script;
    COLORREF background, text;
  } colours[] = {
      {"ListBoxParam(\"List\", \"background=10,20,30\")", 0x1E140A, 0},
      {"ListBoxParam(\"List\", \"text=CBK_SelColor\")", 0x1E140A, 0x030201},
      {"ListBoxParam(\"List\", \"background=256,,5\")", 0x05FF00, 0x030201},
      {"ListBoxParam(\"List\", \"background\")", 0x05FF00, 0x030201},  // no "=": nothing
  };
  // The text colour case names this variable without a "$" and must take the three numbers from
  // its text.
  host.evaluator.SetStringVariable("CBK_SelColor", "1,2,3");  // as ColorPicker leaves it
  for (const auto& c : colours) {
    Run(c.script);
    EXPECT_EQ(List().Options().backgroundColor, c.background) << c.script;
    EXPECT_EQ(List().Options().textColor, c.text) << c.script;
  }
  // The colours must reach the palette of the view as well as the options. QColor takes red, green
  // and blue in that order, the reverse of the hexadecimal notation above.
  EXPECT_EQ(List().View()->palette().color(QPalette::Base), QColor(0, 0xFF, 5));
  EXPECT_EQ(List().View()->palette().color(QPalette::Text), QColor(1, 2, 3));
}

TEST_F(ListCommandsTest, WithoutAWindowOrASecondArgumentNothingHappens) {
  // The object exists but has no window yet. The item must not be kept for later either: the list
  // made next is still empty at the end.
  Run("ListBoxAddItem(\"List\", \"x\")\nListBoxParam(\"List\", \"numbers=off\")");
  Make();
  Run("ListBoxAddItem(\"List\", \"\")\nListBoxAddItem(\"Missing\", \"x\")");
  EXPECT_TRUE(Column(1).empty());
}

// The cases run on one song list, each starting from what the one before left.
TEST_F(ListCommandsTest, SongListEdits) {
  const struct {
    std::string script;
    Texts expected;
    int current;
  } cases[] = {
      {"SongListAdd(\"a.mp3\")\nSongListAdd(\"b.mp3\")", {"a.mp3", "b.mp3"}, 0},
      {"f$ = 'c.mp3'\nSongListAdd(\"f$\")", {"a.mp3", "b.mp3", "c.mp3"}, 0},
      {"SongListDel(\"0\")\nSongListDel(\"4\")", {"a.mp3", "b.mp3", "c.mp3"}, 0},
      {"SongListDel(\"2\")", {"a.mp3", "c.mp3"}, 0},
      {"SongListReset()", {}, 0},
      {"SongListAdd(\"only\")\nSongListRND()", {"only"}, 0},
  };
  // Entries count from 1: with three songs, 0 and 4 delete nothing and 2 removes b.mp3. None of
  // these edits moves the current entry from 0, and each script leaves CBK_NumInList equal to the
  // length of the list.
  for (const auto& c : cases) {
    Run(c.script);
    EXPECT_EQ(songs.paths, c.expected) << c.script;
    EXPECT_EQ(songs.current, c.current) << c.script;
    EXPECT_EQ(Number("CBK_NumInList"), static_cast<double>(c.expected.size())) << c.script;
  }
  songs.paths = {"1", "2", "3", "4", "5", "6"};
  Run("SongListRND()");
  // A shuffle may give any order, so a sorted copy shows that no entry was lost or doubled.
  Texts sorted = songs.paths;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (Texts{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(ListCommandsTest, SongListEditGoesThroughTheEditor) {
  songs.paths = {"a", "b"};
  songs.current = 2;
  Run("SongListEdit()");  // cancelled
  // The editor is opened with the present list, and a cancelled edit leaves both the list and the
  // current entry alone.
  EXPECT_EQ(editorStarts, (std::vector<Texts>{{"a", "b"}}));
  EXPECT_EQ(songs.paths, (Texts{"a", "b"}));
  EXPECT_EQ(songs.current, 2);
  EXPECT_EQ(Number("CBK_CurItemList"), 2) << "updated in any case";
  // An accepted answer replaces the whole list. The current entry was 2, which the single new song
  // no longer reaches, and is expected at 1 afterwards.
  editorAnswer = Texts{"c"};
  Run("SongListEdit()");
  EXPECT_EQ(songs.paths, (Texts{"c"}));
  EXPECT_EQ(songs.current, 1);
  EXPECT_EQ(Number("CBK_NumInList"), 1);
}

TEST_F(ListCommandsTest, SongListLoad) {
  folder.Write("lists/songs.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n");
  // One byte more than the limit, the smallest size that must be refused.
  folder.Write("lists/big.pls", std::string(kMaxWholeFileBytes + 1, 'x'));
  songs.paths = {"old"};
  // Loading replaces the old list. Lines starting with "#" are skipped, and the relative a.mp3 is
  // joined to the folder of the list file.
  Run("SongListLoad(\"<SrcDir>/lists/songs.m3u\", \"\")");
  EXPECT_EQ(songs.paths, (Texts{folder.Path() + "/lists/a.mp3"}));
  EXPECT_EQ(Number("CBK_NumInList"), 1);
  // TXT takes each line as an entry: the "#" lines stay in and no folder is put in front of a.mp3.
  Run("SongListLoad(\"<SrcDir>/lists/songs.m3u\", \"TXT\")");
  EXPECT_EQ(songs.paths, (Texts{"#EXTM3U", "#EXTINF:1,A", "a.mp3"}));
  // A missing file still empties the list, but without a message. The count variable keeps the 3
  // from the load before, so list and variable differ here.
  Run("SongListLoad(\"<SrcDir>/lists/missing.m3u\", \"\")");
  EXPECT_TRUE(songs.paths.empty());
  EXPECT_EQ(Number("CBK_NumInList"), 3) << "not updated for a missing file";
  EXPECT_TRUE(host.dialogs.boxes.empty());
  // A file that is too big is reported to the user, in contrast to a missing one.
  Run("SongListLoad(\"<SrcDir>/lists/big.pls\", \"\")");
  EXPECT_EQ(host.dialogs.Texts(), (Texts{"The list file is too big"}));
}

TEST_F(ListCommandsTest, SongListSaveWritesNoHeaderAndLineBreaksBetween) {
  songs.paths = {"C:\\a.mp3", "<SrcDir>\\b.mp3"};
  // The stored text is written as it is, so <SrcDir> is not expanded inside the file although it
  // is in the file name. No line break follows the last entry.
  Run("SongListSave(\"<List>\", \"<SrcDir>/songs.m3l\")");
  EXPECT_EQ(ReadBytes(folder.Path() + "/songs.m3l"), "C:\\a.mp3\r\n<SrcDir>\\b.mp3");
  // An empty first argument means the song list, just like <List>.
  Run("SongListSave(\"\", \"<SrcDir>/empty-first.m3l\")");
  EXPECT_EQ(ReadBytes(folder.Path() + "/empty-first.m3l"), "C:\\a.mp3\r\n<SrcDir>\\b.mp3");

  Run("SongListSave(\"List\", \"<SrcDir>/nowindow.m3l\")");
  EXPECT_EQ(ReadBytes(folder.Path() + "/nowindow.m3l"), "C:\\a.mp3\r\n<SrcDir>\\b.mp3")
      << "a list box without its window saves the song list";
  Make();
  List().AddItemEx("One", "<SrcDir>\\one.mp3", "");
  List().AddItem("two");
  // From a list box the values are written and not the titles, and here <SrcDir> is expanded,
  // unlike when the song list itself is saved.
  Run("SongListSave(\"List\", \"<SrcDir>/box.m3l\")");
  EXPECT_EQ(ReadBytes(folder.Path() + "/box.m3l"), folder.Path() + "\\one.mp3\r\ntwo");
  // An object that is no list box does not fall back to the song list, and no file is made.
  Run("SongListSave(\"Pic\", \"<SrcDir>/pic.m3l\")");
  EXPECT_FALSE(FileExists(folder.Path() + "/pic.m3l"));

  // No file: the save dialog asks; cancelled, nothing is written.
  Run("SongListSave(\"<List>\", \"\")");
  // The one request must come from the line just run: the saves above all named their file and
  // asked nothing.
  ASSERT_EQ(host.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(host.dialogs.fileRequests[0].mode, FileDialogMode::kSave);
  EXPECT_EQ(host.dialogs.fileRequests[0].filter, "M3L Files (*.m3l)|*.m3l|All Files (*.*)|*.*||");
  // The queued name is the answer to the next file dialog, so this run goes through with the save.
  host.dialogs.QueueFileName(folder.Path() + "/chosen.m3l");
  Run("SongListSave(\"<List>\", \"\")");
  EXPECT_EQ(ReadBytes(folder.Path() + "/chosen.m3l"), "C:\\a.mp3\r\n<SrcDir>\\b.mp3");
  // Writing into a folder that does not exist fails without telling the user.
  Run("SongListSave(\"<List>\", \"<SrcDir>/no/such/folder/x.m3l\")");
  EXPECT_TRUE(host.dialogs.boxes.empty());
}

}  // namespace
}  // namespace kov
