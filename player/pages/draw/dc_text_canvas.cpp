/*
 * Turns the strip, clipped text and caret-style drawing of the text canvases into device context
 * calls, and prepares a memory context for measuring text without a paint.
 */
#include "player/pages/draw/dc_text_canvas.h"

namespace kov {

// The state bits combine freely: kStripFlat with kStripPushed on UP_ARROW draws DFCS_SCROLLUP |
// DFCS_FLAT | DFCS_PUSHED.
void DcParagraphCanvas::DrawStripPart(const Rect& r, ScrollStripPart part, unsigned state) {
  unsigned dfcs = 0;
  if ((state & kStripFlat) != 0) dfcs |= DFCS_FLAT;
  if ((state & kStripPushed) != 0) dfcs |= DFCS_PUSHED;
  if ((state & kStripMono) != 0) dfcs |= DFCS_MONO;
  switch (part) {
    case ScrollStripPart::UP_ARROW:
      m_dc.DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLUP | dfcs);
      break;
    case ScrollStripPart::DOWN_ARROW:
      m_dc.DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLDOWN | dfcs);
      break;
    case ScrollStripPart::THUMB:
      m_dc.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | dfcs);
      break;
  }
}

// The text colour stays selected in the context afterwards.
void DcEditCanvas::ClippedTextOut(int x, int y, const Rect& clip, std::string_view text, COLORREF color) {
  m_dc.SetTextColor(color);
  m_dc.ExtTextOut(x, y, ETO_CLIPPED, &clip, text);
}

// Inverting the same block a second time brings back the pixels it had.
void DcEditCanvas::InvertBlock(int x, int y, int width, int height) {
  // PATINVERT with a white pattern inverts whatever lies there.
  const Brush previous = m_dc.SelectBrush(kWhiteBrush);
  m_dc.PatBlt(x, y, width, height, PATINVERT);
  m_dc.SelectBrush(previous);
}

FontTextMeasure::FontTextMeasure(const LOGFONT& font) : m_font(font), m_dc(Dc::CreateCompatibleDC(nullptr)) {
  // Selected once here, so every later TextExtent measures with this font.
  m_dc->SelectFont(Font(font));
}

}  // namespace kov
