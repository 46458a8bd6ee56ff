// The host on a platform without X windows (the tests' offscreen platform), and the
// settings an object hands it.
#include "media/externalapp/external_app_wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <filesystem>

#include "media/externalapp/external_app_kind.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

TEST(ExternalAppOffscreen, StartsNothingAndPaintsThePlaceholder) {
  ScratchFolder folder;
  // The command would create this file, so its absence shows that no process ran.
  const std::string marker = folder.Path() + "/started";
  QWidget page;
  page.resize(300, 200);
  CWindowedObjects windowed(&page);
  windowed.SetKind(ObjectKind::EXTERNALAPP, MakeExternalAppKind({}, nullptr));
  CPageObject o;
  o.m_kind = ObjectKind::EXTERNALAPP;
  o.m_rect = {10, 20, 130, 80};
  o.m_text = "/usr/bin/touch " + marker;
  windowed.Show(o);

  // The cast gives null both for an empty pointer and for another type of window, so the assertion
  // below covers both.
  auto* host = dynamic_cast<CExternalAppWnd*>(o.m_programWindow.get());
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->HasProgramWindow());
  EXPECT_FALSE(std::filesystem::exists(marker));
  QWidget* window = host->HostWindow();
  ASSERT_NE(window, nullptr);
  // QRect takes a width and height where m_rect holds edges: 130 - 10 = 120 and 80 - 20 = 60.
  EXPECT_EQ(window->geometry(), QRect(10, 20, 120, 60));
  // The page itself is not shown, so isVisible() would be false for its children in any case;
  // isHidden() tells whether the host window itself was hidden.
  EXPECT_FALSE(window->isHidden());

  const QImage shot = window->grab().toImage();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
  int black = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      // Only pure black counts, so the grey pixels of smoothed letter edges are passed over. The
      // allowed box is the middle half of the 120 x 60 window in each direction.
      if (shot.pixelColor(x, y) == QColor(0, 0, 0)) {
        ++black;
        // "Open" is centred: no ink near the edges.
        EXPECT_TRUE(x > 30 && x < 90 && y > 15 && y < 45) << x << "," << y;
      }
    }
  }
  // Without this, a window with no text at all would pass the loop above.
  EXPECT_GT(black, 10);
  o.m_programWindow.reset();
  // No event loop runs here, so deletions put off with deleteLater are carried out by hand while
  // the page still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ExternalAppOffscreen, EmptyCommandOrHiddenObjectMakesNoHost) {
  QWidget page;
  CWindowedObjects windowed(&page);
  windowed.SetKind(ObjectKind::EXTERNALAPP, MakeExternalAppKind({}, nullptr));
  CPageObject o;
  o.m_kind = ObjectKind::EXTERNALAPP;
  o.m_rect = {0, 0, 50, 50};
  // First the command is empty and the object shown, then the command is set and the object
  // hidden: either condition alone is enough to make no host.
  windowed.Show(o);
  EXPECT_EQ(o.m_programWindow, nullptr);
  o.m_text = "editor";
  o.m_hidden = 1;
  windowed.Show(o);
  EXPECT_EQ(o.m_programWindow, nullptr);
}

TEST(ExternalAppSettingsOf, ReadsTheObjectsFields) {
  CPageObject o;
  o.m_kind = ObjectKind::EXTERNALAPP;
  o.m_rect = {10, 20, 110, 70};
  o.m_drawOffset = {5, -5};
  o.m_text = "<SrcDir>\\tool.exe";
  o.Argument(1) = "<SrcDir>\\doc.txt";
  o.Param(ExternalAppFields::kTopCrop) = 11;
  o.Param(ExternalAppFields::kBottomCrop) = 12;
  o.Param(ExternalAppFields::kStartWait) = 500;
  o.Param(ExternalAppFields::kInset) = 2;
  o.FlagWord(ExternalAppFields::kMenu) = 1;
  o.FlagWord(ExternalAppFields::kSizingFrame) = 1;
  o.m_hoverTarget = "find";
  o.m_clickTarget = "exclude";
  o.m_hidden = 1;
  QWidget parent;
  // The macro is 8 characters long and only its text is replaced, so the backslash after it stays
  // in the expected paths.
  const ExternalAppSettings s = ExternalAppSettingsOf(o, &parent, [](std::string_view t) {
    std::string out(t);
    if (out.starts_with("<SrcDir>")) out = "/p" + out.substr(8);
    return out;
  });
  EXPECT_EQ(s.command, "/p\\tool.exe");
  EXPECT_EQ(s.parameters, "/p\\doc.txt");
  EXPECT_EQ(s.parent, &parent);
  // The draw offset of (5, -5) moves both corners: 10 + 5, 20 - 5, 110 + 5 and 70 - 5.
  EXPECT_EQ(s.rectangle, (Rect{15, 15, 115, 65}));
  EXPECT_EQ(s.wait, 500);
  EXPECT_TRUE(s.menu);
  // Its flag word was left unset between two that are set, so a mix-up of the flag words would
  // show here.
  EXPECT_FALSE(s.cornerCut);
  EXPECT_TRUE(s.sizingFrame);
  EXPECT_EQ(s.topCrop, 11);
  EXPECT_EQ(s.bottomCrop, 12);
  EXPECT_EQ(s.findText, "find");
  EXPECT_EQ(s.excludeText, "exclude");
  EXPECT_TRUE(s.hidden);
  // The inset is a number in the object, and 2 reads as true.
  EXPECT_TRUE(s.inset);
}

}  // namespace
}  // namespace kov
