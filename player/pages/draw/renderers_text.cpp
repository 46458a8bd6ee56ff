// The text renderers: plain text, text smoothed by drawing at double size and averaging
// against the real background, and text buttons (flat or push-button style). The text
// renderers fit the object's rectangle to the text they drew.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "imaging/image_limits.h"
#include "platform/base/surface_pixel.h"
#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/draw/text_lines.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// The cell height that a font height of 0 stands for.
constexpr int32_t kDefaultFontCell = 16;

// Values other than 1 and 2 align left. These flags place text relative to a reference point,
// while DrawTextAlignFor serves layout inside a rectangle.
unsigned TextAlignFor(int alignment) {
  return alignment == 1 ? TA_CENTER : alignment == 2 ? TA_RIGHT : TA_LEFT;
}

unsigned DrawTextAlignFor(int alignment) {
  return alignment == 1 ? DT_CENTER : alignment == 2 ? DT_RIGHT : DT_LEFT;
}

int ClampToInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

LOGFONT ButtonFont() {
  LOGFONT lf;
  lf.lfHeight = 10;
  lf.lfWeight = 400;
  lf.lfPitchAndFamily = 0x20;
  lf.SetFaceName("MS Sans Serif");
  return lf;
}

}  // namespace

// Draws line by line and fits m_rect only after the last one. An empty text returns at once and
// leaves the rectangle as it was.
void CPageObject::DrawText(Dc& dc) {
  if (m_text.empty()) return;
  const Font previous = dc.SelectFont(Font(m_font));
  dc.SetBkMode(TRANSPARENT);
  const int alignment = Param(TextFields::kAlignment);
  const bool keepWidth = Param(TextFields::kKeepWidth) == 1;
  dc.SetTextAlign(TextAlignFor(alignment));
  dc.SetTextColor(StateColor(*this));
  const Rect r = DrawnRect(*this);

  const std::vector<std::string_view> lines = CutDrawnLines(m_text);
  // The cell height of the font, which is that of every text that is not empty.
  std::optional<int64_t> textHeight;
  int widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Size size = dc.GetTextExtentPoint32(lines[i]);
    if (!lines[i].empty()) textHeight = size.cy;
    widest = std::max(widest, size.cx);
    const int top = ClampToInt(r.top + static_cast<int64_t>(i) * size.cy);
    if (keepWidth) {
      // The DT flags align the text within its row, so the alignment of the device context is put
      // back to left first.
      dc.SetTextAlign(TA_LEFT);
      Rect row{r.left, top, r.right, ClampToInt(int64_t{top} + size.cy)};
      dc.DrawText(lines[i], row, DT_SINGLELINE | DT_VCENTER | DrawTextAlignFor(alignment));
    } else {
      // TextOut takes a reference point: the middle, the right edge or the left edge. The width
      // read here is the one from before this draw, since m_rect.right is fitted after the loop.
      const int x = alignment == 1 ? WrapAdd(r.left, m_rect.Width() / 2) : alignment == 2 ? r.right : r.left;
      dc.TextOut(x, top, lines[i]);
    }
  }
  // No height is known yet when the text consists of breaks alone, such as a single line feed,
  // which cuts into two empty lines.
  if (!textHeight) textHeight = dc.GetTextExtentPoint32(m_text).cy;
  if (!keepWidth) m_rect.right = WrapAdd(m_rect.left, widest);
  // Empty lines take up a full line too: three lines of height 16 give 48, even if the middle one
  // is empty.
  m_rect.bottom = ClampToInt(m_rect.top + static_cast<int64_t>(lines.size()) * *textHeight);
  if (m_rect.bottom == m_rect.top) m_rect.bottom = WrapAdd(m_rect.top, 10);
  dc.SelectFont(previous);
}

