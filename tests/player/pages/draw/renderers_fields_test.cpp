// The paragraph and input field renderers on an off-screen context: the paragraph's scroll
// strip in both looks and where its lines go, and the input field's box, border styles,
// caret and selection, against pixels worked out from the layout rules.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/edit_line.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "player/pages/paragraph_layout.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

int LineHeight(const CPageObject& o, std::string_view text = "Wy") {
  auto dc = MakeDc(1, 1);
  dc->SelectFont(Font(o.m_font));
  return dc->GetTextExtentPoint32(text).cy;
}

// Twenty short lines in a rectangle (10, 10, 110, 74): the text area is 85 × 64 at
// (10, 10), the strip (95, 10, 110, 74).
CPageObject& Paragraph(CPageObject& o, int look) {
  o.m_kind = ObjectKind::PARAGRAPH;
  for (int i = 0; i < 20; ++i) o.m_text += "ab\r\n";
  o.m_rect = {10, 10, 110, 74};
  o.Param(ParagraphFields::kFlatLook) = look;
  o.Color(ParagraphFields::kTextColor) = 0x0000FF;
  return o;
}

TEST(DrawParagraph, StripInBothLooks) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  const struct {
    int look;
    bool thumbHeld;
    COLORREF arrowCorner, arrowFar, thumbCorner, thumbFar;
  } rows[] = {
      {1, false, shadow, shadow, shadow, shadow},
      {1, true, shadow, shadow, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)},
      {0, false, light, dark, light, dark},
      {0, true, light, dark, light, dark},  // the 3-D thumb has no held look
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.look * 10 + row.thumbHeld);
    CPageObject o;
    Paragraph(o, row.look);
    auto dc = MakeDc(130, 90);
    o.DrawParagraph(*dc);
    auto* layout = dynamic_cast<CParagraphLayout*>(o.m_paragraphLayout.get());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->m_stripShown, 1);
    // Twenty lines and the empty one after the last line feed: the scale is (64 - 30) / 21;
    // the thumb is at least 6 long, its top under the arrow.
    ASSERT_EQ(layout->m_totalLines, 21);
    const int visible = 64 / LineHeight(o);
    const int length = std::max(static_cast<int>(visible * 34.0 / 21), 6);
    EXPECT_EQ(layout->m_thumb, (Rect{95, 25, 110, 25 + length}));
    if (row.thumbHeld) {
      layout->m_thumbHeld = 1;
      o.DrawParagraph(*dc);
    }
    EXPECT_EQ(Px(*dc, 95, 10), row.arrowCorner);  // up arrow
    EXPECT_EQ(Px(*dc, 109, 24), row.arrowFar);
    EXPECT_EQ(Px(*dc, 95, 59), row.arrowCorner);  // down arrow
    EXPECT_EQ(Px(*dc, 109, 73), row.arrowFar);
    EXPECT_EQ(Px(*dc, 95, 25), row.thumbCorner);
    EXPECT_EQ(Px(*dc, 109, 25 + length - 1), row.thumbFar);
    EXPECT_EQ(Px(*dc, 100, 27), face);
    EXPECT_EQ(Px(*dc, 100, 50), MakeRgb(224, 224, 224));  // the track
    // The lines start 2 pixels into the text area and stop above its bottom.
    auto text = MakeDc(130, 90);
    text->BitBlt(0, 0, 95, 90, *dc, 0, 0, SRCCOPY);
    text->FillSolidRect({95, 0, 130, 90}, 0xFFFFFF);
    const Rect ink = InkBox(*text);
    EXPECT_GE(ink.left, 12);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + visible * LineHeight(o));
    EXPECT_GT(ink.bottom, 10 + (visible - 1) * LineHeight(o));
  }
}

TEST(DrawParagraph, PressedTrackAndScrolledLines) {
  CPageObject o;
  Paragraph(o, 1);
  auto dc = MakeDc(130, 90);
  o.DrawParagraph(*dc);
  auto* layout = dynamic_cast<CParagraphLayout*>(o.m_paragraphLayout.get());
  layout->ScrollDown();
  layout->m_abovePressed = 1;
  o.DrawParagraph(*dc);
  const int top = layout->m_thumb.top;
  EXPECT_GT(layout->m_firstLine, 0);
  EXPECT_EQ(top, 25 + static_cast<int>(layout->m_firstLine * 34.0 / 21));
  EXPECT_EQ(Px(*dc, 100, top - 1), MakeRgb(198, 198, 198));
  EXPECT_EQ(Px(*dc, 100, layout->m_thumb.bottom + 1), MakeRgb(224, 224, 224));
  // A new text drops the layout; the next draw starts again from the top.
  CParagraphLayout::DeleteThis(o.m_paragraphLayout);
  o.DrawParagraph(*dc);
  EXPECT_EQ(dynamic_cast<CParagraphLayout*>(o.m_paragraphLayout.get())->m_firstLine, 0);
}

