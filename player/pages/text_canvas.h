// What the paragraph layout and the edit line need of a device context: text measured and
// drawn with the font selected for the object, fills, edges and frame controls. The
// painting layer implements these over its device context; tests use a fixed-width fake,
// so the layout arithmetic is checked without fonts.
#pragma once
#include <string_view>

#include "platform/base/colorref.h"
#include "platform/base/rect.h"

namespace kov {

class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  // The advance width and the cell height of the text; (0, 0) for an empty text.
  virtual Size TextExtent(std::string_view text) const = 0;
};

// The parts of a paragraph's scroll strip, and how each is drawn.
enum class ScrollStripPart { UP_ARROW, DOWN_ARROW, THUMB };
inline constexpr unsigned kStripFlat = 1;
inline constexpr unsigned kStripPushed = 2;
inline constexpr unsigned kStripMono = 4;

class IParagraphCanvas : public ITextMeasure {
 public:
  // Text in the context's colour and font, transparent, aligned top-left.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  virtual void FillSolidRect(const Rect& r, COLORREF color) = 0;
  // A scroll arrow or the thumb in the classic frame-control look; `state` is a set of
  // the kStrip flags above.
  virtual void DrawStripPart(const Rect& r, ScrollStripPart part, unsigned state) = 0;
};

class IEditCanvas : public ITextMeasure {
 public:
  virtual void FillSolidRect(const Rect& r, COLORREF color) = 0;
  // One-pixel edges inside r: all four in one colour, or top and left in one and right
  // and bottom in the other.
  virtual void FrameRect(const Rect& r, COLORREF color) = 0;
  virtual void Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) = 0;
  // Text at (x, y) in `color`, transparent, clipped to `clip`.
  virtual void ClippedTextOut(int x, int y, const Rect& clip, std::string_view text, COLORREF color) = 0;
  // Inverts the pixels of the rectangle (x, y, width, height); negative extents reach
  // left of x and above y.
  virtual void InvertBlock(int x, int y, int width, int height) = 0;
};

}  // namespace kov
