// Normalising and cutting a paragraph's text, wrapping its words into lines, drawing the
// visible lines and the scroll strip.
#include "player/pages/paragraph_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "player/pages/internal/first_true.h"

namespace kov {

namespace {

constexpr int kMaxSide = 65535;
constexpr COLORREF kStripColor = MakeRgb(224, 224, 224);
constexpr COLORREF kTrackPressedColor = MakeRgb(198, 198, 198);
// The space kept left of every line.
constexpr int64_t kLeftMargin = 2;

int ClampInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Toward zero, saturated to int; NaN gives 0.
int TruncToInt(double v) {
  // Only NaN differs from itself. The limits below are tested before the cast because casting a
  // double outside the range of int is undefined.
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

// Gives the length of the shortest prefix that is too wide, so one character less is what fits. At
// 10 pixels a character and a limit of 35, "abcdef" gives 4, and three characters fit. A result
// above the text's length means that all of it fits, and empty text gives 1 by the same rule.
size_t ShortestPrefixWiderThan(const ITextMeasure& measure, std::string_view text, int64_t limit) {
  if (text.empty()) return 1;
  return FirstTrue(1, text.size(),
                   [&](size_t n) { return measure.TextExtent(text.substr(0, n)).cx > limit; });
}

void CParagraphLayout::SetText(std::string_view text) {
  m_text = text;
  m_lines.clear();
  m_wordEnds.clear();
  m_normalised.clear();
  m_normalised.reserve(text.size());
  // Blanks in a row count once; a tab or carriage return is a blank that swallows the
  // blanks after it.
  bool afterBlank = false;
  for (char c : text) {
    // A tab or carriage return adds its blank even after another blank, so a blank and a tab in a
    // row leave two, while two plain blanks leave one.
    if (c == '\t' || c == '\r') {
      m_normalised += ' ';
      afterBlank = true;
    } else if (c == '\n') {
      m_normalised += '\n';
      afterBlank = true;
    } else if (c == ' ') {
      if (!afterBlank) m_normalised += ' ';
      afterBlank = true;
    } else {
      m_normalised += c;
      afterBlank = false;
    }
  }
  for (size_t i = 0; i < m_normalised.size(); ++i)
    if (m_normalised[i] == ' ') m_wordEnds.push_back(i + 1);
  // A word ends after its blank, so "ab cd" has the ends 3 and 5. The closing end is added without
  // condition, which gives even empty text one, empty, word. A newline ends no word: "a\r\nb"
  // becomes "a ", then a word that begins with the newline.
  m_wordEnds.push_back(m_normalised.size());
}

// The words joined in order give back the whole normalised text, trailing blanks included. The
// view points into m_normalised and is good only until the next SetText.
std::string_view CParagraphLayout::Word(size_t i) const {
  const size_t begin = i == 0 ? 0 : m_wordEnds[i - 1];
  return std::string_view(m_normalised).substr(begin, m_wordEnds[i] - begin);
}

void CParagraphLayout::SetWidth(int width) {
  const int w = std::clamp(width, 0, kMaxSide);
  // Emptying the lines is what makes the next Draw wrap again; an unchanged width keeps them.
  if (w != m_width) m_lines.clear();
  m_width = w;
}

void CParagraphLayout::SetHeight(int height) {
  const int h = std::clamp(height, 0, kMaxSide);
  if (h != m_height) m_lines.clear();
  m_height = h;
}

void CParagraphLayout::ScrollUp() {
  m_firstLine = std::max(ClampInt(int64_t{m_firstLine} - m_visibleLines), 0);
}

void CParagraphLayout::ScrollDown() {
  m_firstLine =
      ClampInt(std::min(int64_t{m_firstLine} + m_visibleLines, int64_t{m_totalLines} - m_visibleLines));
}

int CParagraphLayout::LineFromThumb(int y) const {
  const int total = m_totalLines == 0 ? 1 : m_totalLines;
  // This reverses the thumb placement in DrawStrip, with 15 pixels left out at each end. For a
  // height of 130 and 50 lines the scale is 2, so y = 55 gives line (55 - 15) / 2 = 20.
  const double scale = static_cast<double>(m_height - 30) / total;
  // A text area of 30 pixels or less leaves no track to drag in.
  if (!(scale > 0)) return 0;
  return std::max(TruncToInt((static_cast<double>(y) - 15) / scale), 0);
}

void CParagraphLayout::WrapWords(const ITextMeasure& measure, std::string_view line, int64_t lineWidth) {
  if (line.empty()) return;
  // A leading newline has done its work by starting this line and is not drawn.
  if (line.front() == '\n') line.remove_prefix(1);
  if (lineWidth <= m_width) {
    m_lines.emplace_back(line);
    return;
  }
  // The rest of a cut line is handled in the same loop; the search that finds the next
  // cut also tells whether the rest fits, so the rest is never measured whole.
  for (;;) {
    const size_t n = ShortestPrefixWiderThan(measure, line, m_width);
    if (n > line.size()) {
      m_lines.emplace_back(line);
      return;
    }
    if (n == 1) return;  // not even one character fits: the rest is dropped
    m_lines.emplace_back(line.substr(0, n - 1));
    // At least one character was taken, since n is 2 or more here, so the loop advances. At least
    // one also remains, since n is not above the line's length, which makes front() below valid.
    line.remove_prefix(n - 1);
    // The cut already breaks the line, so a newline right at it is dropped; when nothing follows,
    // it leaves one empty line.
    if (line.front() == '\n') {
      line.remove_prefix(1);
      if (line.empty()) {
        m_lines.emplace_back();
        return;
      }
    }
  }
}

void CParagraphLayout::Wrap(const ITextMeasure& measure) {
  std::string current;
  int64_t currentWidth = kLeftMargin;
  for (size_t i = 0; i < m_wordEnds.size(); ++i) {
    const std::string_view word = Word(i);
    const int64_t ww = measure.TextExtent(word).cx;
    // Words gather until the next would pass the width: at 100 pixels, words of 40, 40 and 30 give
    // 2 + 40 + 40 = 82, and the third starts a new line. A word too wide by itself is still
    // gathered and is cut later in WrapWords.
    if (ww + currentWidth > m_width || word.find('\n') != std::string_view::npos) {
      WrapWords(measure, current, currentWidth);
      current.clear();
      currentWidth = kLeftMargin;
    }
    current += word;
    currentWidth += ww;
  }
  if (!current.empty()) WrapWords(measure, current, currentWidth);
}

void CParagraphLayout::Draw(IParagraphCanvas& canvas, int flat) {
  // No lines means that the text or a side has changed since the last wrapping.
  if (m_lines.empty()) Wrap(canvas);
  DrawLines(canvas);
  DrawStrip(canvas, flat);
}

void CParagraphLayout::DrawLines(IParagraphCanvas& canvas) {
  // The minimum of 1 keeps the loop advancing in its height test; DrawStrip takes the same value
  // as a divisor.
  const int lineHeight = std::max(canvas.TextExtent("Wy").cy, 1);
  const int64_t count = static_cast<int64_t>(m_lines.size());
  // With 40 lines and 10 visible, a first line of 38 comes back to 30. The limit of 0 is applied
  // last, so a text shorter than the area starts at its first line.
  m_firstLine = ClampInt(std::max<int64_t>(std::min<int64_t>(m_firstLine, count - m_visibleLines), 0));
  int64_t used = 0;
  // Only lines that fit whole are drawn: a height of 50 holds three lines of 16, because a fourth
  // would end at 64.
  for (int64_t i = m_firstLine; i < count && used + lineHeight <= m_height; ++i) {
    const std::string& line = m_lines[static_cast<size_t>(i)];
    const Size size = canvas.TextExtent(line);
    int64_t x = int64_t{m_origin.x} + kLeftMargin;
    // Alignment 1 centres and 2 sets right. In a width of 200 with origin 0, a line of 100 starts
    // at 52 when centred and at 98 when set right.
    if (m_alignment == 1)
      x = int64_t{m_origin.x} + (int64_t{m_width} - size.cx) / 2 + kLeftMargin;
    else if (m_alignment == 2)
      x = int64_t{m_origin.x} + m_width - size.cx - kLeftMargin;
    canvas.TextOut(ClampInt(x), ClampInt(m_origin.y + used), line);
    used += size.cy;
  }
}

void CParagraphLayout::DrawStrip(IParagraphCanvas& canvas, int flat) {
  const int lineHeight = std::max(canvas.TextExtent("Wy").cy, 1);
  const int visible = m_height / lineHeight;
  m_stripShown = 0;
  // The count is stored even when no strip is needed, because scrolling and the first-line limit
  // use it.
  m_visibleLines = visible;
  if (m_lines.size() <= static_cast<size_t>(visible)) return;

  const int left = ClampInt(int64_t{m_origin.x} + m_width);
  const Rect strip{left, m_origin.y, ClampInt(int64_t{left} + kStripWidth),
                   ClampInt(int64_t{m_origin.y} + m_height)};
  const Rect up{strip.left, strip.top, strip.right, ClampInt(int64_t{strip.top} + kStripWidth)};
  const Rect down{strip.left, ClampInt(int64_t{strip.bottom} - kStripWidth), strip.right, strip.bottom};

  m_totalLines = ClampInt(static_cast<int64_t>(m_lines.size()));
  const double scale = static_cast<double>(m_height - 30) / m_totalLines;
  const int length = std::max(TruncToInt(visible * scale), 6);
  Rect thumb{strip.left, ClampInt(int64_t{m_origin.y} + 15 + TruncToInt(m_firstLine * scale)), strip.right,
             0};
  thumb.bottom = ClampInt(int64_t{thumb.top} + length);
  if (thumb.top > thumb.bottom) std::swap(thumb.top, thumb.bottom);
  // The thumb is kept between the two arrows, whatever rounding or the minimum length made of it.
  thumb.bottom = std::min(thumb.bottom, down.top);
  thumb.top = std::max(thumb.top, up.bottom);

  canvas.FillSolidRect(strip, kStripColor);
  // The pressed part runs from the strip's end to the thumb, over the arrow's place; the arrows
  // are drawn afterwards and cover it.
  if (m_abovePressed != 0)
    canvas.FillSolidRect({strip.left, strip.top, strip.right, thumb.top}, kTrackPressedColor);
  if (m_belowPressed != 0)
    canvas.FillSolidRect({strip.left, thumb.bottom, strip.right, strip.bottom}, kTrackPressedColor);

  // The flat look is flat throughout; the 3-D look goes flat only while an arrow is held.
  const unsigned upState = m_upPressed != 0 ? kStripFlat | kStripPushed : flat == 1 ? kStripFlat : 0;
  const unsigned downState = m_downPressed != 0 ? kStripFlat | kStripPushed : flat == 1 ? kStripFlat : 0;
  const unsigned thumbState = flat == 1 ? kStripFlat | (m_thumbHeld != 0 ? kStripMono : 0) : 0;
  canvas.DrawStripPart(up, ScrollStripPart::UP_ARROW, upState);
  canvas.DrawStripPart(down, ScrollStripPart::DOWN_ARROW, downState);
  canvas.DrawStripPart(thumb, ScrollStripPart::THUMB, thumbState);

  // The thumb is stored after its limits were applied, so the kept rectangle is the one drawn.
  m_thumb = thumb;
  m_stripShown = 1;
}

}  // namespace kov
