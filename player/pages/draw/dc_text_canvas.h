// The paragraph layout's and the edit line's canvases over a device context, and a text
// measure over a font that an edit line keeps for placing the caret at a press.
#pragma once
#include <memory>
#include <string_view>

#include "platform/base/logfont.h"
#include "platform/qt/dc.h"
#include "player/pages/text_canvas.h"

namespace kov {

class DcParagraphCanvas : public IParagraphCanvas {
 public:
  explicit DcParagraphCanvas(Dc& dc) : m_dc(dc) {}
  Size TextExtent(std::string_view text) const override { return m_dc.GetTextExtentPoint32(text); }
  void TextOut(int x, int y, std::string_view text) override { m_dc.TextOut(x, y, text); }
  void FillSolidRect(const Rect& r, COLORREF color) override { m_dc.FillSolidRect(r, color); }
  void DrawStripPart(const Rect& r, ScrollStripPart part, unsigned state) override;

 private:
  Dc& m_dc;
};

class DcEditCanvas : public IEditCanvas {
 public:
  explicit DcEditCanvas(Dc& dc) : m_dc(dc) {}
  Size TextExtent(std::string_view text) const override { return m_dc.GetTextExtentPoint32(text); }
  void FillSolidRect(const Rect& r, COLORREF color) override { m_dc.FillSolidRect(r, color); }
  void FrameRect(const Rect& r, COLORREF color) override { m_dc.FrameRect(r, SolidBrush(color)); }
  void Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) override {
    m_dc.Draw3dRect(r, topLeft, bottomRight);
  }
  void ClippedTextOut(int x, int y, const Rect& clip, std::string_view text, COLORREF color) override;
  void InvertBlock(int x, int y, int width, int height) override;

 private:
  Dc& m_dc;
};

// Measures with one font on a memory context of its own.
class FontTextMeasure : public ITextMeasure {
 public:
  explicit FontTextMeasure(const LOGFONT& font);
  Size TextExtent(std::string_view text) const override { return m_dc->GetTextExtentPoint32(text); }
  const LOGFONT& LogFont() const { return m_font; }

 private:
  LOGFONT m_font;
  std::unique_ptr<Dc> m_dc;
};

}  // namespace kov
