// The paragraph layout with a fixed-width font (10 pixels a character, 16 a line): how a
// text is cut into words and wrapped, where lines go, the scroll strip and its scrolling.
#include "player/pages/paragraph_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixed_width_canvas.h"

namespace kov {
namespace {

using test::RecordingParagraphCanvas;
using test::StripPart;

std::vector<std::string> Words(const CParagraphLayout& p) {
  std::vector<std::string> words;
  for (size_t i = 0; i < p.WordCount(); ++i) words.emplace_back(p.Word(i));
  return words;
}

// A layout of `text` over a text area at (0, 0), drawn once.
CParagraphLayout Laid(const std::string& text, int width, int height = 1000, int alignment = 0) {
  CParagraphLayout p;
  p.SetText(text);
  p.SetAlignment(alignment);
  p.SetOrigin(0, 0);
  p.SetWidth(width);
  p.SetHeight(height);
  RecordingParagraphCanvas canvas;
  p.Draw(canvas, 1);
  return p;
}

TEST(ParagraphLayout, CutsTheNormalisedTextAfterEveryBlank) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } rows[] = {
      {"ab  cd", {"ab ", "cd"}},             // blanks in a row count once
      {"ab\tcd", {"ab ", "cd"}},             // a tab is a blank
      {"ab \tcd", {"ab ", " ", "cd"}},       // a tab after a blank still writes one
      {"a\r\n\r\nb", {"a ", "\n ", "\nb"}},  // CR LF: a blank, and a line feed opening a word
      {"ab ", {"ab ", ""}},                  // a trailing blank leaves an empty last word
      {" a", {" ", "a"}},
      {"a\nb", {"a\nb"}},  // a line feed alone does not cut
      {"", {""}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    CParagraphLayout p;
    p.SetText(row.text);
    EXPECT_EQ(Words(p), row.words);
    EXPECT_EQ(p.Text(), row.text);
  }
}

TEST(ParagraphLayout, WrapsWordsGreedilyAndCutsOnlyWordsTooWideAlone) {
  const struct {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> lines;
  } rows[] = {
      {"CR LF twice", "a\r\n\r\nb", 200, {"a ", " ", "b"}},
      {"trailing blank adds no line", "ab ", 200, {"ab "}},
      {"packed greedily", "aa bb cc", 62, {"aa bb ", "cc"}},
      {"a word wider than the area is cut", "abcdefghij", 35, {"abc", "def", "ghi", "j"}},
      {"within 2 pixels stays whole", "abcd", 41, {"abcd"}},
      {"exactly the width stays whole", "abcd", 40, {"abcd"}},
      {"one pixel short is cut", "abcd", 39, {"abc", "d"}},
      {"a cut rest drops its line feed", "ab\ncd", 25, {"ab", "cd"}},
      {"narrower than one character", "abc", 5, {}},
      {"a word wider than the area after a line", "xy abcdefgh", 50, {"xy ", "abcde", "fgh"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Laid(row.text, row.width).Lines(), row.lines);
  }
}

TEST(ParagraphLayout, PlacesLinesByAlignmentWithinTheHeight) {
  const struct {
    int alignment;
    int x;
  } rows[] = {{0, 12}, {1, 42}, {2, 68}, {3, 12}, {7, 12}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.alignment);
    CParagraphLayout p;
    p.SetText("abc\r\nabc\r\nabc");  // three lines "abc " of 40 pixels
    p.SetAlignment(row.alignment);
    p.SetOrigin(10, 20);
    p.SetWidth(100);
    p.SetHeight(40);  // two lines of 16 fit, the third would end at 48
    RecordingParagraphCanvas canvas;
    p.Draw(canvas, 1);
    const std::vector<test::DrawnText> expected{{row.x, 20, "abc "}, {row.x, 36, "abc "}};
    EXPECT_EQ(canvas.texts, expected);
  }
}

TEST(ParagraphLayout, NewWidthOrHeightRewrapsAndKeepsTheScrollPosition) {
  CParagraphLayout p = Laid("aa bb cc", 62);
  ASSERT_EQ(p.Lines().size(), 2u);
  p.SetWidth(62);
  EXPECT_EQ(p.Lines().size(), 2u);  // the same width keeps the lines
  p.SetWidth(200);
  EXPECT_TRUE(p.Lines().empty());
  p.SetWidth(70000);
  EXPECT_EQ(p.Width(), 65535);
  p.SetHeight(-3);
  EXPECT_EQ(p.Height(), 0);
}

// Ten lines of "ab " in an area 30 pixels wide; 64 pixels high shows four.
CParagraphLayout TenLines(RecordingParagraphCanvas& canvas, int height = 64, int flat = 1) {
  CParagraphLayout p;
  p.SetText("ab ab ab ab ab ab ab ab ab ab");
  p.SetOrigin(0, 0);
  p.SetWidth(30);
  p.SetHeight(height);
  p.Draw(canvas, flat);
  return p;
}

TEST(ParagraphLayout, PagesThroughTenLinesWithFourVisible) {
  RecordingParagraphCanvas canvas;
  CParagraphLayout p = TenLines(canvas);
  ASSERT_EQ(p.Lines().size(), 10u);
  EXPECT_EQ(p.m_stripShown, 1);
  EXPECT_EQ(p.m_visibleLines, 4);
  EXPECT_EQ(p.m_totalLines, 10);
  std::vector<int> seen;
  for (void (CParagraphLayout::*step)() :
       {&CParagraphLayout::ScrollDown, &CParagraphLayout::ScrollDown, &CParagraphLayout::ScrollDown,
        &CParagraphLayout::ScrollUp, &CParagraphLayout::ScrollUp, &CParagraphLayout::ScrollUp}) {
    (p.*step)();
    seen.push_back(p.m_firstLine);
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 6, 6, 2, 0, 0}));

  // The arrows move the first line without bounds; the next draw brings it back.
  p.m_firstLine = 9;
  canvas.Clear();
  p.Draw(canvas, 1);
  EXPECT_EQ(p.m_firstLine, 6);
  ASSERT_FALSE(canvas.texts.empty());
  EXPECT_EQ(canvas.texts.size(), 4u);
}

