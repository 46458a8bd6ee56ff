// The text renderers on an off-screen context: how a text is cut into lines, how the
// rectangle follows the text, the smoothed text's size and its averaging against the
// background, and the text button's looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/dc.h"
#include "player/pages/draw/text_lines.h"
#include "player/pages/page_object.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

// Checks how text is cut into lines, how drawing refits an object's rectangle to its text, and how
// plain text, smoothed text and text buttons look. Text and Button set up objects, a renderer
// draws them, and the result is read from the pixels and from m_rect, which the text renderers
// change. Expected sizes are measured with the object's own font instead of being written down, so
// they hold whichever font is used. Strings copies the views returned by the cutters so that they
// compare with the tables.
std::vector<std::string> Strings(const std::vector<std::string_view>& v) {
  return {v.begin(), v.end()};
}

TEST(TextLines, CutForDrawingAndForMeasuring) {
  // Drawn text keeps an empty last line and gives one empty line for an empty text; measured text
  // gives neither. A carriage return is dropped only in front of a line feed, so "x\r" keeps it.
  const struct {
    std::string text;
    std::vector<std::string> drawn, measured;
  } rows[] = {
      {"ab\r\ncd", {"ab", "cd"}, {"ab", "cd"}},
      {"ab\ncd", {"ab", "cd"}, {"ab", "cd"}},        // a bare line feed drops nothing
      {"ab\\ncd", {"ab", "cd"}, {"ab\\ncd"}},        // backslash n breaks only drawn text
      {"a\\nb\nc", {"a\\nb", "c"}, {"a\\nb", "c"}},  // a line feed is looked for first
      {"\nx", {"", "x"}, {"", "x"}},
      {"ab\n", {"ab", ""}, {"ab"}},
      {"x\r", {"x\r"}, {"x\r"}},
      {"", {""}, {}},
  };
  // The cutters return views into row.text, which therefore has to live until Strings has copied
  // them.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Strings(CutDrawnLines(row.text)), row.drawn);
    EXPECT_EQ(Strings(CutMeasuredLines(row.text)), row.measured);
  }
}

// Parameter 1 is the alignment (0 left, 1 centred, 2 right) and parameter 4 set to 1 keeps the
// width. The three colours belong to button states 0, 1 and 2.
CPageObject& Text(CPageObject& o, const std::string& text, int param1 = 0, int param4 = 0) {
  o.m_kind = ObjectKind::TEXT;
  o.m_text = text;
  o.m_rect = {10, 10, 200, 30};
  o.Param(ParamField{1}) = param1;
  o.Param(ParamField{4}) = param4;
  o.Color(ColorField{1}) = 0x0000FF;
  o.Color(ColorField{2}) = 0x00FF00;
  o.Color(ColorField{3}) = 0xFF0000;
  return o;
}

// The 1 × 1 context is never drawn on; it only lends a place to select the font and ask for the
// extent.
Size Measure(const CPageObject& o, const std::string& text) {
  auto dc = MakeDc(1, 1);
  dc->SelectFont(Font(o.m_font));
  return dc->GetTextExtentPoint32(text);
}

TEST(DrawText, FitsTheRectangleToTheLines) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } rows[] = {
      {"ab\r\ncd", {"ab", "cd"}},
      {"ab\ncd", {"ab", "cd"}},
      {"Wide line\\nx", {"Wide line", "x"}},
      {"one", {"one"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    CPageObject o;
    Text(o, row.text);
    auto dc = MakeDc(300, 200);
    o.DrawText(*dc);
    int widest = 0;
    for (const std::string& line : row.lines) widest = std::max(widest, Measure(o, line).cx);
    const int height = Measure(o, row.text).cy;
    // The top left corner stays and the right and bottom move: the width is that of the widest
    // line, the height one line's height times the number of lines.
    EXPECT_EQ(o.m_rect, (Rect{10, 10, 10 + widest, 10 + int(row.lines.size()) * height}));
    // The ink lies inside the fitted rectangle.
    const Rect ink = InkBox(*dc);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.bottom, o.m_rect.bottom);
  }
}

