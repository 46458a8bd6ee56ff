// DisplayValue, Message and MessageEx: values into objects and message boxes.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/page_commands.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_host.h"

namespace kov {

namespace {

// Win32 icon bits of the exclamation mark, combined with the single OK button in the boxes of
// Message.
constexpr unsigned kMbIconExclamation = 0x30;

// "%d" for whole numbers a 32-bit integer holds; the evaluator's format for the rest, so
// that 3e9 is not written as its low 32 bits.
std::string ValueText(double v, std::string_view suffix) {
  // The range test comes before the cast because converting a double outside the int range is
  // undefined. 7.0 is written "7" plus the suffix; 2.5 takes the other path and gets no suffix.
  if (std::isfinite(v) && v == std::trunc(v) && v >= INT32_MIN && v <= INT32_MAX) {
    return FormatInt(static_cast<int>(v)) + std::string(suffix);
  }
  return CExprEvaluator::FormatNumber(v);
}

// The text of a string variable the argument names, when it names one.
bool NamedString(IScriptHost& host, const std::string& argument, std::string& value) {
  // An unchanged expansion is the only sign that no string variable was named, so a variable whose
  // text equals its own name also counts as none. `value` is left untouched then, and the callers
  // go on to read the argument as a number.
  const std::string expanded = host.ExpandVariableName(argument);
  if (expanded == argument) return false;
  value = expanded;
  return true;
}

// A string variable wins over a numeric reading of the argument. For an object with an edit line
// the new text also goes into the variables the field is bound to, so that scripts read what the
// field shows.
ScriptCommandOutcome DisplayValue(ScriptCommandContext& c, IPageCommandHost& host) {
  CPageObject* object = c.targetObject;
  if (!object) return ScriptCommandOutcome::kContinue;
  std::string text;
  if (!NamedString(c.host, c.record.m_argument, text))
    text = ValueText(NumberArgument(c.host, c.record.m_argument), "");
  object->m_text = text;
  if (object->m_editLine) {
    host.SetInputFieldText(*object, text);
    CExprEvaluator& variables = c.host.Evaluator();
    variables.SetStringVariable(object->Argument(1), text);
    // The string variable is set for every field type; only types 1 and 2 also keep a number,
    // whole or fractional, in the variable of argument 2.
    const int type = object->Param(InputFieldFields::kFieldType);
    if (type == 1) variables.SetNumberVariable(object->Argument(2), ParseInt(text));
    if (type == 2) variables.SetNumberVariable(object->Argument(2), ParseDouble(text));
  }
  // The repaint reaches 200 beyond the object's right edge, while the other three edges stay: a
  // right edge of 500 becomes 700. Only `right` is taken from the helper rectangle, whose sum
  // saturates instead of wrapping.
  Rect r = object->m_rect;
  r.right = EnlargedRect(Rect{0, 0, r.right, 0}, 200).right;
  c.host.InvalidateRect(r, true);
  return ScriptCommandOutcome::kContinue;
}

// The target gives the first line and the argument an optional second one. A string variable shows
// its text alone; anything else shows the argument and its number, so Count with the value 5 adds
// "Count : 5 ".
ScriptCommandOutcome Message(ScriptCommandContext& c, IPageCommandHost& host) {
  std::string text = c.host.ExpandVariableName(c.record.m_target);
  const std::string& second = c.record.m_argument;
  if (!second.empty()) {
    std::string value;
    if (NamedString(c.host, second, value)) {
      text += "\n" + value;
    } else {
      text += "\n" + second + " : " + ValueText(NumberArgument(c.host, second), " ");
    }
  }
  c.host.Dialogs().MessageBox(text, host.WindowTitle(), kMbOk | kMbIconExclamation);
  return ScriptCommandOutcome::kContinue;
}

// The style or time-out: the numeric variable of that name, else the text's leading
// number (0 when empty), saturated.
int StyleNumber(IScriptHost& host, std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return 0;
  double value = 0;
  if (!host.Evaluator().GetNumberVariable(trimmed, value)) value = ParseDouble(trimmed);
  if (!std::isfinite(value)) return 0;
  // Clamping precedes the cast, so 1e12 becomes INT32_MAX, and 48.9 is cut to 48.
  return static_cast<int>(std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

unsigned MessageExBoxType(int style) {
  // Unsigned, so that a negative style is masked by its bit pattern.
  const unsigned bits = static_cast<unsigned>(style);
  const unsigned buttonSet = bits & 0x0F;
  unsigned type = buttonSet <= 6 ? buttonSet : 0;
  // Buttons in the box for sets 0 to 6; a higher set falls back to the plain OK box.
  static constexpr std::array<int, 7> kButtons = {1, 2, 3, 3, 2, 2, 3};
  const int buttons = buttonSet <= 6 ? kButtons[buttonSet] : 3;
  const unsigned icon = bits & 0xF0;
  // The icon is a value, not a set of flags: a mix such as 0x50 matches none and is dropped.
  if (icon == 0x10 || icon == 0x20 || icon == 0x30 || icon == 0x40) type |= icon;
  type |= bits & 0x3000;
  // A default button the box does not have leaves the first one default.
  const bool hasSecond = buttonSet <= 6 && buttons >= 2;
  const bool hasThird = buttonSet <= 6 && buttons == 3;
  // The third button is tested first. With 0x300 a three-button box gets the third as default and
  // a two-button box the second; 0x221 has two buttons and no 0x100 bit, so it ends as 0x21.
  if ((bits & 0x200) && hasThird) {
    type |= 0x200;
  } else if ((bits & 0x100) && hasSecond) {
    type |= 0x100;
  }
  type |= bits & (0x40000 | 0x80000);
  return type;
}

namespace {

// Scripts get the button's code or -1. The time-out is tested first, so whatever answer came with
// it is ignored.
int MessageExResult(int answer, bool timedOut) {
  if (timedOut) return -1;
  switch (answer) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
      return answer;
    default:
      return -1;
  }
}

ScriptCommandOutcome MessageEx(ScriptCommandContext& c) {
  const std::string s = c.host.ExpandVariableName(c.record.m_argument);
  std::string text;
  std::string style;
  std::string timeout;
  // Quotes let the text contain commas. Without a closing quote the string is split at its commas
  // and the opening quote stays in the text.
  const size_t closing = s.starts_with('"') ? s.find('"', 1) : std::string::npos;
  if (closing != std::string::npos) {
    text = s.substr(1, closing - 1);
    // For "Save, now?",36,5000 the text is Save, now?, the style 36 and the time-out 5000.
    // Anything between the closing quote and the next comma is skipped.
    if (const size_t comma = s.find(',', closing + 1); comma != std::string::npos) {
      const std::string rest = s.substr(comma + 1);
      const size_t next = rest.find(',');
      style = rest.substr(0, next);
      if (next != std::string::npos) timeout = rest.substr(next + 1, rest.find(',', next + 1) - next - 1);
    }
  } else {
    std::vector<std::string> parts;
    size_t start = 0;
    // At most three parts are taken, each ending at its comma, so Hi,0,3000,x drops the x. One
    // part is pushed even for an empty string, which makes parts[0] valid below.
    while (parts.size() < 3) {
      const size_t comma = s.find(',', start);
      parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    text = parts[0];
    if (parts.size() > 1) style = parts[1];
    if (parts.size() > 2) timeout = parts[2];
  }
  const unsigned type = MessageExBoxType(StyleNumber(c.host, style));
  const int timeoutMs = StyleNumber(c.host, timeout);
  const std::string caption = c.host.ExpandVariableName(c.record.m_target);
  bool timedOut = false;
  int answer = 0;
  // A missing, zero or negative time-out opens a box that waits for an answer.
  if (timeoutMs > 0) {
    answer = c.host.Dialogs().MessageBoxWithTimeout(text, caption, type, timeoutMs, timedOut);
  } else {
    answer = c.host.Dialogs().MessageBox(text, caption, type);
  }
  const int result = MessageExResult(answer, timedOut);
  c.host.Evaluator().SetNumberVariable("CBK_MsgEx", result);
  if (CPageObject* object = c.host.FindObjectByName("CBK_MsgEx", false)) {
    object->m_text = FormatInt(result);
    // The rectangle is added before and after the recalculation, so both the old and the new
    // extent of the text are repainted.
    UnionRect(c.dirty, c.dirty, object->m_rect);
    if (object->RecalcTextRect()) UnionRect(c.dirty, c.dirty, object->m_rect);
  }
  return ScriptCommandOutcome::kContinue;
}

}  // namespace

void RegisterMessageCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "DisplayValue", [&host](ScriptCommandContext& c) { return DisplayValue(c, host); });
  SetCommand(table, "Message", [&host](ScriptCommandContext& c) { return Message(c, host); });
  SetCommand(table, "MessageEx", [](ScriptCommandContext& c) { return MessageEx(c); });
}

}  // namespace kov
