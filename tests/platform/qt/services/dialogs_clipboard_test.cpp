/*
 * Runs the Qt file and folder dialogs for real, answers them from code, and checks how text passes
 * through the Qt clipboard. A dialog call blocks in an event loop of its own, so a test that
 * expects a dialog must call WhenDialogShows first; its timer then fires inside that loop and acts
 * on the dialog. Paths are made in a scratch folder for each test that needs them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "platform/qt/services/qt_clipboard_service.h"
#include "platform/qt/services/qt_dialog_service.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

// Acts on the file dialog once it is shown (the dialogs run their own event loop).
void WhenDialogShows(std::function<void(QFileDialog&)> act) {
  // On the heap because it must outlive this call: it fires later, while the dialog blocks the
  // test.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before acting, so that the action runs once even if it lets events through. Deletion
    // is deferred because this code runs from the timer's own signal.
    timer->stop();
    timer->deleteLater();
    act(*dialog);
  });
  timer->start(10);
}

TEST(QtDialogServiceTest, SaveDialogGivesTheChosenPathWithLinuxSeparators) {
  ScratchFolder dir;
  QtDialogService dialogs;
  QStringList filters;
  WhenDialogShows([&](QFileDialog& d) {
    filters = d.nameFilters();
    d.selectFile(QString::fromStdString(dir.Path() + "/out.txt"));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own checks still run.
    static_cast<QDialog&>(d).accept();
  });
  // Labels and patterns alternate between bars, and "||" ends the list. "Texts|*.txt;*.text"
  // becomes "Texts (*.txt *.text)": the semicolon turns into the space that Qt expects.
  const auto path = dialogs.GetFileName(FileDialogMode::kSave, "Texts|*.txt;*.text|All|*.*||", "txt");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, dir.Path() + "/out.txt");
  EXPECT_EQ(filters, (QStringList{"Texts (*.txt *.text)", "All (*.*)"}));
}

TEST(QtDialogServiceTest, CancelledFileDialogGivesNothing) {
  QtDialogService dialogs;
  WhenDialogShows([](QFileDialog& d) { d.reject(); });
  EXPECT_FALSE(dialogs.GetFileName(FileDialogMode::kOpen, "All|*.*||", "").has_value());
}

TEST(QtDialogServiceTest, FolderBrowserStaysOpenOnAFolderOutsideItsRoot) {
  ScratchFolder dir;
  const std::string root = dir.MakeFolder("root");
  const std::string inside = dir.MakeFolder("root/inside");
  const std::string outside = dir.MakeFolder("outside");
  QtDialogService dialogs;
  bool stayedOpen = false;
  WhenDialogShows([&](QFileDialog& d) {
    d.selectFile(QString::fromStdString(outside));
    static_cast<QDialog&>(d).accept();
    // Read inside the callback, between the two attempts, because the dialog is gone once
    // BrowseForFolder returns. The second choice lies under the root and ends the call.
    stayedOpen = d.isVisible();
    d.selectFile(QString::fromStdString(inside));
    static_cast<QDialog&>(d).accept();
  });
  const auto chosen = dialogs.BrowseForFolder("Choose", root);
  EXPECT_TRUE(stayedOpen);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, inside);
}

TEST(QtDialogServiceTest, FolderBrowserWithAMissingRootShowsNothing) {
  ScratchFolder dir;
  QtDialogService dialogs;
  // Nothing answers a dialog here: one that showed would never return.
  EXPECT_FALSE(dialogs.BrowseForFolder("Choose", dir.Path() + "/missing").has_value());
}

// The service speaks single bytes and the clipboard Unicode: E9 becomes U+00E9, which is C3 A9 in
// UTF-8, and comes back as E9. A cleared clipboard gives no value, not an empty string.
TEST(QtClipboardServiceTest, TextCrossesInTheCodePage) {
  QtClipboardService clipboard;
  ASSERT_TRUE(clipboard.Open());
  clipboard.SetText("caf\xE9");
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(clipboard.GetText(), std::optional<std::string>("caf\xE9"));
  QApplication::clipboard()->clear();
  EXPECT_FALSE(clipboard.GetText().has_value());
}

}  // namespace
}  // namespace kov
