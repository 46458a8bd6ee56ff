// The words and wrapped lines of one paragraph object, with its scroll strip: the strip's
// click and drag handlers and the arrow-repeat timer work on the public scroll state, the
// renderer feeds the text area and draws through a canvas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/rect.h"
#include "player/pages/object_companions.h"
#include "player/pages/text_canvas.h"

namespace kov {

class CParagraphLayout : public IParagraphLayout {
 public:
  // The strip's width, right of the text area.
  static constexpr int kStripWidth = 15;

  CParagraphLayout() = default;
  // Drops the layout an object holds (none: nothing); the next draw makes a new one.
  static void DeleteThis(std::unique_ptr<IParagraphLayout>& layout) { layout.reset(); }

  // 1 centre, 2 right, anything else left (3, justify, is laid out as left).
  void SetAlignment(int alignment) { m_alignment = alignment; }
  // Normalises the text and cuts it into words; the lines are made again by the next draw.
  void SetText(std::string_view text);
  void SetOrigin(int x, int y) { m_origin = {x, y}; }
  // The text area's size: below 0 counts as 0, above 65,535 as 65,535. A change clears
  // the lines.
  void SetWidth(int width);
  void SetHeight(int height);
  // Wraps when there are no lines, draws the visible lines and, when they do not all fit,
  // the strip: flat 1 in the flat look, other values in the 3-D look.
  void Draw(IParagraphCanvas& canvas, int flat);

  // A page up or down; the next draw brings the first line back into range.
  void ScrollUp();
  void ScrollDown();
  // The first line for a pointer y measured from the object's top while the thumb is
  // dragged; never below 0.
  int LineFromThumb(int y) const;
  // Adds one flushed line of the wrapping, cut by characters where it is wider than the
  // text area. `lineWidth` is the line's width as summed by the wrapping.
  void WrapWords(const ITextMeasure& measure, std::string_view line, int64_t lineWidth);

  const std::string& Text() const { return m_text; }
  size_t WordCount() const { return m_wordEnds.size(); }
  std::string_view Word(size_t i) const;
  const std::vector<std::string>& Lines() const { return m_lines; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Alignment() const { return m_alignment; }

  // Scroll state, as the last draw left it; the handlers set the flags and move the first
  // line by one directly.
  Rect m_thumb;
  int m_firstLine = 0;
  int m_stripShown = 0;
  int m_visibleLines = 0;
  int m_totalLines = 0;
  int m_upPressed = 0;
  int m_downPressed = 0;
  int m_abovePressed = 0;
  int m_belowPressed = 0;
  int m_thumbHeld = 0;

 private:
  void Wrap(const ITextMeasure& measure);
  void DrawLines(IParagraphCanvas& canvas);
  void DrawStrip(IParagraphCanvas& canvas, int flat);

  int m_alignment = 0;
  std::string m_text;
  // The normalised text and where each word ends in it: every word ends with its blank,
  // and the last one is the rest (empty after a trailing blank).
  std::string m_normalised;
  std::vector<size_t> m_wordEnds;
  std::vector<std::string> m_lines;
  Point m_origin;
  int m_width = 0;
  int m_height = 0;
};

// The shortest prefix of `text`, at least one character, whose width exceeds `limit`;
// none (text.size() + 1) when the whole text fits. Widths are taken to grow with the
// length, so it doubles and then halves instead of trying every length.
size_t ShortestPrefixWiderThan(const ITextMeasure& measure, std::string_view text, int64_t limit);

}  // namespace kov
