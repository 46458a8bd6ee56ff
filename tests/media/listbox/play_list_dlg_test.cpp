// The playlist editor off screen, its file dialogs answered by the recording fake.
#include "media/listbox/play_list_dlg.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <iterator>

#include "platform/base/file_tests.h"
#include "tests/media/listbox/list_box_fixture.h"
#include "tests/support/recording_dialog_service.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

using Paths = std::vector<std::string>;

// Binary mode keeps the CR LF pairs that SaveList writes intact for the comparison. A file that
// cannot be opened gives an empty string, so a save that wrote nothing shows up as a mismatch.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the rows from the widget itself, so a test can compare what the list displays with what
// Paths() returns.
std::vector<std::string> Shown(const CPlayListDlg& dialog) {
  std::vector<std::string> out;
  for (int i = 0; i < dialog.List()->count(); ++i)
    out.push_back(dialog.List()->item(i)->text().toStdString());
  return out;
}

// GoogleTest builds a new fixture for each test, so queued answers, recorded requests and message
// boxes do not carry over from one test to the next.
class PlayListDlgTest : public testing::Test {
 protected:
  RecordingDialogService dialogs;
  ScratchFolder dir;
};

TEST_F(PlayListDlgTest, TheChosenFilterIsTheFormat) {
  const std::string m3u =
      dir.Write("list.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\na.mp3\r\n#EXTINF:2,B\r\nsub\\b.mp3\r\n");
  // One file is opened under three filter indexes, so the filter alone explains the different
  // results. The index counts from 0.
  const struct {
    int filter;
    Paths expected;
  } cases[] = {
      {1, {"a.mp3", "sub\\b.mp3"}},  // M3U, not completed with the list's folder
      {0, {"#EXTM3U", "#EXTINF:1,A", "a.mp3", "#EXTINF:2,B", "sub\\b.mp3"}},  // M3L: every line
      {2, {"a.mp3", "sub\\b.mp3"}},                                           // all files: the name says M3U
  };
  for (const auto& c : cases) {
    // Each case gets a new dialog, but the recording service is shared. The requests therefore
    // pile up, and entry 0 checked after the loop belongs to the first case. The "old" entry shows
    // that opening replaces the list instead of adding to it.
    CPlayListDlg dialog(nullptr, dialogs);
    dialog.SetPaths({"old"});
    dialogs.QueueFileName(m3u);
    dialogs.QueueFilterIndex(c.filter);
    dialog.OpenList();
    EXPECT_EQ(dialog.Paths(), c.expected) << c.filter;
    EXPECT_EQ(Shown(dialog), c.expected) << c.filter;
  }
  // Stops the test here if nothing was recorded, because the next lines index the first element.
  ASSERT_FALSE(dialogs.fileRequests.empty());
  EXPECT_EQ(dialogs.fileRequests[0].mode, FileDialogMode::kOpen);
  EXPECT_EQ(dialogs.fileRequests[0].filter, kPlayListOpenFilter);
  EXPECT_EQ(dialogs.fileRequests[0].defaultName, "*.tch");
}

TEST_F(PlayListDlgTest, UnreadableCancelledAndTooBigLists) {
  CPlayListDlg dialog(nullptr, dialogs);
  dialog.SetPaths({"kept"});
  // No file name is queued yet, so the fake answers as if the user had cancelled.
  dialog.OpenList();  // cancelled
  dialogs.QueueFileName(dir.Path() + "/missing.m3l");
  dialog.OpenList();
  EXPECT_EQ(dialog.Paths(), Paths{"kept"});
  EXPECT_TRUE(dialogs.boxes.empty());
  // One byte above the limit. Unlike the cancelled and the missing file, which keep the old
  // entries without a message, this case empties the list and shows one.
  dialogs.QueueFileName(dir.Write("big.m3l", std::string(kMaxWholeFileBytes + 1, 'x')));
  dialog.OpenList();
  EXPECT_TRUE(dialog.Paths().empty());
  EXPECT_EQ(dialog.List()->count(), 0);
  EXPECT_EQ(dialogs.Texts(), Paths{"The list file is too big"});
}

TEST_F(PlayListDlgTest, SaveWritesM3lAndReadsBack) {
  CPlayListDlg dialog(nullptr, dialogs);
  dialog.SetPaths({"C:\\a.mp3", "/music/b.ogg"});
  const std::string file = dir.Path() + "/saved.m3l";
  dialogs.QueueFileName(file);
  dialog.SaveList();
  EXPECT_EQ(dialogs.fileRequests.back().mode, FileDialogMode::kSave);
  EXPECT_EQ(dialogs.fileRequests.back().filter, kPlayListSaveFilter);
  EXPECT_EQ(ReadBytes(file), "C:\\a.mp3\r\n/music/b.ogg\r\n");
  // A second dialog reads the file back, so the result comes from the bytes on disk and not from
  // the first dialog's state. Filter 0 reads every line as an entry.
  CPlayListDlg again(nullptr, dialogs);
  dialogs.QueueFileName(file);
  dialogs.QueueFilterIndex(0);
  again.OpenList();
  EXPECT_EQ(again.Paths(), (Paths{"C:\\a.mp3", "/music/b.ogg"}));

  // An empty list asks for no file; an uncreatable one writes nothing and shows nothing.
  const size_t requests = dialogs.fileRequests.size();
  CPlayListDlg empty(nullptr, dialogs);
  empty.SaveList();
  EXPECT_EQ(dialogs.fileRequests.size(), requests);
  dialogs.QueueFileName(dir.Path() + "/no/such/folder/x.m3l");
  dialog.SaveList();
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The last URL has no extension and is still expected in the list: a drop is not filtered by file
// type.
TEST_F(PlayListDlgTest, DroppedFilesAreAppendedInOrder) {
  CPlayListDlg dialog(nullptr, dialogs);
  dialog.SetPaths({"first.mp3"});
  QMimeData mime;
  mime.setUrls(
      {QUrl::fromLocalFile("/m/a.mp3"), QUrl::fromLocalFile("/m/b.mp3"), QUrl::fromLocalFile("/m/c")});
  test::DropOn(&dialog, mime);
  EXPECT_EQ(dialog.Paths(), (Paths{"first.mp3", "/m/a.mp3", "/m/b.mp3", "/m/c"}));
  EXPECT_EQ(Shown(dialog), dialog.Paths());
}

TEST_F(PlayListDlgTest, RemoveTakesTheEntryWithTheCaretAndClearEmpties) {
  CPlayListDlg dialog(nullptr, dialogs);
  dialog.SetPaths({"a", "b", "c"});
  dialog.Remove();  // nothing selected
  EXPECT_EQ(dialog.Paths().size(), 3u);
  // Row 0 is selected while row 2 is current and selected too. Expecting {"a", "b"} afterwards
  // pins down that the current row decides, not the first selected one.
  dialog.List()->item(0)->setSelected(true);
  dialog.List()->setCurrentRow(2, QItemSelectionModel::Select);
  QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.Paths(), (Paths{"a", "b"}));
  QTest::mouseClick(dialog.ClearButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.Paths().empty());
  EXPECT_EQ(dialog.List()->count(), 0);
}

}  // namespace
}  // namespace kov
