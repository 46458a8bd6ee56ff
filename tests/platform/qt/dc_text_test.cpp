// Text output and measuring: no grey pixels, extents, alignment, DrawText layout.
#include <gtest/gtest.h>

#include <set>

#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

// Only height, weight and face are set; the other LOGFONT fields keep their defaults. The tests
// below pass negative heights, which ask for a character height in pixels, so -14 means a 14-pixel
// em and not a 14-pixel cell.
Font ArialFont(int height, int weight = 400) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.SetFaceName("Arial");
  return Font(lf);
}

// Collects every colour on the surface, so a single blended edge pixel would add a third entry to
// the set. Italic and underline are on, at both weights, because slanted strokes are where
// smoothing would show first.
TEST(DcText, TextHasNoGreyPixels) {
  for (int weight : {400, 700}) {
    LOGFONT lf;
    lf.lfHeight = -15;
    lf.lfWeight = weight;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.SetFaceName("Times New Roman");
    auto dc = MakeDc(200, 30);
    dc->SelectFont(Font(lf));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(MakeRgb(200, 0, 0));
    dc->TextOut(2, 2, "Quick brown fox, jumps 0123!");
    std::set<COLORREF> colours;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 200; ++x) colours.insert(Px(*dc, x, y));
    }
    // The whole set is compared, so text that drew nothing would fail as well: only white would be
    // left.
    EXPECT_EQ(colours, (std::set<COLORREF>{MakeRgb(200, 0, 0), 0xFFFFFF})) << weight;
  }
}

TEST(DcText, ExtentIsAdvanceAndCellHeightAndEmptyTextMeasuresNothing) {
  auto dc = MakeDc(10, 10);
  // At a 16-pixel em the advance of "a" is 0.556 × 16 = 8.9, which rounds to the 9 expected at the
  // end.
  dc->SelectFont(ArialFont(-16));
  const TEXTMETRIC tm = dc->GetTextMetrics();
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmInternalLeading, 0);
  // Empty text has no height either, although the line height of the selected font is known.
  EXPECT_EQ(dc->GetTextExtentPoint32(""), (Size{0, 0}));
  const Size ab = dc->GetTextExtentPoint32("ab");
  const Size a = dc->GetTextExtentPoint32("a");
  const Size b = dc->GetTextExtentPoint32("b");
  EXPECT_EQ(ab.cy, tm.tmHeight);
  EXPECT_EQ(ab.cx, a.cx + b.cx);  // advances only, no kerning
  // Liberation Sans has Arial's advances: "a" is 0.556 em.
  EXPECT_EQ(a.cx, 9);
}

// Draws the same text at the same point with three alignments and compares the results with each
// other. The reference x is the left edge, the middle or the right edge of the advance width, so
// the ink moves left by 0, width / 2 or width.
TEST(DcText, TextOutAlignsOnTheReferencePoint) {
  auto left = MakeDc(100, 30);
  left->SelectFont(ArialFont(-14));
  left->SetBkMode(TRANSPARENT);
  const int width = left->GetTextExtentPoint32("MMM").cx;
  left->TextOut(50, 5, "MMM");
  auto centre = MakeDc(100, 30);
  centre->SelectFont(ArialFont(-14));
  centre->SetBkMode(TRANSPARENT);
  centre->SetTextAlign(TA_CENTER);
  centre->TextOut(50, 5, "MMM");
  auto right = MakeDc(100, 30);
  right->SelectFont(ArialFont(-14));
  right->SetBkMode(TRANSPARENT);
  right->SetTextAlign(TA_RIGHT);
  right->TextOut(50, 5, "MMM");
  // The ink of a glyph need not start exactly at its origin, so the left-aligned ink serves as the
  // base instead of x = 50. The offset inside the glyph is the same in all three and cancels out.
  const Rect l = InkBox(*left);
  EXPECT_EQ(InkBox(*centre).left, l.left - width / 2);
  EXPECT_EQ(InkBox(*right).left, l.left - width);
  EXPECT_EQ(InkBox(*right).top, l.top);
}

TEST(DcText, OpaqueBackgroundFillsTheCellAndExtTextOutClips) {
  // The background mode is not set here: the test relies on a new context being opaque. The blue
  // cell then hides where the glyphs themselves begin and end, and the ink box equals the measured
  // extent.
  auto dc = MakeDc(100, 30);
  dc->SelectFont(ArialFont(-14));
  dc->SetBkColor(MakeRgb(0, 0, 255));
  const Size extent = dc->GetTextExtentPoint32("Hi");
  dc->TextOut(10, 5, "Hi");
  EXPECT_EQ(InkBox(*dc), (Rect{10, 5, 10 + extent.cx, 5 + extent.cy}));

  auto clipped = MakeDc(100, 30);
  clipped->SelectFont(ArialFont(-14));
  clipped->SetBkMode(TRANSPARENT);
  // Four pixels wide, far less than "WWWW" needs at this size, so without clipping the ink would
  // run past x = 14.
  const Rect box{10, 5, 14, 30};
  clipped->ExtTextOut(10, 5, ETO_CLIPPED, &box, "WWWW");
  const Rect ink = InkBox(*clipped);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 14);
  auto opaque = MakeDc(100, 30);
  const Rect fill{0, 0, 20, 20};
  opaque->SetBkColor(MakeRgb(0, 255, 0));
  // With ETO_OPAQUE the rectangle is filled even when there is no text to draw, and the fill is
  // exactly the rectangle, not a text cell.
  opaque->ExtTextOut(0, 0, ETO_OPAQUE, &fill, "");
  EXPECT_EQ(InkBox(*opaque), fill);
}