TEST(DrawText, KeptWidthAndEmptyTexts) {
  CPageObject kept;
  // Centred, with the width kept: the right side stays at 200, while the height still follows the
  // three lines.
  Text(kept, "a\nb\nc", 1, 1);
  auto dc = MakeDc(300, 200);
  kept.DrawText(*dc);
  EXPECT_EQ(kept.m_rect.right, 200);
  EXPECT_EQ(kept.m_rect.Height(), 3 * Measure(kept, "a").cy);
  // Centred in the row of the kept width.
  const Rect ink = InkBox(*dc);
  // The middle of 10 to 200 is 105. The tolerance allows for the blank space around the glyphs.
  EXPECT_NEAR((ink.left + ink.right) / 2, 105, 3);

  CPageObject empty;
  Text(empty, "");
  auto blank = MakeDc(50, 50);
  empty.DrawText(*blank);
  // With nothing to measure, the rectangle keeps its old size instead of shrinking to zero.
  EXPECT_EQ(empty.m_rect, (Rect{10, 10, 200, 30}));
  EXPECT_EQ(InkBox(*blank), Rect{});
}

TEST(DrawText, MouseStatePicksTheColour) {
  for (auto [state, colour] : {std::pair{0, 0x0000FFu}, {1, 0x00FF00u}, {2, 0xFF0000u}}) {
    CPageObject o;
    Text(o, "HHHH");
    // Large bold stems are wide enough to hold pixels of the exact text colour, which the search
    // below needs; thin glyphs might give only blended edges.
    o.m_font.lfHeight = -30;
    o.m_font.lfWeight = 700;
    o.SetButtonState(state);
    auto dc = MakeDc(300, 100);
    o.DrawText(*dc);
    bool found = false;
    for (int y = 10; y < 50 && !found; ++y)
      for (int x = 10; x < 120 && !found; ++x) found = Px(*dc, x, y) == colour;
    EXPECT_TRUE(found) << state;
  }
}

TEST(DrawText, AlignmentPlacesTheLines) {
  for (int align : {0, 1, 2}) {
    CPageObject o;
    Text(o, "mm", align);
    o.m_rect = {100, 10, 200, 30};
    auto dc = MakeDc(300, 100);
    o.DrawText(*dc);
    const Rect ink = InkBox(*dc);
    const int w = Measure(o, "mm").cx;
    // One distance per alignment, from the left edge 100, the centre 150 and the right edge 200.
    // Only the one for the current alignment is checked.
    const int expected[] = {ink.left - 100, (ink.left + ink.right) / 2 - 150, ink.right - 200};
    EXPECT_NEAR(expected[align], 0, 2);  // left, left + width / 2, right
    // Whatever the alignment, the fitted rectangle starts at the old left edge, so centred or
    // right-aligned ink can lie outside it.
    EXPECT_EQ(o.m_rect.right, 100 + w);
  }
}

TEST(DrawSmoothText, IsTwoPixelsLargerThanHalfItsDoubleSize) {
  CPageObject o;
  Text(o, "ab\n\ncd");
  o.Param(ParamField{6}) = 1;
  auto dc = MakeDc(300, 200);
  o.DrawSmoothText(*dc);
  // Smoothing measures the text at twice the font height and halves the sums, so the expected size
  // is built the same way.
  LOGFONT doubled = o.m_font;
  doubled.lfHeight *= 2;
  auto measure = MakeDc(1, 1);
  measure->SelectFont(Font(doubled));
  const int w2 = std::max(measure->GetTextExtentPoint32("ab").cx, measure->GetTextExtentPoint32("cd").cx);
  // The empty middle line counts with the height of "Mj".
  const int h2 = 2 * measure->GetTextExtentPoint32("ab").cy + measure->GetTextExtentPoint32("Mj").cy;
  // Halving rounds down before the two pixels are added: a doubled width of 31 gives 15 + 2 = 17.
  EXPECT_EQ(o.m_rect, (Rect{10, 10, 10 + w2 / 2 + 2, 10 + h2 / 2 + 2}));
  EXPECT_NE(InkBox(*dc), Rect{});
}

