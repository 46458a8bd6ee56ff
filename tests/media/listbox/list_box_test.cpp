// The list box window off screen: what its rows show, the column rules, the operations
// scripts call and the user's clicks, double clicks and drops.
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <fstream>

#include "platform/base/file_tests.h"
#include "tests/media/listbox/list_box_fixture.h"
#include "tests/support/scratch_folder.h"

namespace kov::test {
namespace {

using Texts = std::vector<std::string>;

using ListBoxTest = ListBoxFixture;

// The number column is a base plus one digit width per digit of the count: nine items need one
// digit, the tenth makes it two. With no items it shrinks to 2 pixels.
TEST_F(ListBoxTest, TheNumberColumnGrowsWithTheDigitsOfTheCount) {
  CListBoxOb& list = Make();
  const ListColumnMetrics& m = list.Metrics();
  EXPECT_GT(m.digit, 0);
  EXPECT_EQ(list.ColumnWidth(0), 2) << "no items";
  for (int i = 1; i <= 9; ++i) list.AddItem("item " + std::to_string(i));
  list.LayoutColumns();
  EXPECT_EQ(list.ColumnWidth(0), m.numberBase + m.digit);
  list.AddItem("item 10");
  list.LayoutColumns();
  EXPECT_EQ(list.ColumnWidth(0), m.numberBase + 2 * m.digit);
  // Short lengths and the placeholder share one column, so the wider of the two decides its width.
  EXPECT_EQ(list.ColumnWidth(2), std::max(m.shortLength, m.placeholderLength));
  // The title takes what is left of the client width.
  const int client = list.View()->width() - 2 * list.View()->frameWidth();
  // The frame lies on both sides of the view, hence twice its width comes off before the three
  // columns must add up exactly.
  EXPECT_EQ(list.ColumnWidth(0) + list.ColumnWidth(1) + list.ColumnWidth(2), client);
}

// AddItem fills in "unkn." as the length, while AddItemEx keeps the empty length it is given. An
// empty title adds no row in either call, even when a value and a length come with it.
TEST_F(ListBoxTest, RowsShowNumberTitleAndLength) {
  CListBoxOb& list = Make();
  list.AddItem("typed");
  EXPECT_TRUE(list.AddItemEx("from a file", "", ""));
  EXPECT_FALSE(list.AddItemEx("", "v", "1:00"));
  list.AddItem("");
  EXPECT_EQ(Column(0), (Texts{"1.", "2."}));
  EXPECT_EQ(Column(1), (Texts{"typed", "from a file"}));
  EXPECT_EQ(Column(2), (Texts{"unkn.", ""}));
  EXPECT_EQ(Shown(0, 2), "unkn.");
  EXPECT_EQ(List().View()->model()->data(List().View()->model()->index(0, 2), Qt::TextAlignmentRole).toInt() &
                Qt::AlignRight,
            Qt::AlignRight);
}

// The separator ends a part rather than standing between two, so "a|b|c" adds a and b and leaves
// out the unfinished c. Each case calls Make again and so starts from an empty list.
TEST_F(ListBoxTest, AddItemsTakesThePartsASeparatorEnds) {
  const struct {
    std::string text;
    Texts expected;
    bool result;
  } cases[] = {
      {"a|b|c", {"a", "b"}, true},
      {"a|b|c|", {"a", "b", "c"}, true},
      {"a||b|", {"a", "b"}, true},  // an empty part adds nothing
      {"", {}, false},
  };
  for (const auto& c : cases) {
    CListBoxOb& list = Make();
    EXPECT_EQ(list.AddItems(c.text, '|'), c.result) << c.text;
    EXPECT_EQ(Column(1), c.expected) << c.text;
  }
}

// Item -1 stands for all rows and the second argument deselects. With single selection only the
// deselecting form works: selecting -1 leaves row 1, chosen as item 2, as it was. Neither form
// runs a script.
TEST_F(ListBoxTest, SelectAllAndDeselectAll) {
  {
    CListBoxOb& single = Make();
    for (const char* t : {"a", "b", "c"}) single.AddItem(t);
    single.SelectItem(2, false);
    // Selecting item 2 has just recorded a run; clearing it lets the later check cover the calls
    // with -1 alone.
    events.runs.clear();
    single.SelectItem(-1, false);
    EXPECT_EQ(single.SelectedRows(), (std::vector<int>{1})) << "single selection: -1 does nothing";
    single.SelectItem(-1, true);
    EXPECT_TRUE(single.SelectedRows().empty());
    EXPECT_EQ(single.SelectedRow(), -1);
    EXPECT_TRUE(events.runs.empty()) << "no script for all rows";
  }
  ListBoxOptions multi;
  multi.multiSelection = true;
  // This Make frees the list that the reference in the block above named, which is why that
  // reference is confined to its own scope.
  CListBoxOb& list = Make(multi);
  for (const char* t : {"a", "b", "c"}) list.AddItem(t);
  list.SelectItem(-1, false);
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 1, 2}));
  list.SelectItem(-1, true);
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_TRUE(events.runs.empty());
}