TEST(DcText, DrawTextCentresOnBothAxesInOneLine) {
  auto dc = MakeDc(120, 40);
  dc->SelectFont(ArialFont(-14));
  dc->SetBkColor(MakeRgb(0, 0, 255));  // opaque: the ink box is the text cell
  const Size extent = dc->GetTextExtentPoint32("Centre");
  Rect r{0, 0, 120, 40};
  const int height = dc->DrawText("Centre", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const Rect ink = InkBox(*dc);
  EXPECT_EQ(ink.left, (120 - extent.cx) / 2);
  EXPECT_EQ(ink.top, (40 - extent.cy) / 2);
  EXPECT_EQ(ink.Width(), extent.cx);
  // The returned height runs from the top of the rectangle to the bottom of the text, not just
  // over the text. With a cell 16 high in this 40-high rectangle it would be 12 + 16 = 28.
  EXPECT_EQ(height, (40 - extent.cy) / 2 + extent.cy);

  auto right = MakeDc(120, 40);
  right->SelectFont(ArialFont(-14));
  right->SetBkColor(MakeRgb(0, 0, 255));
  Rect rr{0, 0, 120, 40};
  right->DrawText("Centre", rr, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  EXPECT_EQ(InkBox(*right), (Rect{120 - extent.cx, 40 - extent.cy, 120, 40}));
}

// Checks wrapping first by measuring, where DrawText only changes the rectangle, and then by
// drawing, where the position of the second line is read back from pixels.
TEST(DcText, DrawTextBreaksBetweenWordsAndMeasuresWithCalcRect) {
  auto dc = MakeDc(200, 100);
  dc->SelectFont(ArialFont(-14));
  const int lineHeight = dc->GetTextMetrics().tmHeight;
  const int oneWord = dc->GetTextExtentPoint32("alpha beta").cx;

  // Wide enough for two words, not three: "alpha beta" / "gamma".
  Rect calc{0, 0, oneWord + 2, 0};
  EXPECT_EQ(dc->DrawText("alpha beta gamma", calc, DT_WORDBREAK | DT_CALCRECT), 2 * lineHeight);
  EXPECT_EQ(calc.bottom, 2 * lineHeight);
  // The right edge shrinks from oneWord + 2 to the widest line. The space at the break is not
  // counted, or the result would be wider than "alpha beta".
  EXPECT_EQ(calc.right, oneWord);
  EXPECT_EQ(InkBox(*dc), Rect{});  // measuring draws nothing

  // A word wider than the rectangle stays whole on its line; line ends also break.
  Rect narrow{0, 0, 5, 0};
  // "\r\n" is one break and a lone "\n" is another, which gives three lines. The rectangle grows
  // from 5 to the widest word.
  EXPECT_EQ(dc->DrawText("alpha\r\nbeta\ngamma", narrow, DT_WORDBREAK | DT_CALCRECT), 3 * lineHeight);
  EXPECT_EQ(narrow.right, dc->GetTextExtentPoint32("gamma").cx);
  Rect single{0, 0, 5, 0};
  // DT_SINGLELINE wins over DT_WORDBREAK: the text stays on one line although it is wider than 5.
  EXPECT_EQ(dc->DrawText("alpha beta", single, DT_SINGLELINE | DT_WORDBREAK | DT_CALCRECT), lineHeight);

  // Drawn, each line is centred on its own.
  dc->SetBkColor(MakeRgb(0, 0, 255));
  Rect box{0, 0, oneWord + 2, 100};
  dc->DrawText("alpha beta gamma", box, DT_WORDBREAK | DT_CENTER);
  const int gamma = dc->GetTextExtentPoint32("gamma").cx;
  // The second line starts at half the space left beside "gamma", and y = lineHeight is its top
  // row. The pixel just to the left must still be white, since the opaque fill covers only the
  // cell of that line and not the full width of the box.
  EXPECT_EQ(Px(*dc, (oneWord + 2 - gamma) / 2, lineHeight), MakeRgb(0, 0, 255));
  EXPECT_EQ(Px(*dc, (oneWord + 2 - gamma) / 2 - 1, lineHeight), 0xFFFFFFu);
}

// Compares widths only. A single "&" takes no room, so "A&B" measures like "AB"; with DT_NOPREFIX
// the "&" is kept and adds its advance; "&&" stands for one literal "&", so it measures the same
// as the kept form.
TEST(DcText, DrawTextTakesPrefixesOutUnlessAskedNotTo) {
  auto dc = MakeDc(100, 30);
  dc->SelectFont(ArialFont(-14));
  Rect plain{0, 0, 0, 0};
  dc->DrawText("AB", plain, DT_SINGLELINE | DT_CALCRECT);
  Rect prefixed{0, 0, 0, 0};
  dc->DrawText("A&B", prefixed, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(prefixed.right, plain.right);
  Rect kept{0, 0, 0, 0};
  dc->DrawText("A&B", kept, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(kept.right, plain.right);
  Rect doubled{0, 0, 0, 0};
  dc->DrawText("A&&B", doubled, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(doubled.right, kept.right);
}

TEST(DcText, CharsetChoosesTheCodePageOfTheBytes) {
  LOGFONT lf;
  lf.lfHeight = -14;
  lf.SetFaceName("Arial");
  lf.lfCharSet = EASTEUROPE_CHARSET;
  const Font font(lf);
  EXPECT_EQ(font.Decode("\xB9"), QString(QChar(0x0105)));  // a with ogonek in 1250
  lf.lfCharSet = ANSI_CHARSET;
  // The same byte under the ANSI charset is the superscript one of code page 1252, so the result
  // depends on the charset and not on the face.
  EXPECT_EQ(Font(lf).Decode("\xB9"), QString(QChar(0x00B9)));
}

}  // namespace
}  // namespace kov