// Sizes the object first, then works off screen: it copies the background, draws the text on a
// doubled canvas, blends it into the copy and puts the copy back.
void CPageObject::DrawSmoothText(Dc& dc) {
  if (m_text.empty()) return;
  LOGFONT doubled = m_font;
  // Doubling 0 would give 0 again, the default at single size, so 0 becomes the 16 it stands for
  // and then 32. A negative height stays negative.
  const int64_t height = doubled.lfHeight == 0 ? kDefaultFontCell : doubled.lfHeight;
  doubled.lfHeight = ClampToInt(height * 2);
  const int alignment = Param(TextFields::kAlignment);

  std::unique_ptr<Dc> big = Dc::CreateCompatibleDC(&dc);
  big->SelectFont(Font(doubled));
  const std::vector<std::string_view> lines = CutDrawnLines(m_text);
  const int emptyLineHeight = big->GetTextExtentPoint32("Mj").cy;
  int64_t widest = 0;
  int64_t total = 0;
  std::vector<int> heights;
  for (std::string_view line : lines) {
    const Size size = big->GetTextExtentPoint32(line);
    widest = std::max<int64_t>(widest, size.cx);
    total += size.cy == 0 ? emptyLineHeight : size.cy;
    heights.push_back(size.cy);
  }
  // Back to single size, with 2 pixels added that also cover the rounding: a widest line of 101
  // gives 52, and the doubled canvas of 104 holds it.
  const int64_t w = widest / 2 + 2;
  const int64_t h = total / 2 + 2;
  // A text too large to draw at double size is drawn plainly.
  if (!ImageSizeAllowed(2 * w, 2 * h)) {
    DrawText(dc);
    return;
  }
  if (Param(TextFields::kKeepWidth) != 1) m_rect.right = WrapAdd(m_rect.left, static_cast<int>(w));
  m_rect.bottom = WrapAdd(m_rect.top, static_cast<int>(h));
  const Rect r = DrawnRect(*this);
  // In a rectangle 100 wide, a w of 52 leaves 48 spare: centred text moves right by 24,
  // right-aligned text by 48. Text wider than the rectangle gives a negative shift.
  const int64_t spare = int64_t{r.right} - w - r.left;
  const int shift = ClampToInt(alignment == 1 ? spare / 2 : alignment == 2 ? spare : 0);
  const int x0 = WrapAdd(r.left, shift);
  const int cw = static_cast<int>(w);
  const int ch = static_cast<int>(h);

  // The background under the text, and the text in black on white at double size.
  BitmapPtr background = dc.CreateCompatibleBitmap(cw, ch);
  BitmapPtr text = dc.CreateCompatibleBitmap(2 * cw, 2 * ch);
  if (!background || !text) return;
  std::unique_ptr<Dc> capture = Dc::CreateCompatibleDC(&dc);
  capture->SelectBitmap(background);
  capture->BitBlt(0, 0, cw, ch, dc, x0, r.top, SRCCOPY);
  big->SelectBitmap(text);
  // White has to be laid down before the text, since the sampling below takes near-white as no
  // text.
  big->FillSolidRect({0, 0, 2 * cw, 2 * ch}, 0xFFFFFF);
  big->SetTextColor(0x000000);
  big->SetBkMode(TRANSPARENT);
  big->SetTextAlign(TextAlignFor(alignment));
  const int tx = alignment == 1 ? cw : alignment == 2 ? 2 * cw : 0;
  for (size_t i = 0; i < lines.size(); ++i)
    big->TextOut(tx, ClampToInt(static_cast<int64_t>(i) * heights[i]), lines[i]);

  // Each output pixel averages four samples: white ones show the background, the others
  // the text colour.
  const COLORREF colour = StateColor(*this);
  const int textRgb[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  const std::vector<uint8_t> samples = big->ReadRgb24(0, 0, 2 * cw, 2 * ch);
  const size_t sampleStride = static_cast<size_t>(2 * cw) * 3;
  // The captured background is also the output: each pixel is read before it is overwritten, and
  // no neighbour is needed.
  capture->ForVisibleRows(0, 0, cw, ch, [&](const Dc::SurfaceRow& row) {
    const int y = row.row;
    for (int i = 0; i < row.count; ++i) {
      const int x = row.column + i;
      const uint32_t under = row.pixels[i];
      const int back[3] = {SurfaceRed(under), SurfaceGreen(under), SurfaceBlue(under)};
      int sum[3] = {0, 0, 0};
      for (const auto& [sx, sy] :
           {std::pair{2 * x, 2 * y}, {2 * x + 1, 2 * y}, {2 * x, 2 * y + 1}, {2 * x + 1, 2 * y + 1}}) {
        const uint8_t* s =
            samples.data() + static_cast<size_t>(sy) * sampleStride + static_cast<size_t>(sx) * 3;
        const bool white = s[0] > 250 && s[1] > 250 && s[2] > 250;
        // With a background of 200, a text value of 0 and one dark sample, the sum is 600 and the
        // pixel 150. Four samples reach at most 1020, so the quotient fits a byte.
        for (int c = 0; c < 3; ++c) sum[c] += white ? back[c] : textRgb[c];
      }
      row.pixels[i] = SurfacePixel(static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                                   static_cast<uint8_t>(sum[2] / 4));
    }
  });
  dc.BitBlt(x0, r.top, cw, ch, *capture, 0, 0, SRCCOPY);
}

void CPageObject::DrawTextButton(Dc& dc) {
  SelectionGuard guard(dc);
  Rect b = DrawnRect(*this);
  // Leaves one pixel around the button for the black frame: 0 to 100 becomes 1 to 99, and
  // inflating by 1 below restores it.
  InflateRect(b, -1, -1);
  dc.SetBkMode(TRANSPARENT);
  dc.SelectFont(Font(Param(TextButtonFields::kOwnFont) == 0 ? ButtonFont() : m_font));
  const int state = m_mouseState;

  if (Param(TextButtonFields::kStyle) == 1) {
    dc.SetTextAlign(TA_LEFT);
    if (state == 1 || state == 2) {
      dc.FillSolidRect(b, Color(TextButtonFields::kFlatHoverFill));
      dc.SetTextColor(static_cast<COLORREF>(Word(TextButtonFields::kFlatHoverText)));
    } else {
      dc.SetTextColor(Color(TextButtonFields::kTextColor));
    }
    Rect caption = b;
    caption.left = WrapAdd(caption.left, 10);
    dc.DrawText(m_text, caption, DT_SINGLELINE | DT_VCENTER);
    return;
  }

  Rect face = b;
  InflateRect(face, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  Rect caption = b;
  dc.DrawFrameControl(b, DFC_BUTTON, state == 2 ? DFCS_BUTTONPUSH | DFCS_PUSHED : DFCS_BUTTONPUSH);
  // Filled after the frame control, whose edges stay visible because face lies inside them by the
  // system edge width.
  dc.FillSolidRect(face, Color(TextButtonFields::kFaceColor));
  if (state == 1 || state == 2) {
    Rect focus = b;
    InflateRect(focus, -3, -3);
    dc.SetTextColor(0x000000);
    dc.DrawFocusRect(focus);
    Rect frame = b;
    InflateRect(frame, 1, 1);
    dc.FrameRect(frame, kBlackBrush);
    if (state == 2) OffsetRect(caption, 1, 1);
  }
  dc.SetTextColor(Color(TextButtonFields::kTextColor));
  dc.DrawText(m_text, caption, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

}  // namespace kov
