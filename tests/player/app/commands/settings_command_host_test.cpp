#include "player/app/settings_command_host.h"

#include <gtest/gtest.h>

#include "player/app/image_popup_dlg.h"
#include "player/document/page_manager.h"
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
  ASSERT_NE(host.ImagePopup(), nullptr);
  EXPECT_FALSE(host.ImagePopup()->isVisible());

  BmpFileSpec spec;
  spec.width = 3;
  spec.height = 2;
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

}  // namespace
}  // namespace kov
