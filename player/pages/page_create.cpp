// Objects that scripts make at run time. Each gets a name no object of the page has and
// goes on top of the z-order.
#include <algorithm>
#include <string>
#include <vector>

#include "player/pages/page.h"
#include "player/pages/page_window.h"

namespace kov {

namespace {

// Callers add in 64 bits and narrow the sum here, because adding in int could overflow, which is
// undefined for signed values. A button placed at x = INT32_MAX thus gets INT32_MAX as its right
// edge instead of wrapping to a negative one.
int SaturateToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Counts are kept instead of a plain set because several objects may carry the same name; a name
// is free again only when its last holder is gone. The hints go too, since they were found against
// the old index.
void CPage::RebuildNameIndex() {
  m_nameIndex.clear();
  m_freeSuffixHint.clear();
  for (const auto& object : m_objects) ++m_nameIndex[object->m_name];
  m_nameIndexSize = m_objects.size();
}

// The size is read from m_objects as it stands, so the list must already hold the change that is
// being indexed. Only the sign of `delta` counts: above zero adds one use of the name, anything
// else takes one away.
void CPage::IndexName(const std::string& name, int delta) {
  m_nameIndexSize = m_objects.size();
  if (delta > 0) {
    ++m_nameIndex[name];
    // The hints can stay here: a new name can only make candidates taken, so the first free number
    // is still at or above each hint.
    return;
  }
  const auto it = m_nameIndex.find(name);
  if (it != m_nameIndex.end() && --it->second <= 0) m_nameIndex.erase(it);
  // A name that went may be the first free of some base again.
  m_freeSuffixHint.clear();
}

// Returns a name without reserving it, so two calls with no object added in between give the same
// answer. With Circle and Circle1 on the page, a request for Circle yields Circle2; an empty
// request is treated as a request for `base`.
std::string CPage::UniqueObjectName(std::string_view requested, std::string_view base) {
  if (!NameIndexValid()) RebuildNameIndex();
  const std::string name(requested.empty() ? base : requested);
  if (!m_nameIndex.contains(name)) return name;
  // The first free of name1, name2 ...: the search of every earlier creation is not
  // repeated, so a script that makes thousands of objects does not slow down with them.
  size_t& hint = m_freeSuffixHint[name];
  // A hint that was just created is 0 and is raised to 1, so numbering starts at name1 and not
  // name0.
  size_t k = std::max<size_t>(hint, 1);
  std::string candidate;
  for (;; ++k) {
    candidate = name + std::to_string(k);
    if (!m_nameIndex.contains(candidate)) break;
  }
  hint = k;  // taken once the caller adds the object; checked again next time
  return candidate;
}

namespace {

CPageObject& Add(CPage& page, ObjectKind kind, const Rect& rect, std::string_view name,
                 std::string_view base) {
  auto object = std::make_unique<CPageObject>();
  object->m_kind = kind;
  object->m_rect = rect;
  // The name is settled before the object joins the page; after that its own name would count as
  // taken.
  object->m_name = page.UniqueObjectName(name, base);
  ++page.m_reservedState;
  return page.AddObject(std::move(object));
}

}  // namespace

CPageObject* CPage::CreateCircle(const Rect& rect, COLORREF color, std::string_view name) {
  CPageObject& o = Add(*this, ObjectKind::CIRCLE, rect, name, "Circle");
  o.Color(ShapeFields::kFillColor) = color;
  return &o;
}

CPageObject* CPage::CreateRectangle(const Rect& rect, COLORREF color, std::string_view name) {
  CPageObject& o = Add(*this, ObjectKind::RECTANGLE, rect, name, "Rectangle");
  o.Color(ShapeFields::kFillColor) = color;
  return &o;
}

// A line is stored as a box with ordered corners plus one direction bit, since the box alone
// cannot tell which diagonal is meant. From (10,40) to (30,20) only y is swapped, which gives the
// box 10,20,31,41 and direction 1.
CPageObject* CPage::CreateLine(int x1, int y1, int x2, int y2, COLORREF color, std::string_view name) {
  const bool swappedX = x1 > x2;
  const bool swappedY = y1 > y2;
  // The added 1 keeps the box from being empty when the line is level or upright: y1 = y2 = 5
  // gives top 5 and bottom 6.
  const Rect rect{std::min(x1, x2), std::min(y1, y2), SaturateToInt(int64_t{std::max(x1, x2)} + 1),
                  SaturateToInt(int64_t{std::max(y1, y2)} + 1)};
  CPageObject& o = Add(*this, ObjectKind::LINE, rect, name, "Line");
  o.Color(LineFields::kColor) = color;
  // Swapping both ends or neither describes the same diagonal, so only an unequal pair gives 1.
  o.Param(LineFields::kDirection) = swappedX == swappedY ? 0 : 1;
  return &o;
}

CPageObject* CPage::CreateHotSpot(const Rect& rect, std::string_view name) {
  CPageObject& o = Add(*this, ObjectKind::HOTSPOT, rect, name, "HotSpot");
  o.m_reactsToMouse = 1;
  return &o;
}

CPageObject* CPage::CreateParagraph(const Rect& rect, std::string_view text, std::string_view name) {
  CPageObject& o = Add(*this, ObjectKind::PARAGRAPH, rect, name, "Paragraph");
  o.m_text = std::string(text);
  o.Color(ParagraphFields::kTextColor) = 0;
  return &o;
}

CPageObject* CPage::CreateScript(Point at, std::string_view name) {
  const Rect rect{at.x, at.y, SaturateToInt(int64_t{at.x} + 16), SaturateToInt(int64_t{at.y} + 16)};
  CPageObject& o = Add(*this, ObjectKind::SCRIPT, rect, name, "Script");
  o.m_text = "Any comments here";
  o.m_reactsToMouse = 0;
  // With the trigger off, FindKeyScript passes this object over unless it is asked to ignore
  // modifiers.
  o.FlagWord(ScriptObjectFields::kKeyTrigger) = 0;
  o.m_hidden = 0;
  return &o;
}

CPageObject* CPage::CreateText(IPageWindow* window, Point at, std::string_view text, std::string_view name) {
  // The box starts empty at the point, because the extent is known only after the text is set and
  // the window has measured the object. Without a window it stays empty.
  CPageObject& o = Add(*this, ObjectKind::TEXT, Rect{at.x, at.y, at.x, at.y}, name, "Text");
  o.m_text = std::string(text);
  o.m_reactsToMouse = 0;
  o.m_hidden = 0;
  o.Color(TextFields::kNormalColor) = 0;
  o.Color(TextFields::kMouseOverColor) = 0x80;
  o.Color(TextFields::kPressedColor) = 0xC0;
  const Size extent = window ? window->TextExtent(o) : Size{};
  o.m_rect.right = SaturateToInt(int64_t{at.x} + extent.cx);
  o.m_rect.bottom = SaturateToInt(int64_t{at.y} + extent.cy);
  return &o;
}

CPageObject* CPage::CreateTextButton(Point at, std::string_view text, std::string_view name) {
  // The size is fixed and not measured as in CreateText, so a long caption does not widen the
  // button here.
  const Rect rect{at.x, at.y, SaturateToInt(int64_t{at.x} + 80), SaturateToInt(int64_t{at.y} + 25)};
  CPageObject& o = Add(*this, ObjectKind::TEXTBUTTON, rect, name, "TextBTN");
  o.m_text = std::string(text);
  o.m_reactsToMouse = 1;
  o.m_hidden = 0;
  o.Color(TextButtonFields::kFaceColor) = 0xC0C0C0;
  o.Color(TextButtonFields::kTextColor) = 0;
  o.Color(TextButtonFields::kFlatHoverFill) = 0x800000;
  o.Word(TextButtonFields::kFlatHoverText) = 0xFFFFFF;
  return &o;
}

}  // namespace kov
