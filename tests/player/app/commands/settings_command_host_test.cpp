/*
 * Runs CPlayerSettingsHost, the settings commands' way into the player, against a real player
 * window, document and pages. The tests follow its calls to where they end: the document's pages
 * and the image pop-up, the objects a page makes at run time, and the Qt view inside a list box.
 * Results are read from those targets, not from the host, so a call that is accepted but goes
 * nowhere fails.
 */
#include "player/app/settings_command_host.h"

#include <gtest/gtest.h>

#include "player/app/image_popup_dlg.h"
#include "player/document/page_manager.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/script.h"
#include "tests/media/listbox/list_box_fixture.h"
#include "tests/player/app/player_test_fixture.h"
#include "writers/bmp_file_writer.h"

namespace kov {
namespace {

class SettingsCommandHostTest : public PlayerTest {};

TEST_F(SettingsCommandHostTest, ReachesTheDocumentAndTheImagePopup) {
  CPlayerDlg& dlg = MakePlayer();
  CPlayerSettingsHost host(dlg, m_dialogs);
  EXPECT_EQ(host.MasterPage(), &dlg.Document().MasterPage());
  EXPECT_EQ(host.CurrentPage(), dlg.Document().GetCurrentPage());
  // No backdrop window: nothing to set.
  EXPECT_FALSE(host.HasBackdrop());
  host.SetBackdropColor(0);
  host.InvalidateBackdrop();

  // A file that does not load tells the user (the pop-up's own message) and shows nothing.
  EXPECT_FALSE(host.ViewImage(m_root + "/missing.bmp", false));
  EXPECT_EQ(m_dialogs.boxes.size(), 1u);
  // The pop-up exists even after a failed load, only hidden; its pointer is compared further down.
  ASSERT_NE(host.ImagePopup(), nullptr);
  EXPECT_FALSE(host.ImagePopup()->isVisible());

  BmpFileSpec spec;
  spec.width = 3;
  spec.height = 2;
  // Three by two pixels of three bytes each, all 50, a plain dark grey.
  spec.pixels = PackBmpRows24(std::vector<uint8_t>(3 * 2 * 3, 50), 3, 2, false);
  const std::string file = WriteFile("pic.bmp", WriteBmpFile(spec));
  CImagePopupDlg* first = host.ImagePopup();
  EXPECT_TRUE(host.ViewImage(file, true));
  // Made once and kept.
  EXPECT_EQ(host.ImagePopup(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->ImageWidth(), 3u);
  first->hide();
}

TEST_F(SettingsCommandHostTest, RunTimeObjectsAreMadeByThePage) {
  CPlayerDlg& dlg = MakePlayer();
  CPlayerSettingsHost host(dlg, m_dialogs);
  CPage& page = dlg.Document().MasterPage();
  // Counted first, so the check at the end does not depend on what the master page already holds.
  const size_t before = page.m_objects.size();
  // Right and bottom lie one past the last pixel, which is why a line ending at 110, 60 needs a
  // rectangle up to 111, 61 while the other kinds keep theirs.
  struct Case {
    RunTimeObjectKind kind;
    Rect rect;
    std::string text;
    ObjectKind made;
    Rect expected;
  } cases[] = {
      {RunTimeObjectKind::kRectangle, {50, 80, 100, 100}, "", ObjectKind::RECTANGLE, {50, 80, 100, 100}},
      {RunTimeObjectKind::kCircle, {0, 0, 5, 5}, "", ObjectKind::CIRCLE, {0, 0, 5, 5}},
      // A line's rectangle holds both end points.
      {RunTimeObjectKind::kLine, {10, 10, 110, 60}, "", ObjectKind::LINE, {10, 10, 111, 61}},
      {RunTimeObjectKind::kHotSpot, {1, 2, 3, 4}, "", ObjectKind::HOTSPOT, {1, 2, 3, 4}},
      {RunTimeObjectKind::kParagraph, {0, 0, 80, 80}, "words", ObjectKind::PARAGRAPH, {0, 0, 80, 80}},
  };
  for (const Case& c : cases) {
    RunTimeObjectRequest request;
    request.kind = c.kind;
    request.rect = c.rect;
    request.text = c.text;
    CPageObject* made = host.CreateRunTimeObject(page, request);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_kind, c.made);
    EXPECT_EQ(made->m_rect, c.expected);
    // The request gave no name, so the page has to find one.
    EXPECT_FALSE(made->m_name.empty());
  }
  RunTimeObjectRequest named;
  named.kind = RunTimeObjectKind::kScript;
  named.name = "holder";
  EXPECT_EQ(host.CreateRunTimeObject(page, named)->m_name, "holder");
  // Five objects from the table and the named script object.
  EXPECT_EQ(page.m_objects.size(), before + 6);
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

// SetObjectParam's colour and font keys reach a list box's window through the host.
TEST_F(SettingsCommandHostTest, ListBoxSettingsReachTheListWindow) {
  CPlayerDlg& dlg = MakePlayer();
  CPlayerSettingsHost host(dlg, m_dialogs);
  CPageObject object;
  object.m_kind = ObjectKind::LISTBOX;
  object.m_rect = {0, 0, 200, 100};
  EXPECT_EQ(host.ListBoxSettings(object), nullptr) << "no window yet";
  test::RecordingListEvents events;
  QWidget parent;
  auto list = std::make_unique<CListBoxOb>(object, events);
  // The object takes over the window below, so a plain pointer is kept for looking at its view.
  CListBoxOb* made = list.get();
  object.m_listWindow = std::move(list);
  made->Create(object.m_rect, &parent, {}, false, LOGFONT{});
  IListBoxSettings* settings = host.ListBoxSettings(object);
  ASSERT_NE(settings, nullptr);
  // A COLORREF holds blue in its high byte and red in its low one, so 0x00FF0000 is blue,
  // QColor(0, 0, 0xFF).
  settings->SetBackgroundColor(0x00FF0000);
  settings->SetTextColor(0x0000FF00);
  settings->ApplyColors();
  settings->Redraw();
  EXPECT_EQ(made->View()->palette().color(QPalette::Base), QColor(0, 0, 0xFF));
  EXPECT_EQ(made->View()->palette().color(QPalette::Text), QColor(0, 0xFF, 0));
  // A negative height gives the character size in pixels, so -24 becomes a pixel size of 24.
  settings->Font().lfHeight = -24;
  settings->ApplyFont();
  EXPECT_EQ(made->View()->font().pixelSize(), 24);
  // The window goes first, while its parent and the event recorder still exist. No event loop runs
  // here, so deletions that Qt has put off are carried out by hand.
  object.m_listWindow.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace kov
