// The wait window of the speech set-up, drawn offscreen: its size and kind, the black
// fill, and white text only where the two lines stand.
#include "media/speech/tts_wait_dlg.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/base/logfont.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/font.h"

namespace kov {
namespace {

TEST(TtsWaitDlg, IsASmallFramelessToolWindow) {
  CTtsWaitDlg dlg;
  EXPECT_EQ(dlg.size(), QSize(228, 42));
  EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(dlg.windowType(), Qt::Tool);
  // The size and the window kind already hold before Create, which here gets no parent; it has to
  // show the window and leave the size alone.
  dlg.Create(nullptr);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.size(), QSize(228, 42));
}

TEST(TtsWaitDlg, BlackWithWhiteTextInTheTwoLines) {
  BitmapPtr surface = Bitmap::Create(kTtsWaitWidth, kTtsWaitHeight, Bitmap::Format::TrueColor);
  ASSERT_TRUE(surface);
  Rect boxes[2];
  {
    // The Dc lives only in this block, so it is gone before the surface's pixels are read below.
    Dc dc(surface);
    CTtsWaitDlg::OnPaint(dc);
    // The lines' boxes, measured in the window's font.
    LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfWeight = 400;
    lf.SetFaceName("MS Sans Serif");
    // Extents depend on the selected font, so it is selected before both measurements. Measured in
    // another font, the boxes would no longer fit the drawn text and the pixel check below would
    // fail.
    dc.SelectFont(Font(lf));
    const Size a = dc.GetTextExtentPoint32(kTtsWaitLine1);
    const Size b = dc.GetTextExtentPoint32(kTtsWaitLine2);
    boxes[0] = {kTtsWaitTextX, kTtsWaitLine1Y, kTtsWaitTextX + a.cx, kTtsWaitLine1Y + a.cy};
    boxes[1] = {kTtsWaitTextX, kTtsWaitLine2Y, kTtsWaitTextX + b.cx, kTtsWaitLine2Y + b.cy};
  }
  ASSERT_GT(boxes[0].right, boxes[0].left);
  ASSERT_GT(boxes[1].right, boxes[1].left);
  // The two lines do not overlap, so each box is told apart.
  ASSERT_LE(boxes[0].bottom, boxes[1].top + 1);

  const QImage& image = surface->Image();
  ASSERT_EQ(image.size(), QSize(228, 42));
  int white[2] = {0, 0};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops the alpha byte, so black and white are told by red, green and blue alone.
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      if (p == 0) continue;
      ASSERT_EQ(p, 0xFFFFFFu) << "text is white, unblended: " << x << "," << y;
      int in = -1;
      // The boxes may share one row, since the check above lets the first end at the second's top
      // + 1. The loop does not stop at a hit, so a pixel in that row counts for the second line.
      for (int i = 0; i < 2; ++i)
        if (x >= boxes[i].left && x < boxes[i].right && y >= boxes[i].top && y < boxes[i].bottom) in = i;
      ASSERT_GE(in, 0) << "white outside the text at " << x << "," << y;
      ++white[in];
    }
  }
  EXPECT_GT(white[0], 50);
  EXPECT_GT(white[1], 20);
}

TEST(TtsWaitDlg, PaintsWhatOnPaintDraws) {
  CTtsWaitDlg dlg;
  // The grab renders the widget without showing it; both pictures are then compared without their
  // alpha byte.
  const QImage shown = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
  BitmapPtr surface = Bitmap::Create(kTtsWaitWidth, kTtsWaitHeight, Bitmap::Format::TrueColor);
  {
    Dc dc(surface);
    CTtsWaitDlg::OnPaint(dc);
  }
  ASSERT_EQ(shown.size(), QSize(228, 42));
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 228; ++x)
      ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, surface->Image().pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

}  // namespace
}  // namespace kov
