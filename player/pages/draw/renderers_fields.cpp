// The paragraph and input field renderers: each makes its object's companion at the
// first draw, feeds it the object's settings and rectangle at every draw, and draws it
// with the object's font.
#include <memory>

#include "platform/qt/dc.h"
#include "player/pages/draw/dc_text_canvas.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/edit_line.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "player/pages/paragraph_layout.h"

namespace kov {

namespace {

// What an input field's edit line takes from its object's fields.
EditLineSettings InputFieldSettings(const CPageObject& o) {
  EditLineSettings s;
  s.textColor = o.Color(InputFieldFields::kTextColor);
  s.backgroundColor = o.Color(InputFieldFields::kBackgroundColor);
  s.borderColor = o.Color(InputFieldFields::kBorderColor);
  s.fixedWidth = o.FlagWord(InputFieldFields::kFixedWidth) != 0;
  s.opaque = o.FlagWord(InputFieldFields::kOpaque) != 0;
  s.followCaret = o.FlagWord(InputFieldFields::kFollowCaret) != 0;
  s.borderStyle = o.Param(InputFieldFields::kBorderStyle);
  s.fieldType = o.Param(InputFieldFields::kFieldType);
  // These two switches are read from words of the image view, so code that changes pan or keepZoom
  // on an input field changes its password or clipboard setting too.
  s.password = o.m_imageView.pan != 0;
  s.clipboard = o.m_imageView.keepZoom != 0;
  return s;
}

}  // namespace

void CPageObject::DrawParagraph(Dc& dc) {
  // The text is handed over only when the layout is made; a later change of m_text does not reach
  // an existing layout through this method.
  if (!m_paragraphLayout) {
    auto layout = std::make_unique<CParagraphLayout>();
    layout->SetText(m_text);
    m_paragraphLayout = std::move(layout);
  }
  auto* layout = dynamic_cast<CParagraphLayout*>(m_paragraphLayout.get());
  if (layout == nullptr) return;
  SelectionGuard guard(dc);
  dc.SelectFont(Font(m_font));
  const int bkMode = dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.SetTextColor(Color(ParagraphFields::kTextColor));
  Rect area = m_rect;
  // The strip comes off the right edge before the draw offset is added. If the strip were 16 wide,
  // edges 10 and 110 with an offset of 5 would become 15 and 99, a text width of 84.
  area.right = WrapAdd(area.right, -CParagraphLayout::kStripWidth);
  area = {WrapAdd(area.left, m_drawOffset.x), WrapAdd(area.top, m_drawOffset.y),
          WrapAdd(area.right, m_drawOffset.x), WrapAdd(area.bottom, m_drawOffset.y)};
  const int alignment = Param(ParagraphFields::kAlignment);
  // Values outside 1 to 3, such as -1 or 4, fall back to alignment 0.
  layout->SetAlignment(alignment >= 1 && alignment <= 3 ? alignment : 0);
  layout->SetOrigin(area.left, area.top);
  layout->SetWidth(area.Width());
  layout->SetHeight(area.Height());
  DcParagraphCanvas canvas(dc);
  layout->Draw(canvas, Param(ParagraphFields::kFlatLook));
  dc.SetBkMode(bkMode);
}

void CPageObject::DrawInputField(Dc& dc) {
  if (!m_editLine) {
    auto line = std::make_unique<CEditLine>(this);
    line->SetText(m_text);
    m_editLine = std::move(line);
  }
  auto* line = dynamic_cast<CEditLine*>(m_editLine.get());
  if (line == nullptr) return;
  const EditLineSettings settings = InputFieldSettings(*this);
  line->SetSettings(settings);
  SelectionGuard guard(dc);
  dc.SelectFont(Font(m_font));
  const int bkMode = dc.SetBkMode(TRANSPARENT);
  const std::string& text = line->GetText();
  // An empty field is measured as one space, so it keeps the height of a text line.
  const int height =
      dc.GetTextExtentPoint32(text.empty() ? std::string_view(" ") : std::string_view(text)).cy;
  // The draw changes the object itself: a text height of 16 with the top at 20 puts the bottom at
  // 38. This must come before SetBox, which takes its rectangle from m_rect.
  m_rect.bottom = WrapAdd(m_rect.top, WrapAdd(height, 2));
  line->SetBox(DrawnRect(*this));
  // A press places the caret at once with the font of this draw.
  const auto* measure = dynamic_cast<const FontTextMeasure*>(line->Measure());
  // A new measure is made only when there is none of this type or its font differs, so repeated
  // draws with one font share the same object.
  if (measure == nullptr || !(measure->LogFont() == m_font))
    line->SetMeasure(std::make_shared<FontTextMeasure>(m_font));
  DcEditCanvas canvas(dc);
  line->Draw(canvas);
  // Without a fixed width the object takes the width of the line's box as it stands after the
  // draw, keeping its left edge.
  if (!settings.fixedWidth) m_rect.right = WrapAdd(m_rect.left, line->Box().Width());
  dc.SetBkMode(bkMode);
}

}  // namespace kov