// Items are numbered from 1 in calls but rows from 0 in results, so SelectItem(2) selects row 1.
// The script runs only when the selection really changes.
TEST_F(ListBoxTest, SelectingARowRunsTheSixthScriptOnce) {
  CListBoxOb& list = Make();
  for (const char* t : {"a", "b", "c"}) list.AddItem(t);
  list.SelectItem(2, false);
  EXPECT_EQ(events.runs, (Texts{"select"}));
  EXPECT_EQ(list.SelectedRow(), 1);
  list.SelectItem(2, false);  // already selected
  list.SelectItem(4, false);  // out of range
  list.SelectItem(3, true);   // not selected
  EXPECT_EQ(events.runs, (Texts{"select"}));
  // Moving the selection deselects one row and selects another, yet counts as a single change.
  // With the first selection and the final deselection that makes three runs.
  list.SelectItem(3, false);
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{2})) << "single selection moves";
  list.SelectItem(3, true);
  EXPECT_TRUE(list.SelectedRows().empty());
  EXPECT_EQ(events.runs, (Texts{"select", "select", "select"}));
}

// The click goes to the viewport at the centre of a cell, so the selection changes through the
// view's own mouse handling instead of SelectItem, and must reach the same script.
TEST_F(ListBoxTest, AClickRunsTheSixthScriptThroughTheNotification) {
  CListBoxOb& list = Make();
  for (const char* t : {"a", "b", "c"}) list.AddItem(t);
  QTreeView* view = list.View();
  const QPoint at = view->visualRect(view->model()->index(1, 1)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(events.runs, (Texts{"select"}));
  EXPECT_EQ(list.SelectedRow(), 1);
}

TEST_F(ListBoxTest, ADoubleClickClosesMenusThenRunsTheFifthScript) {
  CListBoxOb& list = Make();
  list.AddItem("a");
  QTreeView* view = list.View();
  // Five pixels above the bottom edge lies below the only row, so this double click hits no item.
  const QPoint empty(5, view->viewport()->height() - 5);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, empty);
  EXPECT_TRUE(events.runs.empty()) << "nothing selected";
  const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  // Exactly one entry after two double clicks shows that the one on empty space closed no menus
  // either.
  ASSERT_EQ(events.menuCloses.size(), 1u);
  // The menus are told the point in the coordinates of the list's parent, so the viewport position
  // is mapped before comparing.
  const QPoint inParent = view->viewport()->mapTo(&parent, at);
  EXPECT_EQ(events.menuCloses[0].x, inParent.x());
  EXPECT_EQ(events.menuCloses[0].y, inParent.y());
  // Only the last run is compared, because the first press of a double click can select the row
  // and record a "select" before it.
  EXPECT_EQ(events.runs.back(), "double click");
}

// The move is a swap, not an insertion: item 2 to place 5 gives t1, t5, t3, t4, t2, t6, and the
// rows between stay put. Title, length and value travel together, and the selection follows its
// item to row 4 without running the script.
TEST_F(ListBoxTest, MovingTheSelectedRowExchangesTheTwoItemsWhole) {
  CListBoxOb& list = Make();
  for (int i = 1; i <= 6; ++i)
    list.AddItemEx("t" + std::to_string(i), i % 2 ? "v" + std::to_string(i) : "", "0:0" + std::to_string(i));
  list.SelectItem(2, false);
  events.runs.clear();
  list.MoveSelectedItem(5);
  EXPECT_EQ(Column(1), (Texts{"t1", "t5", "t3", "t4", "t2", "t6"}));
  EXPECT_EQ(Column(2), (Texts{"0:01", "0:05", "0:03", "0:04", "0:02", "0:06"}));
  std::string values;
  list.GetItems(values, nullptr, ',', false);
  // Only the odd items were given values, so the even ones are represented by their titles.
  EXPECT_EQ(values, "v1,v5,v3,t4,t2,t6,");
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{4}));
  EXPECT_EQ(list.SelectedRow(), 4);
  EXPECT_TRUE(events.runs.empty());
  list.MoveSelectedItem(5);   // onto itself
  list.MoveSelectedItem(7);   // past the end
  list.MoveSelectedItem(-1);  // all
  EXPECT_EQ(Column(1), (Texts{"t1", "t5", "t3", "t4", "t2", "t6"}));
}

