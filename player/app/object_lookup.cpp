/*
 * Finds page objects from the references scripts write, or from a timer id. A reference passes
 * through up to three steps: its bracketed index becomes an integer, the text gives way to the
 * string variable it names, and Resolve searches the layer or page that the result points to. The
 * steps hand string views on to save copies, so the strings built on the way must live until the
 * search returns.
 */
#include "player/app/object_lookup.h"
#include "player/pages/object_fields.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "player/document/page_manager.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

constexpr std::string_view kMasterLayerPrefix = "Master Layer::";
constexpr std::string_view kMasterPagePrefix = "Master Page::";
constexpr std::string_view kStatusPrefix = "CBK_";
constexpr std::string_view kPageSeparator = "::";

// The 32-bit conversion of an index value: toward zero; what does not fit (NaN included)
// becomes INT_MIN, as the processor's conversion gives.
int32_t IndexValue(double value) {
  // The bounds are exclusive because the cast truncates: -2147483648.5 still fits as -2147483648.
  // Negating the whole test makes NaN, which fails both comparisons, take this branch.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The variable step of ExpandVariableName without copying when no variable is named.
bool ExpandsToVariable(CExprEvaluator& variables, std::string_view text, std::string& value) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  const std::string_view t = text.substr(first, last - first);
  // The search starts at index 1, so "Name$" can be a variable while "$Name" is refused without a
  // lookup.
  if (t.size() < 2 || t.find('$', 1) == std::string_view::npos) return false;
  return variables.GetStringVariable(t, value);
}

CPageObject* Resolve(CPageManager& document, std::string_view s) {
  // The prefix may stand anywhere and what precedes it is dropped. Both master prefixes must be
  // tested before the plain "::", which would take "Master Page" for the name of a page.
  if (const size_t p = s.find(kMasterLayerPrefix); p != std::string_view::npos) {
    return document.MasterLayer().FindObject(s.substr(p + kMasterLayerPrefix.size()), false);
  }
  if (const size_t p = s.find(kMasterPagePrefix); p != std::string_view::npos) {
    return document.MasterPage().FindObject(s.substr(p + kMasterPagePrefix.size()), false);
  }
  CPage* current = document.GetCurrentPage();
  if (s.find(kStatusPrefix) != std::string_view::npos) {
    if (CPageObject* o = document.MasterLayer().FindObject(s, false)) return o;
    if (CPageObject* o = document.MasterPage().FindObject(s, false)) return o;
    return current ? current->FindObject(s, false) : nullptr;
  }
  // A reference that starts with "::" has no page part and is searched whole on the current page.
  if (const size_t p = s.find(kPageSeparator); p != std::string_view::npos && p >= 1) {
    const std::string_view pagePart = s.substr(0, p);
    for (const auto& page : document.Pages()) {
      // The first page with a matching name decides: if it lacks the object the result is null,
      // and later pages are not tried.
      if (EqualsNoCase(page->m_name, pagePart))
        return page->FindObject(s.substr(p + kPageSeparator.size()), true);
    }
    return nullptr;
  }
  return current ? current->FindObject(s, false) : nullptr;
}

}  // namespace

std::string ExpandVariableName(CExprEvaluator& variables, std::string_view text) {
  std::string value;
  if (ExpandsToVariable(variables, text, value)) return value;
  return std::string(text);
}

CPageObject* FindObjectByName(CPageManager& document, CExprEvaluator& variables, std::string_view reference,
                              bool evaluateIndex) {
  const size_t b = reference.find('[');
  size_t d = std::string_view::npos;
  bool evaluate = evaluateIndex;
  if (evaluate) {
    d = reference.rfind(']');
  } else {
    // With several "]" the first one closes the index here, the last one when `evaluateIndex` is
    // set: "A[1][2]" has the index text "1" here, but "1][2" there.
    d = reference.find(']');
    if (d != std::string_view::npos && d != reference.rfind(']')) evaluate = true;
  }

  if (!evaluate) return Resolve(document, reference.substr(0, b == std::string_view::npos ? 0 : b));

  std::string indexed;
  std::string_view s = reference;
  if (b != std::string_view::npos && d != std::string_view::npos) {
    // A "]" before the "[" leaves an empty index text.
    const std::string_view indexText = d > b ? reference.substr(b + 1, d - b - 1) : std::string_view();
    double value = 0.0;
    // A number variable of that name wins over reading the text as a number. With i at 2.9,
    // "Btn[i]" becomes "Btn2"; anything after the "]" is dropped.
    if (indexText.empty() || !variables.GetNumberVariable(indexText, value)) value = ParseDouble(indexText);
    // Eleven characters hold the longest 32-bit value, "-2147483648".
    indexed.reserve(b + 11);
    indexed.assign(reference.substr(0, b));
    indexed += FormatInt(IndexValue(value));
    s = indexed;
  }
  std::string expanded;
  if (ExpandsToVariable(variables, s, expanded)) return Resolve(document, expanded);
  return Resolve(document, s);
}

CPageObject* FindTimerObject(const CPage& page, int id) {
  for (const auto& object : page.m_objects) {
    // The kind is checked first because each kind keeps its timer id in a different place.
    if (object->m_kind == ObjectKind::ANIMATEDGIF && object->TimerId() == id) return object.get();
    if (object->m_kind == ObjectKind::TIMEROBJECT && object->Param(TimerObjectFields::kTimerId) == id) return object.get();
  }
  return nullptr;
}

}  // namespace kov
