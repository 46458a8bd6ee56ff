// Helpers the settings commands share: argument numbers, colours from three numbers and
// the font text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/colorref.h"
#include "platform/base/logfont.h"

namespace kov {

class CExprEvaluator;

// The evaluator's number of a text; -1 for an empty text.
double ArgumentNumber(CExprEvaluator& evaluator, std::string_view text);
int32_t ArgumentInteger(CExprEvaluator& evaluator, std::string_view text);

// The colour of up to three numbers, each integer's low byte; a missing or empty part
// counts as -1 (255).
COLORREF ColorFromParts(CExprEvaluator& evaluator, std::string_view r, std::string_view g,
                        std::string_view b);

// The largest font size in points a script may give (the font dialog's largest).
inline constexpr int32_t kMaxFontPoints = 1638;

// Font text fields applied to `font` (each only when not empty): effect, character set,
// style, size in points and face name (cut to 31 bytes). True when the size was given.
struct FontTextFields {
  std::string face, style, size, charset, effect;
};
// Splits "face|style|size|charset|effect" (missing fields empty).
FontTextFields SplitFontText(std::string_view text);
bool ApplyFontEffect(LOGFONT& font, std::string_view effect);
void ApplyFontCharset(LOGFONT& font, std::string_view charset);
// `fromEmpty`: FontPicker's reading of "CBK_Font" into an empty font, where ITALIC only
// sets italic; otherwise every style sets both the weight and italic.
bool ApplyFontStyle(LOGFONT& font, std::string_view style, bool fromEmpty = false);
// Height from points (clamped to ±kMaxFontPoints; 0 keeps the default height 0).
void ApplyFontPoints(LOGFONT& font, int64_t points);
void ApplyFontFace(LOGFONT& font, std::string_view face);
// "face|STYLE|size|charset|EFFECT|", as FontPicker writes "CBK_Font".
std::string FormatFontText(const LOGFONT& font);

}  // namespace kov