TEST(DrawSmoothText, AveragesTextColourWithTheRealBackground) {
  CPageObject o;
  Text(o, "IIIII");
  o.Param(ParamField{6}) = 1;
  o.m_font.lfHeight = -40;
  o.Color(ColorField{1}) = 0x000000;
  // Black text on green keeps red and blue at 0 in every mix. Averaging against an assumed white
  // would raise them and fail the check.
  auto dc = MakeDc(300, 100, 0x00FF00);  // green under the text
  o.DrawSmoothText(*dc);
  bool mixed = false, background = false;
  // The loops use the rectangle after drawing, when it has been fitted to the text.
  for (int y = o.m_rect.top; y < o.m_rect.bottom; ++y)
    for (int x = o.m_rect.left; x < o.m_rect.right; ++x) {
      const COLORREF p = Px(*dc, x, y);
      background |= p == 0x00FF00;
      // A partly covered pixel: between black and green, never white.
      mixed |= p != 0x00FF00 && p != 0 && GetRValue(p) == 0 && GetBValue(p) == 0;
      ASSERT_NE(p, 0xFFFFFFu);
    }
  EXPECT_TRUE(background);
  EXPECT_TRUE(mixed);
}

TEST(DrawSmoothText, FontHeightZeroUsesTheDefaultCell) {
  CPageObject zero;
  Text(zero, "Hello");
  zero.m_font.lfHeight = 0;
  CPageObject sixteen;
  Text(sixteen, "Hello");
  // A positive lfHeight is a cell height, so equal rectangles show that height 0 is treated as a
  // cell of 16.
  sixteen.m_font.lfHeight = 16;
  auto dc = MakeDc(300, 100);
  zero.DrawSmoothText(*dc);
  sixteen.DrawSmoothText(*dc);
  EXPECT_EQ(zero.m_rect, sixteen.m_rect);
  EXPECT_GT(zero.m_rect.Height(), 8);
}

// Parameter 2 is the style, 0 for a push button and 1 for a flat one. Colour 1 is the face, colour
// 2 the caption, colour 3 the flat button's fill under the mouse, and word B its caption there.
CPageObject& Button(CPageObject& o, int style, int state) {
  o.m_kind = ObjectKind::TEXTBUTTON;
  o.m_text = "OK";
  o.m_rect = {10, 10, 90, 35};
  o.Param(ParamField{2}) = style;
  o.Color(ColorField{1}) = 0xC0C0C0;
  o.Color(ColorField{2}) = 0x000000;
  o.Color(ColorField{3}) = 0x800000;
  o.Word(kWordB) = 0xFFFFFF;
  o.SetButtonState(state);
  return o;
}

TEST(DrawTextButton, FlatButtonFillsOnlyUnderTheMouse) {
  auto normal = MakeDc(100, 50);
  CPageObject b0;
  Button(b0, 1, 0).DrawTextButton(*normal);
  EXPECT_EQ(Px(*normal, 12, 12), 0xFFFFFFu);  // nothing filled
  EXPECT_NE(InkBox(*normal), Rect{});         // the caption in colour 2

  auto over = MakeDc(100, 50);
  CPageObject b1;
  Button(b1, 1, 1).DrawTextButton(*over);
  EXPECT_EQ(Px(*over, 11, 11), 0x800000u);  // b is the rectangle shrunk by 1
  EXPECT_EQ(Px(*over, 10, 10), 0xFFFFFFu);
  bool white = false;
  // The searched area lies wholly inside the fill, so white found there must be the caption and
  // not the context's background.
  for (int y = 11; y < 34; ++y)
    for (int x = 20; x < 60; ++x) white |= Px(*over, x, y) == 0xFFFFFF;
  EXPECT_TRUE(white);  // the caption in word B's colour
}

TEST(DrawTextButton, PushButtonLooks) {
  auto normal = MakeDc(100, 50);
  CPageObject b0;
  Button(b0, 0, 0).DrawTextButton(*normal);
  EXPECT_EQ(Px(*normal, 9, 9), 0xFFFFFFu);    // no black frame
  EXPECT_EQ(Px(*normal, 50, 14), 0xC0C0C0u);  // the face
  auto pressed = MakeDc(100, 50);
  CPageObject b2;
  Button(b2, 0, 2).DrawTextButton(*pressed);
  EXPECT_EQ(Px(*pressed, 10, 10), 0x000000u);  // the black frame on b grown by 1
  // The frame's far corner: the rectangle ends at 90 and 35, so its last pixel is (89, 34).
  EXPECT_EQ(Px(*pressed, 89, 34), 0x000000u);
}

}  // namespace
}  // namespace kov