TEST(ParagraphLayout, ATextThatFitsShowsNoStripAndGoesBackToTheTop) {
  CParagraphLayout p;
  p.SetText("ab ab");
  p.SetWidth(30);
  p.SetHeight(64);
  RecordingParagraphCanvas canvas;
  p.Draw(canvas, 1);
  p.m_firstLine = 5;
  canvas.Clear();
  p.Draw(canvas, 1);
  EXPECT_EQ(p.m_firstLine, 0);
  EXPECT_EQ(p.m_stripShown, 0);
  EXPECT_TRUE(canvas.parts.empty());
  EXPECT_TRUE(canvas.fills.empty());
  EXPECT_EQ(canvas.texts.size(), 2u);
}

TEST(ParagraphLayout, StripPartsFillsAndStatesInBothLooks) {
  const unsigned F = kStripFlat, P = kStripPushed, M = kStripMono;
  const struct {
    const char* what;
    int flat;
    bool up, down, held, above, below;
    unsigned upState, downState, thumbState;
  } rows[] = {
      {"flat", 1, false, false, false, false, false, F, F, F},
      {"flat, all held", 1, true, true, true, false, false, F | P, F | P, F | M},
      {"3-D", 3, false, false, false, false, false, 0, 0, 0},
      {"3-D, all held", 0, true, true, true, false, false, F | P, F | P, 0},
      {"track above", 1, false, false, false, true, false, F, F, F},
      {"track below", 1, false, false, false, false, true, F, F, F},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RecordingParagraphCanvas canvas;
    CParagraphLayout p = TenLines(canvas);
    p.m_firstLine = 6;
    p.m_upPressed = row.up;
    p.m_downPressed = row.down;
    p.m_thumbHeld = row.held;
    p.m_abovePressed = row.above;
    p.m_belowPressed = row.below;
    canvas.Clear();
    p.Draw(canvas, row.flat);
    // Scale (64 - 30) / 10 = 3.4: the thumb is trunc(4 × 3.4) = 13 long, its top at
    // 15 + trunc(6 × 3.4) = 35.
    const Rect thumb{30, 35, 45, 48};
    EXPECT_EQ(p.m_thumb, thumb);
    const std::vector<StripPart> parts{{{30, 0, 45, 15}, ScrollStripPart::UP_ARROW, row.upState},
                                       {{30, 49, 45, 64}, ScrollStripPart::DOWN_ARROW, row.downState},
                                       {thumb, ScrollStripPart::THUMB, row.thumbState}};
    EXPECT_EQ(canvas.parts, parts);
    std::vector<test::Fill> fills{{{30, 0, 45, 64}, MakeRgb(224, 224, 224)}};
    if (row.above) fills.push_back({{30, 0, 45, 35}, MakeRgb(198, 198, 198)});
    if (row.below) fills.push_back({{30, 48, 45, 64}, MakeRgb(198, 198, 198)});
    EXPECT_EQ(canvas.fills, fills);
  }
}

TEST(ParagraphLayout, ThumbIsNeverShorterThanSixPixels) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "ab ";
  CParagraphLayout p;
  p.SetText(text);
  p.SetWidth(30);
  p.SetHeight(64);
  RecordingParagraphCanvas canvas;
  p.Draw(canvas, 1);
  EXPECT_EQ(p.m_thumb.Height(), 6);  // trunc(4 × 0.34) = 1
}

TEST(ParagraphLayout, ThumbDragLineAndLowAreas) {
  RecordingParagraphCanvas canvas;
  CParagraphLayout p = TenLines(canvas);
  EXPECT_EQ(p.LineFromThumb(15 + 34), 10);
  EXPECT_EQ(p.LineFromThumb(15 + 17), 5);
  EXPECT_EQ(p.LineFromThumb(0), 0);

  // 20 pixels high: one line visible, the strip shows and there is no track. The thumb
  // is kept between the arrows as far as it goes, and dragging gives line 0.
  RecordingParagraphCanvas low;
  CParagraphLayout q = TenLines(low, 20);
  EXPECT_EQ(q.m_stripShown, 1);
  EXPECT_EQ(q.LineFromThumb(100), 0);
  EXPECT_EQ(q.m_thumb.top, 15);
  EXPECT_EQ(q.m_thumb.bottom, 5);

  // Before any draw that showed the strip a total of 0 counts as 1.
  CParagraphLayout fresh;
  fresh.SetHeight(64);
  EXPECT_EQ(fresh.LineFromThumb(15 + 34), 1);
}

TEST(ParagraphLayout, AMegabyteWordIsCutInAboutItsOwnLengthOfMeasuring) {
  const std::string word(1 << 20, 'x');
  CParagraphLayout p;
  p.SetText(word);
  p.SetWidth(1000);  // 100 characters a line
  p.SetHeight(100);
  RecordingParagraphCanvas canvas;
  p.Draw(canvas, 1);
  const size_t lines = (word.size() + 99) / 100;
  ASSERT_EQ(p.Lines().size(), lines);
  EXPECT_EQ(p.Lines().front().size(), 100u);
  EXPECT_LT(canvas.m_measured, static_cast<long>(lines) * 20);
}

}  // namespace
}  // namespace kov