// Each entry uses the value, or the title when the value is empty, and is followed by the
// separator, the last one included. The return value is the number of entries written.
TEST_F(ListBoxTest, GetItemsGivesValuesOrTitlesAndNumbers) {
  ListBoxOptions multi;
  multi.multiSelection = true;
  CListBoxOb& list = Make(multi);
  list.AddItemEx("Song", "C:\\song.mp3", "unkn.");
  list.AddItem("plain");
  list.AddItemEx("Other", "C:\\other.mp3", "");
  std::string values, numbers;
  EXPECT_EQ(list.GetItems(values, &numbers, ';', false), 3);
  EXPECT_EQ(values, "C:\\song.mp3;plain;C:\\other.mp3;");
  EXPECT_EQ(numbers, "1;2;3;");
  // Item 3 is selected before item 1 on purpose: the result must still come in row order, as 1 and
  // then 3.
  list.SelectItem(3, false);
  list.SelectItem(1, false);
  values.clear();
  numbers.clear();
  EXPECT_EQ(list.GetItems(values, &numbers, '#', true), 2);
  EXPECT_EQ(values, "C:\\song.mp3#C:\\other.mp3#");
  EXPECT_EQ(numbers, "1#3#");
}

// Deleting item 2 of four moves c and d up, and their numbers follow the new rows. Items 0 and 4
// are then out of range and change nothing, while -1 empties the list and returns the number
// column to its 2 pixels.
TEST_F(ListBoxTest, DeleteRenumbersTheRowsAfter) {
  CListBoxOb& list = Make();
  for (const char* t : {"a", "b", "c", "d"}) list.AddItem(t);
  list.DeleteItem(2);
  EXPECT_EQ(Column(1), (Texts{"a", "c", "d"}));
  EXPECT_EQ(Shown(2, 0), "3.");
  list.DeleteItem(0);
  list.DeleteItem(4);
  EXPECT_EQ(Column(1), (Texts{"a", "c", "d"}));
  list.DeleteItem(-1);
  EXPECT_TRUE(Column(1).empty());
  EXPECT_EQ(list.ColumnWidth(0), 2);
}

TEST_F(ListBoxTest, ShuffleReordersTheItemsByTheDraw) {
  CListBoxOb& list = Make();
  for (int i = 0; i < 12; ++i) list.AddItemEx("t" + std::to_string(i), "v" + std::to_string(i), "");
  // The copy must be taken before Shuffle draws from the original. Both generators then give the
  // same numbers, and entry k of the order names the old index of the item that ends in row k.
  Rand15 copy = events.random;
  const std::vector<size_t> order = ShuffleOrder(12, copy);
  list.Shuffle();
  Texts expected;
  for (size_t i : order) expected.push_back("t" + std::to_string(i));
  EXPECT_EQ(Column(1), expected);
  std::string values;
  list.GetItems(values, nullptr, ' ', false);
  std::string expectedValues;
  for (size_t i : order) expectedValues += "v" + std::to_string(i) + " ";
  EXPECT_EQ(values, expectedValues) << "values follow their titles";
}

TEST_F(ListBoxTest, SortingKeepsRowsOnTheirItems) {
  CListBoxOb& list = Make();
  const char* titles[] = {"b", "unkn", "c", "a"};
  const char* lengths[] = {"", "unkn.", "1:02:03", "59:59"};
  for (int i = 0; i < 4; ++i) list.AddItemEx(titles[i], "", lengths[i]);
  // Mode 2 sorts by length: the empty one first, then 59:59, then "unkn.", and the hour form last.
  list.SortItems(2);
  EXPECT_EQ(Column(1), (Texts{"b", "a", "unkn", "c"}));
  EXPECT_EQ(Column(2), (Texts{"", "59:59", "unkn.", "1:02:03"}));
  // A mode with no order of its own must leave the rows as the previous sort put them.
  list.SortItems(9);
  EXPECT_EQ(Column(1), (Texts{"b", "a", "unkn", "c"}));
}

