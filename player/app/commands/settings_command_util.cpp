/*
 * Turns script text into numbers, colours and fonts, and fonts back into text. ColorFromParts
 * relies on ArgumentInteger and that on ArgumentNumber, so the -1 for an empty text carries
 * through all of them. SplitFontText yields the fields that the Apply functions write into a
 * LOGFONT, and FormatFontText writes the same fields in the same order, so its result can be split
 * again.
 */
#include "player/app/commands/settings_command_util.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/mul_div.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "script/expr_evaluator.h"

namespace kov {

double ArgumentNumber(CExprEvaluator& evaluator, std::string_view text) {
  if (text.empty()) return -1;
  return evaluator.EvaluateNumber(text);
}

int32_t ArgumentInteger(CExprEvaluator& evaluator, std::string_view text) {
  return TruncateToInt(ArgumentNumber(evaluator, text));
}

COLORREF ColorFromParts(CExprEvaluator& evaluator, std::string_view r, std::string_view g,
                        std::string_view b) {
  auto byte = [&](std::string_view part) {
    // Only the low byte counts, so 256 gives 0 and 300 gives 44.
    return static_cast<uint8_t>(static_cast<uint32_t>(ArgumentInteger(evaluator, part)) & 0xFF);
  };
  return MakeRgb(byte(r), byte(g), byte(b));
}

FontTextFields SplitFontText(std::string_view text) {
  FontTextFields f;
  std::string* fields[] = {&f.face, &f.style, &f.size, &f.charset, &f.effect};
  size_t start = 0;
  // Stops at the first field without a closing bar, so "Arial|BOLD" fills face and style only.
  // Text after the fifth bar is ignored, which lets the closing bar of FormatFontText pass.
  for (std::string* field : fields) {
    if (start > text.size()) break;
    const size_t bar = text.find('|', start);
    *field =
        std::string(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return f;
}

// Sets both flags for a known effect, so an earlier one never lingers. An unknown effect returns
// false and leaves the font as it was.
bool ApplyFontEffect(LOGFONT& font, std::string_view effect) {
  const std::string e = ToUpperAscii(effect);
  if (e == "NONE") {
    font.lfUnderline = 0;
    font.lfStrikeOut = 0;
  } else if (e == "UNDERLINE") {
    font.lfUnderline = 1;
    font.lfStrikeOut = 0;
  } else if (e == "STRIKEOUT") {
    font.lfUnderline = 0;
    font.lfStrikeOut = 1;
  } else if (e == "STRIKEUNDER") {
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
  } else {
    return false;
  }
  return true;
}

void ApplyFontCharset(LOGFONT& font, std::string_view charset) {
  // Clamped before narrowing, so 300 becomes 255 and does not wrap to 44.
  font.lfCharSet = static_cast<uint8_t>(std::clamp(ParseInt(charset), 0, 255));
}

// With `fromEmpty`, REGULAR and BOLD leave italic alone and ITALIC leaves the weight; BOLDITALIC
// sets both either way.
bool ApplyFontStyle(LOGFONT& font, std::string_view style, bool fromEmpty) {
  const std::string s = ToUpperAscii(style);
  if (s == "REGULAR") {
    font.lfWeight = 400;
    if (!fromEmpty) font.lfItalic = 0;
  } else if (s == "ITALIC") {
    if (!fromEmpty) font.lfWeight = 400;
    font.lfItalic = 1;
  } else if (s == "BOLD") {
    font.lfWeight = 700;
    if (!fromEmpty) font.lfItalic = 0;
  } else if (s == "BOLDITALIC") {
    font.lfWeight = 700;
    font.lfItalic = 1;
  } else {
    return false;
  }
  return true;
}

void ApplyFontPoints(LOGFONT& font, int64_t points) {
  // Clamped while still 64 bits wide, so a huge size ends at the limit and cannot wrap in the
  // cast.
  font.lfHeight = FontHeightFromPoints(
      static_cast<int32_t>(std::clamp<int64_t>(points, -kMaxFontPoints, kMaxFontPoints)));
}

void ApplyFontFace(LOGFONT& font, std::string_view face) {
  // The face field holds 31 bytes; a longer name keeps its first 31.
  font.SetFaceName(face.substr(0, std::min(face.size(), kLfFaceSize - 1)));
}

std::string FormatFontText(const LOGFONT& font) {
  std::string text = font.FaceName() + "|";
  // Only a weight of exactly 700 is written as bold; 600 or 900 comes out as REGULAR or ITALIC.
  const bool bold = font.lfWeight == 700;
  if (bold && font.lfItalic)
    text += "BOLDITALIC|";
  else if (bold)
    text += "BOLD|";
  else if (font.lfItalic)
    text += "ITALIC|";
  else
    text += "REGULAR|";
  text += FormatInt(PointsFromFontHeight(font.lfHeight)) + "|";
  text += FormatInt(font.lfCharSet) + "|";
  if (font.lfStrikeOut && font.lfUnderline)
    text += "STRIKEUNDER|";
  else if (font.lfUnderline)
    text += "UNDERLINE|";
  else if (font.lfStrikeOut)
    text += "STRIKEOUT|";
  else
    text += "NONE|";
  return text;
}

}  // namespace kov
