// A fixed-width font and a canvas that records what is drawn, for the paragraph layout
// and the edit line without fonts: every character is `charWidth` pixels wide and every
// non-empty text `height` pixels high.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "player/pages/text_canvas.h"

namespace kov::test {

// Shared by the measure and both canvases below, so that layout and drawing work from the same
// sizes.
class FixedWidth {
 public:
  explicit FixedWidth(int charWidth = 10, int height = 16) : m_charWidth(charWidth), m_height(height) {}
  Size Extent(std::string_view text) const {
    // Empty text has no height either and is not counted, so a caller that needs a line's height
    // for it must use LineHeight.
    if (text.empty()) return {0, 0};
    ++m_measured;
    // Width goes by bytes: "abc" is 30 x 16 by default, and a character of two UTF-8 bytes is 20
    // wide.
    return {static_cast<int>(text.size()) * m_charWidth, m_height};
  }
  int CharWidth() const { return m_charWidth; }
  int LineHeight() const { return m_height; }
  // How many non-empty texts were measured.
  mutable long m_measured = 0;

 private:
  int m_charWidth;
  int m_height;
};

class FixedWidthMeasure : public ITextMeasure, public FixedWidth {
 public:
  using FixedWidth::FixedWidth;
  Size TextExtent(std::string_view text) const override { return Extent(text); }
};

// Like the other records here, it compares by value, so a test can match a whole list of calls at
// once.
struct DrawnText {
  int x, y;
  std::string text;
  friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

struct Fill {
  Rect r;
  COLORREF color;
  friend bool operator==(const Fill&, const Fill&) = default;
};

struct StripPart {
  Rect r;
  ScrollStripPart part;
  unsigned state;
  friend bool operator==(const StripPart&, const StripPart&) = default;
};

// Text, fills and strip parts go to separate lists: order is kept within a list, but not between
// them.
class RecordingParagraphCanvas : public IParagraphCanvas, public FixedWidth {
 public:
  using FixedWidth::FixedWidth;
  Size TextExtent(std::string_view text) const override { return Extent(text); }
  void TextOut(int x, int y, std::string_view text) override { texts.push_back({x, y, std::string(text)}); }
  void FillSolidRect(const Rect& r, COLORREF color) override { fills.push_back({r, color}); }
  void DrawStripPart(const Rect& r, ScrollStripPart part, unsigned state) override {
    parts.push_back({r, part, state});
  }
  // Forgets the drawing only; `m_measured` runs on, so a test counting measurements must compare
  // with an earlier value or reset it.
  void Clear() {
    texts.clear();
    fills.clear();
    parts.clear();
  }

  std::vector<DrawnText> texts;
  std::vector<Fill> fills;
  std::vector<StripPart> parts;
};

struct InvertedBlock {
  int x, y, width, height;
  friend bool operator==(const InvertedBlock&, const InvertedBlock&) = default;
};

// Records in the same way for the edit line. Inverted blocks are listed as asked for, without
// altering the recorded text or fills.
class RecordingEditCanvas : public IEditCanvas, public FixedWidth {
 public:
  using FixedWidth::FixedWidth;
  Size TextExtent(std::string_view text) const override { return Extent(text); }
  void FillSolidRect(const Rect& r, COLORREF color) override { fills.push_back({r, color}); }
  void FrameRect(const Rect& r, COLORREF color) override { frames.push_back({r, color}); }
  void Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) override {
    // Two entries with the same rectangle, so call n (from 0) is at 2n and 2n + 1.
    edges.push_back({r, topLeft});
    edges.push_back({r, bottomRight});
  }
  void ClippedTextOut(int x, int y, const Rect& clip, std::string_view text, COLORREF) override {
    // Text and clip are added together, so `texts[i]` was drawn within `clips[i]`. The position is
    // kept unclipped, and the colour is not recorded.
    texts.push_back({x, y, std::string(text)});
    clips.push_back(clip);
  }
  void InvertBlock(int x, int y, int width, int height) override {
    inverted.push_back({x, y, width, height});
  }
  // Clears all six lists together, which also keeps `texts` and `clips` in step.
  void Clear() {
    fills.clear();
    frames.clear();
    edges.clear();
    texts.clear();
    clips.clear();
    inverted.clear();
  }

  std::vector<Fill> fills;
  std::vector<Fill> frames;
  std::vector<Fill> edges;  // top-left then bottom-right colour, per call
  std::vector<DrawnText> texts;
  std::vector<Rect> clips;
  std::vector<InvertedBlock> inverted;
};

}  // namespace kov::test