// Lines starting with # add nothing, a relative entry is resolved against the folder of the list
// file, and an absolute one is kept. Loading appends, so two entries from each file make four.
TEST_F(ListBoxTest, ListFiles) {
  ScratchFolder dir;
  const std::string m3u =
      dir.Write("lists/songs.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n#EXTINF:2,B\r\n/abs/b.mp3\r\n");
  const std::string txt = dir.Write("lists/plain.txt", "x\r\n\r\ny\n");
  // One byte over the limit is enough to have the file refused.
  dir.Write("lists/big.m3l", std::string(kMaxWholeFileBytes + 1, 'x'));
  CListBoxOb& list = Make();
  EXPECT_TRUE(list.LoadListFile(m3u));
  EXPECT_EQ(Column(1), (Texts{dir.Path() + "/lists/a.mp3", "/abs/b.mp3"}));
  EXPECT_EQ(Column(2), (Texts{"", ""}));
  EXPECT_TRUE(list.LoadListFile(txt));
  EXPECT_EQ(Column(1).size(), 4u) << "a plain list drops its empty lines";
  EXPECT_EQ(Column(1).back(), "y");
  // These two fail without a message; only the oversized file reports one, and it adds no rows.
  EXPECT_FALSE(list.LoadListFile(dir.Path() + "/lists/nodot"));
  EXPECT_FALSE(list.LoadListFile(dir.Path() + "/lists/missing.m3u"));
  EXPECT_TRUE(events.messages.empty());
  EXPECT_FALSE(list.LoadListFile(dir.Path() + "/lists/big.m3l"));
  EXPECT_EQ(events.messages, (Texts{"The list file is too big"}));
  EXPECT_EQ(Column(1).size(), 4u);
}

// The name without an extension is skipped, the one over 300 characters is kept whole, and the
// accented one is stored with one Latin-1 byte per letter instead of two UTF-8 bytes. The press
// script runs once for the whole drop, not per file.
TEST_F(ListBoxTest, DroppedFilesAreAddedThenThePressScriptRuns) {
  ListBoxOptions drops;
  drops.acceptDroppedFiles = true;
  CListBoxOb& list = Make(drops);
  const std::string longName = "/music/" + std::string(300, 'x') + ".mp3";
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/music/a.mp3"), QUrl::fromLocalFile("/music/noext"),
                QUrl::fromLocalFile(QString::fromStdString(longName)),
                QUrl::fromLocalFile(QString::fromUtf8("/music/\xC3\xA9t\xC3\xA9.ogg"))});
  DropOn(list.View()->viewport(), mime);
  EXPECT_EQ(Column(1), (Texts{"/music/a.mp3", longName, "/music/\xE9t\xE9.ogg"}));
  std::string values;
  list.GetItems(values, nullptr, '|', false);
  EXPECT_EQ(values, "/music/a.mp3|" + longName + "|/music/\xE9t\xE9.ogg|");
  EXPECT_EQ(events.runs, (Texts{"press"}));

  // After the option is cleared and applied, the same drop must leave the three rows unchanged.
  list.Options().acceptDroppedFiles = false;
  list.ApplyDropAcceptance();
  DropOn(list.View()->viewport(), mime);
  EXPECT_EQ(Column(1).size(), 3u);
}

// The hook destroys the list while its own click is still being handled, so code that follows the
// callback must not touch the list again. The final checks use only the object and the recorder,
// as the local reference is dead by then.
TEST_F(ListBoxTest, AScriptThatFreesTheListDuringItsNotification) {
  CListBoxOb& list = Make();
  for (const char* t : {"a", "b"}) list.AddItem(t);
  events.onScript = [this](const std::string&) { object.m_listWindow.reset(); };
  QTreeView* view = list.View();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 1)).center());
  EXPECT_EQ(object.m_listWindow, nullptr);
  EXPECT_EQ(events.runs, (Texts{"select"}));
}

TEST_F(ListBoxTest, ColoursFontAndTheClassicScrollBar) {
  ListBoxOptions o;
  // Colours are stored as 0x00BBGGRR, so 0x00332211 means red 0x11, green 0x22 and blue 0x33.
  o.backgroundColor = 0x00332211;
  o.textColor = 0x000000FF;
  ListBoxStyle style;
  style.noScrollBar = true;
  style.border = true;
  style.clientEdge = true;  // dropped with the border
  CListBoxOb& list = Make(o, style);
  QTreeView* view = list.View();
  EXPECT_EQ(view->palette().color(QPalette::Base), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(view->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
  EXPECT_EQ(view->frameWidth(), 1);
  // With the bar hidden, the view is wider than its host by the bar's width plus one frame pixel
  // on each side. Resizing the host must keep that excess: a host of 200 gives 200 +
  // kListScrollBarWidth + 2.
  EXPECT_EQ(view->width(), list.HostWindow()->width() + kListScrollBarWidth + 2);
  EXPECT_EQ(view->verticalScrollBar()->sizeHint().width(), kListScrollBarWidth);
  EXPECT_EQ(view->font().family().toStdString().empty(), false);
  // A negative lfHeight gives the character height, so -30 becomes a font of 30 pixels once
  // ApplyFont has run.
  list.Font().lfHeight = -30;
  list.ApplyFont();
  EXPECT_EQ(view->font().pixelSize(), 30);
  list.HostWindow()->resize(200, 100);
  EXPECT_EQ(view->width(), 200 + kListScrollBarWidth + 2) << "follows its host";
}

}  // namespace
}  // namespace kov::test
