// The playlist editor as the real modal dialog on an X server: a single-shot timer drives
// it with QTest from inside its modal loop. play_list_dlg_window_test runs this on an Xvfb
// of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "media/listbox/play_list_dlg.h"
#include "tests/support/recording_dialog_service.h"
#include "tests/support/scratch_folder.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

using Paths = std::vector<std::string>;

// Runs `drive` on the editor once its modal loop shows it; a dialog still open after 30
// seconds is rejected, so the test cannot hang.
std::optional<Paths> EditWith(RecordingDialogService& dialogs, const Paths& paths,
                              std::function<void(CPlayListDlg&)> drive) {
  QTimer::singleShot(0, [drive] {
    auto* dialog = dynamic_cast<CPlayListDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    drive(*dialog);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    ADD_FAILURE() << "the editor was still open";
  });
  guard.start(30000);
  return EditPlayList(nullptr, dialogs, SystemCodePage(), paths);
}

void ClickRow(CPlayListDlg& dialog, int row) {
  QListWidget* list = dialog.List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

TEST(PlayListDlgWindow, RemoveTheClickedRowThenOk) {
  RecordingDialogService dialogs;
  const std::optional<Paths> edited = EditWith(dialogs, {"a.mp3", "b.mp3", "c.mp3"}, [](CPlayListDlg& d) {
    ClickRow(d, 1);
    QTest::mouseClick(d.RemoveButton(), Qt::LeftButton);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(*edited, (Paths{"a.mp3", "c.mp3"}));
}

TEST(PlayListDlgWindow, OpenAListInsideTheModalLoopThenOk) {
  ScratchFolder dir;
  RecordingDialogService dialogs;
  dialogs.QueueFileName(dir.Write("l.m3u", "#EXTM3U\r\n#EXTINF:1,A\r\nx.mp3\r\n"));
  dialogs.QueueFilterIndex(1);
  const std::optional<Paths> edited = EditWith(dialogs, {"old.mp3"}, [](CPlayListDlg& d) {
    QTest::mouseClick(d.OpenButton(), Qt::LeftButton);
    EXPECT_EQ(d.List()->count(), 1);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  });
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(*edited, (Paths{"x.mp3"}));
}

TEST(PlayListDlgWindow, EscapeCancels) {
  RecordingDialogService dialogs;
  const std::optional<Paths> edited = EditWith(dialogs, {"a.mp3"}, [](CPlayListDlg& d) {
    QTest::mouseClick(d.ClearButton(), Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_FALSE(edited.has_value());
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
