/*
 * Paints the browser strip and the missing-browser notice into small bitmaps and checks the
 * colours pixel by pixel. Each test makes a Surface, calls one paint function with a client
 * rectangle, and reads the result back through the same Dc. A Surface starts out filled with (1,
 * 2, 3), so a pixel that still holds this value was not painted.
 */
#include "media/web/web_browser_paint.h"

#include <gtest/gtest.h>

#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"

namespace kov {
namespace {

constexpr COLORREF kStrip = MakeRgb(200, 220, 240);
constexpr COLORREF kBar = MakeRgb(0, 128, 0);
constexpr COLORREF kShadow = MakeRgb(128, 128, 128);
constexpr COLORREF kHighlight = MakeRgb(255, 255, 255);
constexpr COLORREF kBlack = MakeRgb(0, 0, 0);

// The bitmap member has to stay before dc: members are initialised in the order of their
// declaration, and dc is built from the bitmap.
struct Surface {
  Surface(int w, int h) : bitmap(Bitmap::Create(w, h, Bitmap::Format::TrueColor)), dc(bitmap) {
    dc.FillSolidRect(Rect{0, 0, w, h}, MakeRgb(1, 2, 3));
  }
  BitmapPtr bitmap;
  Dc dc;
};

// A 200 × 40 client: the strip is rows 25 to 39; row 32 lies inside its frame.
constexpr Rect kClient{0, 0, 200, 40};
constexpr int kRow = 32;

TEST(BrowserStrip, BarIsTheTruncatedShareOfTheWidthInTheProgressColourUntilTheEnd) {
  struct Case {
    int progress;
    int maximum;
    int barEnd;  // first column past the bar in the progress colour (1: none)
  };
  const Case cases[] = {
      {3, 7, 85},                 // 200 / 7 × 3 = 85.7
      {1, 3, 66},                 // 66.67
      {50, 100, 100}, {7, 7, 1},  // done: the bar is in the strip colour
      {50, 0, 1},                 // no maximum: no bar
      {0, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << "/" << c.maximum);
    Surface s(200, 40);
    BrowserStripState state;
    state.progress = c.progress;
    state.progressMaximum = c.maximum;
    state.stripColor = kStrip;
    state.progressColor = kBar;
    PaintBrowserStrip(s.dc, kClient, state);
    // Columns 0 and 199 belong to the frame, so the scan runs from 1 to 198. For 3 of 7, columns 1
    // to 84 must be bar and column 85 strip; a barEnd of 1 expects the strip colour in the whole
    // row.
    for (int x = 1; x < 199; ++x) {
      ASSERT_EQ(s.dc.GetPixel(x, kRow), x < c.barEnd ? kBar : kStrip) << "column " << x;
    }
    EXPECT_EQ(s.dc.GetPixel(100, 24), MakeRgb(1, 2, 3));  // above the strip: untouched
  }
}

TEST(BrowserStrip, FrameIsShadowTopLeftAndHighlightBottomRight) {
  Surface s(200, 40);
  BrowserStripState state;
  state.stripColor = kStrip;
  PaintBrowserStrip(s.dc, kClient, state);
  EXPECT_EQ(s.dc.GetPixel(100, 25), kShadow);
  EXPECT_EQ(s.dc.GetPixel(0, 30), kShadow);
  EXPECT_EQ(s.dc.GetPixel(100, 39), kHighlight);
  EXPECT_EQ(s.dc.GetPixel(199, 30), kHighlight);
}

TEST(BrowserStrip, StatusTextOnOneLineInsetFiveFromTheLeft) {
  Surface s(200, 40);
  BrowserStripState state;
  state.stripColor = kStrip;
  state.statusText = "WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW WWWW";
  PaintBrowserStrip(s.dc, kClient, state);
  // -1 stands for no black pixel so far. The scan goes column by column, so the first hit is the
  // leftmost and the last hit the rightmost; rows 26 to 38 leave out the frame at 25 and 39.
  int firstColumn = -1, lastColumn = -1;
  for (int x = 1; x < 199; ++x) {
    for (int y = 26; y < 39; ++y) {
      if (s.dc.GetPixel(x, y) == kBlack) {
        if (firstColumn < 0) firstColumn = x;
        lastColumn = x;
      }
    }
  }
  // Without any text firstColumn is still -1 and fails here, although it would pass the upper
  // bounds below.
  EXPECT_GE(firstColumn, 5);
  EXPECT_LE(firstColumn, 7);
  EXPECT_LT(lastColumn, 195);                           // too long for the strip: cut at the right inset
  EXPECT_EQ(s.dc.GetPixel(100, 24), MakeRgb(1, 2, 3));  // one line, inside the strip
}

TEST(MissingBrowser, WhiteWithTheMessageInBlackWrappedFromTheTopInsetTwo) {
  Surface s(150, 120);
  PaintMissingBrowser(s.dc, Rect{0, 0, 150, 120});
  int top = -1, bottom = -1, left = 150, right = -1;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 150; ++x) {
      const COLORREF p = s.dc.GetPixel(x, y);
      // Two exact colours are allowed, so a background left at (1, 2, 3) fails, and so do smoothed
      // letter edges.
      ASSERT_TRUE(p == kBlack || p == kHighlight) << x << "," << y;
      if (p != kBlack) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(top, 0) << "no text";
  EXPECT_GE(top, 2);
  EXPECT_LT(top, 8);            // from the top, not centred
  EXPECT_GT(bottom - top, 30);  // more than two lines: wrapped
  EXPECT_LT(bottom, 80);
  EXPECT_GE(left, 2);
  EXPECT_LE(right, 147);
}

}  // namespace
}  // namespace kov