CPageObject& Input(CPageObject& o, const std::string& text, int border) {
  o.m_kind = ObjectKind::INPUTFIELD;
  o.m_text = text;
  o.m_rect = {10, 10, 110, 12};
  o.Param(InputFieldFields::kBorderStyle) = border;
  o.Color(InputFieldFields::kTextColor) = 0x000000;
  o.Color(InputFieldFields::kBackgroundColor) = 0xFFFFFF;
  o.Color(InputFieldFields::kBorderColor) = MakeRgb(0, 0, 255);
  o.FlagWord(InputFieldFields::kFixedWidth) = 1;
  o.FlagWord(InputFieldFields::kOpaque) = 1;
  o.m_imageView.pan = 0;  // the password switch
  return o;
}

TEST(DrawInputField, BorderStyles) {
  const COLORREF grey = MakeRgb(100, 100, 100);
  const struct {
    int style;
    COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  } rows[] = {
      {0, MakeRgb(0, 0, 255), MakeRgb(0, 0, 255), 0xFFFFFF, 0xFFFFFF},
      {1, MakeRgb(255, 255, 255), MakeRgb(64, 64, 64), MakeRgb(224, 224, 224), MakeRgb(128, 128, 128)},
      {2, MakeRgb(128, 128, 128), MakeRgb(255, 255, 255), MakeRgb(64, 64, 64), MakeRgb(224, 224, 224)},
      {3, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.style);
    CPageObject o;
    Input(o, "ab", row.style);
    auto dc = MakeDc(130, 60, grey);
    o.DrawInputField(*dc);
    const int bottom = 10 + LineHeight(o, "ab") + 2;
    EXPECT_EQ(o.m_rect, (Rect{10, 10, 110, bottom}));
    EXPECT_EQ(Px(*dc, 10, 10), row.outerTopLeft);
    EXPECT_EQ(Px(*dc, 109, bottom - 1), row.outerBottomRight);
    EXPECT_EQ(Px(*dc, 11, 11), row.innerTopLeft);
    EXPECT_EQ(Px(*dc, 108, bottom - 2), row.innerBottomRight);
    EXPECT_EQ(Px(*dc, 100, 14), 0xFFFFFF);  // the opaque fill
    EXPECT_EQ(Px(*dc, 110, 10), grey);      // nothing outside the box
    EXPECT_EQ(Px(*dc, 10, bottom), grey);
  }
}

TEST(DrawInputField, CaretSelectionAndGrowingBox) {
  CPageObject o;
  Input(o, "ab", 3);
  auto dc = MakeDc(130, 60);
  o.DrawInputField(*dc);
  const int bottom = o.m_rect.bottom;
  auto* line = dynamic_cast<CEditLine*>(o.m_editLine.get());
  ASSERT_NE(line, nullptr);
  const int w = [&] {
    auto m = MakeDc(1, 1);
    m->SelectFont(Font(o.m_font));
    return m->GetTextExtentPoint32("ab").cx;
  }();

  // Activation selects "ab": the block from x = 12, w + 1 wide, rows top + 2 to bottom - 2.
  line->Activate(nullptr);
  auto selected = MakeDc(130, 60);
  o.DrawInputField(*selected);
  EXPECT_EQ(Px(*selected, 12, 12), 0x000000);
  EXPECT_EQ(Px(*selected, 12 + w, bottom - 3), 0x000000);
  EXPECT_EQ(Px(*selected, 12 + w + 1, 12), 0xFFFFFF);
  EXPECT_EQ(Px(*selected, 12, 11), 0xFFFFFF);
  EXPECT_EQ(Px(*selected, 12, bottom - 2), 0xFFFFFF);

  // The caret after "ab" is one column.
  line->SetSelection(2, 2);
  auto caret = MakeDc(130, 60);
  o.DrawInputField(*caret);
  EXPECT_EQ(Px(*caret, 12 + w, 12), 0x000000);
  EXPECT_EQ(Px(*caret, 12 + w + 1, 12), 0xFFFFFF);
  EXPECT_EQ(Px(*caret, 12 + w - 1, 12), Px(*dc, 12 + w - 1, 12));
  EXPECT_EQ(InkBox(*caret).right, 12 + w + 1);

  // A growing box fits the text: its right edge is the text's width plus 4 from the left.
  o.FlagWord(InputFieldFields::kFixedWidth) = 0;
  auto grown = MakeDc(130, 60);
  o.DrawInputField(*grown);
  EXPECT_EQ(o.m_rect.right, 10 + w + 4);
}

TEST(DrawInputField, PasswordFieldDrawsStars) {
  CPageObject o;
  Input(o, "ab", 3);
  o.m_imageView.pan = 1;  // the password switch
  auto stars = MakeDc(130, 60);
  o.DrawInputField(*stars);
  CPageObject p;
  Input(p, "**", 3);
  auto plain = MakeDc(130, 60);
  p.DrawInputField(*plain);
  EXPECT_EQ(stars->SurfaceImage(), plain->SurfaceImage());
  EXPECT_EQ(dynamic_cast<CEditLine*>(o.m_editLine.get())->GetText(), "ab");
}

}  // namespace
}  // namespace kov
