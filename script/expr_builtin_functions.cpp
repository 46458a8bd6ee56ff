/*
 * Answers the built-in function calls of the script language. A call arrives with the scanner on
 * the "(" after the name; the code splits or evaluates what follows through the cursor, reads the
 * raw arguments as text, number or flag, and returns the result. Two dispatchers, one for numbers
 * and one for texts, first switch on the functions with lists of their own and then handle the
 * group that shares one list shape. Failures come back as 0 or an empty text, with errors recorded
 * in the evaluator.
 */
#include "script/expr_builtin_functions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>

#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "script/expr_cursor.h"
#include "script/expr_error.h"
#include "script/expr_owner.h"
#include "script/text_file_functions.h"

namespace kov {

namespace {

using NF = ExprNumericFunction;
using SF = ExprStringFunction;

// The evaluator keeps its first error, so when a missing ")" has already recorded error 10, the
// error 11 set here does not replace it.
bool Split(ExprCursor& ev, std::span<std::string> arguments) {
  if (ev.SplitFunctionArguments(arguments)) return true;
  ev.SetError(kExprParameters, "Wrong number of parameters.");
  return false;
}

// With no outputs to fill, the split succeeds once the matching ")" is found; text between the
// brackets is skipped without an error.
bool SplitNone(ExprCursor& ev) {
  return Split(ev, std::span<std::string>());
}

// Callers ask this after splitting: the list is then behind the scanner, and a 0 given for want of
// an owner leaves no "(" to be reported as trailing text.
bool HasOwner(const ExprCursor& ev) {
  return ev.GetOwner() != nullptr;
}

// --- the four ways of reading an argument ---

std::string Text(ExprCursor& ev, const std::string& argument) {
  // The lookup empties text when the variable is missing, so the argument itself is returned then.
  // A variable that exists but holds nothing gives an empty text, not its name.
  std::string text;
  return ev.GetStringVariable(argument, text) ? text : argument;
}

int32_t Integer(ExprCursor& ev, const std::string& argument) {
  double value = 0;
  if (ev.GetNumberVariable(argument, value)) return TruncateToInt(value);
  return ParseInt(argument);
}

double Number(ExprCursor& ev, const std::string& argument) {
  double value = 0;
  if (ev.GetNumberVariable(argument, value)) return value;
  return CExprEvaluator::TextToNumber(argument);
}

// A variable decides by its integer part: 1.9 counts as set, 2 does not. A literal must match one
// of the three spellings exactly, so "True" is false.
bool Flag(ExprCursor& ev, const std::string& argument) {
  double value = 0;
  if (ev.GetNumberVariable(argument, value)) return TruncateToInt(value) == 1;
  return argument == "true" || argument == "TRUE" || argument == "1";
}

// "%d" when the number is a 32-bit integer, else "%.12g".
std::string NumberText(double x) {
  const int32_t i = TruncateToInt(x);
  return i == x ? FormatInt(i) : FormatG12(x);
}

// --- lists ---

// A separator written "0x.." is the one character of that hexadecimal code; empty when
// its low byte is 0 (no separator can be counted or split on).
std::string Separator(ExprCursor& ev, const std::string& argument) {
  if (!argument.starts_with("0x")) return Text(ev, argument);
  uint32_t code = 0;
  for (size_t i = 2; i < argument.size(); ++i) {
    const char c = argument[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    // For "0x2C" the code goes 0, 2, 2 * 16 + 12 = 44, a comma. Longer codes may wrap, which
    // leaves the low byte used below intact.
    code = code * 16 + digit;
  }
  const auto byte = static_cast<char>(code & 0xFF);
  return byte == '\0' ? std::string() : std::string(1, byte);
}

std::string ListText(ExprCursor& ev, const std::string& argument) {
  std::string text;
  return ev.GetStringVariable(argument, text) ? text : argument;
}

// Counts separators, not the gaps between them: "a,b," has two items and "a,b" one. ListItem
// likewise gives an item just when a separator closes it.
double CountItems(std::string_view list, std::string_view separator) {
  if (separator.empty()) return 0;
  double count = 0;
  for (size_t p = list.find(separator); p != std::string_view::npos; p = list.find(separator, p + 1)) ++count;
  return count;
}

// Items count from 1. Each round cuts the first item and its separator off the view: for "a,b,"
// and n = 2, "a," goes, n falls to 1 and "b" is returned. An empty item, an unclosed last one or n
// below 1 ends the walk with an empty text.
std::string ListItem(std::string_view list, std::string_view separator, int32_t n) {
  if (separator.empty()) return {};
  size_t p = list.find(separator);
  while (n > 0 && p != std::string_view::npos && p > 0) {
    if (n == 1) return std::string(list.substr(0, p));
    list.remove_prefix(p + 1);
    p = list.find(separator);
    --n;
  }
  return {};
}

// --- texts, with positions in 64 bits so that no start or count can overflow ---

// The range [i, e) that strcopy and strdel select, or false when they select nothing.
bool SelectRange(std::string_view text, int32_t start, int32_t count, int64_t& i, int64_t& e) {
  const auto length = static_cast<int64_t>(text.size());
  // Script positions count from 1: in "hello", start 2 and count 3 give i = 1, e = 4, "ell". Start
  // 0 begins one place before the text, and that place uses up one of the count: i = -1, e = 2,
  // cut to "he".
  i = static_cast<int64_t>(start) - 1;
  e = i + count;
  // Past these tests and the two cuts below, 0 <= i < e <= length holds, which the caller's casts
  // to size_t rely on.
  if (text.empty() || e <= 0 || i >= e || i >= length) return false;
  if (i < 0) i = 0;
  if (e > length) e = length;
  return true;
}

size_t Clamp(int64_t value, size_t size) {
  if (value < 0) return 0;
  return static_cast<uint64_t>(value) > size ? size : static_cast<size_t>(value);
}

std::string Repeat(std::string_view text, int32_t count) {
  if (count < 1 || text.empty()) return {};
  // The limit works in whole copies: a text of 6 MiB fits twice into 16 MiB, so a count of 5 gives
  // two. A text longer than the limit fits zero times and gives an empty result.
  const size_t fits = ExprBuiltinFunctions::kMaxResultSize / text.size();
  const size_t times = static_cast<size_t>(count) < fits ? static_cast<size_t>(count) : fits;
  std::string out;
  out.reserve(times * text.size());
  for (size_t k = 0; k < times; ++k) out += text;
  return out;
}

std::string ReplaceOccurrences(std::string_view text, std::string_view from, std::string_view to) {
  if (text.empty() || from.empty()) return std::string(text);
  std::string out;
  size_t size = text.size();  // of the result so far, the rest unchanged
  size_t pos = 0;
  // The search goes on behind the last hit in the source, not in the replacement, so changing "a"
  // to "aa" ends. An empty search text would not move pos, hence the guard above.
  for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
    // For "aXbX" with "X" to "YY", size goes 4, 5, 6. When the next replacement would pass the
    // limit, the rest is copied unchanged. Comparing the lengths first keeps the unsigned
    // difference from wrapping.
    if (to.size() > from.size() && size + (to.size() - from.size()) > ExprBuiltinFunctions::kMaxResultSize)
      break;
    size = size - from.size() + to.size();
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

struct PathParts {
  std::string drive, folder, name, extension;
};

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  const int last = LastSeparator(path);
  if (last >= 0) {
    parts.folder = std::string(path.substr(0, static_cast<size_t>(last) + 1));
    path.remove_prefix(static_cast<size_t>(last) + 1);
  }
  // The folder is already cut off, so a dot in a folder name starts no extension. The last dot
  // counts: "a.b.c" gives "a.b" and ".c".
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(path);
  } else {
    parts.name = std::string(path.substr(0, dot));
    parts.extension = std::string(path.substr(dot));
  }
  return parts;
}

}  // namespace

// The initialisers read m_services, not the moved-from parameter, and rely on its being declared
// before m_codePage. The defaults point at members of this object; its unique_ptr member and
// declared destructor rule out copies and moves, so those pointers stay valid.
ExprBuiltinFunctions::ExprBuiltinFunctions(ExprFunctionServices services)
    : m_services(std::move(services)),
      m_codePage(m_services.codePage ? *m_services.codePage : SystemCodePage()) {
  if (!m_services.queries) m_services.queries = &m_nullQueries;
  if (!m_services.system) m_services.system = &m_machine;
}

ExprBuiltinFunctions::~ExprBuiltinFunctions() = default;

const TextCaseTables& ExprBuiltinFunctions::CaseTables() const {
  if (!m_caseTables) m_caseTables = std::make_unique<TextCaseTables>(m_codePage);
  return *m_caseTables;
}

// Running out of memory ends this one call with 0 instead of unwinding through the evaluator. No
// error is recorded for it, and the scanner stays where the function had got to.
double ExprBuiltinFunctions::CallNumericFunction(ExprNumericFunction f, ExprCursor& ev) {
  try {
    return Numeric(f, ev);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::string ExprBuiltinFunctions::CallStringFunction(ExprStringFunction f, ExprCursor& ev) {
  try {
    return String(f, ev);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::string ExprBuiltinFunctions::StatusText(std::string_view name, ExprCursor& ev) {
  std::string lookup(name);
  if (lookup.starts_with("CBK_MP3")) lookup = "CBK_Audio" + lookup.substr(7);
  const CScriptVariable* v = ev.Variables().FindNoCase(lookup);
  if (!v) return {};
  // A text takes precedence over a number. The special number of string variables is not shown, so
  // an empty string variable reads as empty.
  if (!v->m_text.empty()) return v->m_text;
  if (v->m_number == kStringVariableNumber) return {};
  return NumberText(v->m_number);
}

double ExprBuiltinFunctions::Numeric(ExprNumericFunction f, ExprCursor& ev) {
  const IExprQueries& q = *m_services.queries;
  switch (f) {
    case NF::Rnd: {
      // The argument is evaluated before the draw, so a nested "rnd" draws first. Adding 0.5 and
      // truncating rounds to the nearest integer: a draw of 16384 with x = 10 gives about 5.5002,
      // cut to 5.
      const double x = ev.EvaluateParenthesis();
      return TruncateToInt(ev.Random().Next() * static_cast<double>(1.0f / 32767.0f) * x + 0.5);
    }
    case NF::Int:
      return TruncateToInt(ev.EvaluateParenthesis());
    case NF::Abs:
      return TruncateToInt(std::fabs(ev.EvaluateParenthesis()));
    case NF::Val: {
      // Steps over the "(", since a string expression is read from its first character. This
      // argument is evaluated, joined parts included, not split off as raw text.
      ev.NextToken();
      const std::string s = ev.EvaluateStringExpression();
      if (ev.CurrentChar() != ')') ev.SetError(kExprString, "Expecting: ')'");
      ev.NextToken();
      return ParseDouble(s);
    }
    case NF::Ord:
    case NF::Len: {
      std::array<std::string, 1> a;
      if (!Split(ev, a) || !HasOwner(ev)) return 0;
      const std::string text = Text(ev, a[0]);
      if (f == NF::Len) return static_cast<double>(text.size());
      // The unsigned cast gives 128 to 255 for bytes above 127, which a signed char would make
      // negative.
      return text.empty() ? 0 : static_cast<uint8_t>(text[0]);
    }
    case NF::Pos: {
      std::array<std::string, 2> a;
      if (!Split(ev, a) || !HasOwner(ev)) return 0;
      const std::string needle = Text(ev, a[0]);
      // find reports an empty text at position 0, which would come out as 1. Positions count from
      // 1, with 0 for not found: "lo" in "hello" gives 4.
      if (needle.empty()) return 0;
      const size_t p = Text(ev, a[1]).find(needle);
      return p == std::string::npos ? 0 : static_cast<double>(p) + 1;
    }
    case NF::GetArrayNum: {
      std::array<std::string, 2> a;
      if (!Split(ev, a) || !HasOwner(ev)) return 0;
      const std::string& list = a[0];
      // The raw argument must look like a string variable, ending in "$" or holding "$[" after its
      // first character; other texts give 0.
      if (!list.ends_with('$') && list.find("$[", 1) == std::string::npos) return 0;
      return CountItems(ListText(ev, list), Separator(ev, a[1]));
    }
    case NF::ScreenColors: {
      const int bits = q.ScreenBitsPerPixel();
      return SplitNone(ev) ? bits : 0;
    }
    case NF::Nol:
    case NF::StrToFile:
    case NF::StrToLine:
      return TextFileFunction(f, ev);
    case NF::IsVisible:
    case NF::ObjectX:
    case NF::ObjectY:
    case NF::ObjectWidth:
    case NF::ObjectHeight:
    case NF::ImageScrollX:
    case NF::ImageScrollY:
    case NF::ImageWidth:
    case NF::ImageHeight:
    case NF::GetImageOpacity:
    case NF::GetVideoParam:
    case NF::ScrollbarSize:
      return ObjectFunction(f, ev);
    default:
      break;
  }

  // The functions of no arguments that read the window, the screen or the machine.
  if (!SplitNone(ev) || !HasOwner(ev)) return 0;
  switch (f) {
    case NF::MouseX:
      return q.MousePosition().x;
    case NF::MouseY:
      return q.MousePosition().y;
    case NF::MouseRButton:
      return q.IsMouseButtonDown(ExprMouseButton::Right) ? 1 : 0;
    case NF::MouseLButton:
      return q.IsMouseButtonDown(ExprMouseButton::Left) ? 1 : 0;
    case NF::MouseMButton:
      return q.IsMouseButtonDown(ExprMouseButton::Middle) ? 1 : 0;
    case NF::PubWidth:
      return q.WindowRect().Width();
    case NF::PubHeight:
      return q.WindowRect().Height();
    case NF::ClientWidth:
      return q.ClientSize().cx;
    case NF::ClientHeight:
      return q.ClientSize().cy;
    case NF::PubX:
      return q.WindowRect().left;
    case NF::PubY:
      return q.WindowRect().top;
    case NF::ScreenWidth:
      return q.ScreenSize().cx;
    case NF::ScreenHeight:
      return q.ScreenSize().cy;
    case NF::WorkAreaWidth:
      return q.WorkAreaSize().cx;
    case NF::WorkAreaHeight:
      return q.WorkAreaSize().cy;
    case NF::IsMaximized:
      return q.IsMaximized() ? 1 : 0;
    case NF::IsMinimized:
      return q.IsMinimized() ? 1 : 0;
    case NF::UsingWinNT:
      return 1;
    case NF::ProcFreq:
      return q.ProcessorSpeedMHz();
    default:
      return 0;
  }
}

double ExprBuiltinFunctions::ObjectFunction(ExprNumericFunction f, ExprCursor& ev) {
  const IExprQueries& q = *m_services.queries;
  std::array<std::string, 2> a;
  const bool split = f == NF::GetVideoParam ? Split(ev, a) : Split(ev, std::span(a).first<1>());
  if (!split || !HasOwner(ev)) return 0;
  const std::string name = Text(ev, a[0]);
  switch (f) {
    case NF::IsVisible:
      return q.ObjectVisibility(name);
    case NF::ObjectX:
    case NF::ObjectY: {
      const Rect r = q.ObjectRect(name).value_or(Rect{});
      return f == NF::ObjectX ? r.left : r.top;
    }
    case NF::ObjectWidth:
    case NF::ObjectHeight: {
      const Size s = q.ObjectContentSize(name).value_or(Size{});
      return f == NF::ObjectWidth ? s.cx : s.cy;
    }
    case NF::ImageScrollX:
    case NF::ImageScrollY:
    case NF::ImageWidth:
    case NF::ImageHeight: {
      const auto picture = q.ObjectPicture(name);
      if (!picture || picture->picture.cx <= 0 || picture->picture.cy <= 0) return 0;
      if (f == NF::ImageScrollX) return picture->scroll.x;
      if (f == NF::ImageScrollY) return picture->scroll.y;
      Size size = picture->picture;
      // The second picture's size counts just when the first parameter is 1 and both its sides are
      // positive.
      if (picture->firstParameter == 1 && picture->secondPicture.cx > 0 && picture->secondPicture.cy > 0) {
        size = picture->secondPicture;
      }
      return f == NF::ImageWidth ? size.cx : size.cy;
    }
    case NF::GetImageOpacity: {
      const auto opacity = q.ImageOpacity(name);
      return opacity ? TruncateToInt(*opacity * 100) : 0;
    }
    case NF::ScrollbarSize:
      return q.ScrollBarThickness(name);
    case NF::GetVideoParam: {
      const auto video = q.VideoValues(name);
      if (!video) return 0;
      const std::string parameter = Trim(ToLowerAscii(Text(ev, a[1])));
      if (parameter == "fullscreen") return video->fullScreen ? 1 : 0;
      if (parameter == "loop") return video->loop ? 1 : 0;
      if (parameter == "mute") return video->mute ? 1 : 0;
      if (parameter == "time") return video->timeFormat == ExprVideoValues::TimeFormat::MediaTime ? 1 : 0;
      if (parameter == "frame") return video->timeFormat == ExprVideoValues::TimeFormat::Frame ? 1 : 0;
      return 0;
    }
    default:
      return 0;
  }
}

// Gives two forms of one name: expanded, with macros replaced, for messages, and the returned one
// for opening the file. An empty result makes the callers give up before touching a file.
std::string ExprBuiltinFunctions::NativeFileName(ExprCursor& ev, std::string_view name,
                                                 std::string& expanded) const {
  expanded = ev.ExpandPathMacros(name);
  if (expanded.empty()) return {};
  return m_services.nativePath ? m_services.nativePath(expanded) : NativePath(expanded, m_codePage);
}

double ExprBuiltinFunctions::TextFileFunction(ExprNumericFunction f, ExprCursor& ev) {
  std::array<std::string, 4> a;
  const bool split = f == NF::Nol ? Split(ev, std::span(a).first<1>()) : Split(ev, a);
  if (!split || !HasOwner(ev)) return 0;
  std::string expanded;
  const std::string path = NativeFileName(ev, Text(ev, a[0]), expanded);
  if (path.empty()) return 0;
  if (f == NF::Nol) return static_cast<double>(CountTextFileLines(path));

  const std::string text = Text(ev, a[1]);
  TextFileStatus status = TextFileStatus::Failed;
  if (f == NF::StrToFile) {
    status = WriteTextFile(path, text, Flag(ev, a[2]), Flag(ev, a[3]));
  } else {
    status = InsertTextFileLine(path, text, Number(ev, a[2]), Flag(ev, a[3]));
  }
  // Two kinds of failure are also shown to the user if there is a dialog service. The script sees
  // 0 for any status but Done.
  if (m_services.dialogs) {
    if (status == TextFileStatus::CannotCreate) {
      m_services.dialogs->ShowMessage("Couldn't create the file!" + expanded);
    } else if (status == TextFileStatus::CannotCreateTemporaryFile) {
      m_services.dialogs->ShowMessage("Couldn't create temporary file!" + expanded +
                                      std::string(kTemporarySuffix) + "XXXXXX");
    }
  }
  return status == TextFileStatus::Done ? 1 : 0;
}

std::string ExprBuiltinFunctions::ReadLinesFunction(ExprCursor& ev) {
  std::array<std::string, 3> a;
  if (!Split(ev, a) || !HasOwner(ev)) return {};
  std::string expanded;
  const std::string path = NativeFileName(ev, Text(ev, a[0]), expanded);
  if (path.empty()) return {};
  return ReadTextFileLines(path, Integer(ev, a[1]), Integer(ev, a[2]));
}

std::string ExprBuiltinFunctions::String(ExprStringFunction f, ExprCursor& ev) {
  const IExprQueries& q = *m_services.queries;
  switch (f) {
    case SF::WinVer:
    case SF::GetMemory:
    case SF::ProcType:
    case SF::CurrentObject: {
      if (!SplitNone(ev) || !HasOwner(ev)) return {};
      if (f == SF::WinVer) return FormatWindowsVersion(m_services.system->KernelRelease());
      if (f == SF::GetMemory) return FormatMemoryStatus(m_services.system->MemoryInfo());
      if (f == SF::ProcType) return q.ProcessorName();
      return q.CurrentScriptOwnerName().value_or(std::string());
    }
    case SF::StrFromFile:
      return ReadLinesFunction(ev);
    case SF::Char:
    case SF::Chr:
    case SF::ExtractDrive:
    case SF::ExtractDir:
    case SF::ExtractName:
    case SF::ExtractExt:
    case SF::Low:
    case SF::Upp: {
      std::array<std::string, 1> a;
      if (!Split(ev, a) || !HasOwner(ev)) return {};
      switch (f) {
        case SF::Char:
          return NumberText(Number(ev, a[0]));
        case SF::Chr: {
          // The low byte picks the character: 65 and 321 (256 + 65) both give "A". Code 0 gives an
          // empty text.
          const int32_t code = Integer(ev, a[0]);
          const auto c = static_cast<char>(code & 0xFF);
          return code == 0 ? std::string() : std::string(1, c);
        }
        case SF::Low:
          return CaseTables().ToLower(Text(ev, a[0]));
        case SF::Upp:
          return CaseTables().ToUpper(Text(ev, a[0]));
        default: {
          // Macros are expanded before the split, so a drive or folder that a macro brings in is
          // found.
          const PathParts parts = SplitPath(ev.ExpandPathMacros(Text(ev, a[0])));
          if (f == SF::ExtractDrive) return parts.drive;
          if (f == SF::ExtractDir) return parts.folder;
          if (f == SF::ExtractName) return parts.name;
          return parts.extension;
        }
      }
    }
    case SF::StrGet:
    case SF::StrOfChar: {
      std::array<std::string, 2> a;
      if (!Split(ev, a) || !HasOwner(ev)) return {};
      const std::string text = Text(ev, a[0]);
      const int32_t n = Integer(ev, a[1]);
      if (f == SF::StrOfChar) return Repeat(text, n);
      if (text.empty()) return {};
      // Positions below 1 read the first character: for "abc", 0 and 1 give "a", 3 gives "c", and
      // 4 gives an empty text.
      const int64_t index = n < 1 ? 0 : static_cast<int64_t>(n) - 1;
      return index < static_cast<int64_t>(text.size()) ? std::string(1, text[static_cast<size_t>(index)])
                                                       : std::string();
    }
    default:
      break;
  }

  // The functions of three arguments.
  std::array<std::string, 3> a;
  if (!Split(ev, a) || !HasOwner(ev)) return {};
  switch (f) {
    case SF::GetArrayItem: {
      if (a[0].find('$', 1) == std::string::npos) return {};
      return ListItem(ListText(ev, a[0]), Separator(ev, a[1]), Integer(ev, a[2]));
    }
    case SF::StrCopy:
    case SF::StrDel: {
      const std::string text = Text(ev, a[0]);
      int64_t i = 0;
      int64_t e = 0;
      // Both functions give the whole text back when the range selects nothing.
      if (!SelectRange(text, Integer(ev, a[1]), Integer(ev, a[2]), i, e)) return text;
      const auto first = static_cast<size_t>(i);
      const auto count = static_cast<size_t>(e - i);
      if (f == SF::StrCopy) return text.substr(first, count);
      return text.substr(0, first) + text.substr(first + count);
    }
    case SF::StrIns: {
      std::string text = Text(ev, a[0]);
      if (text.empty()) return text;
      // The new text goes in front of the given position: "X" at 3 in "abcd" gives at = 2 and
      // "abXcd". Without the clamp, insert would throw for a position past the end.
      const size_t at = Clamp(static_cast<int64_t>(Integer(ev, a[2])) - 1, text.size());
      text.insert(at, Text(ev, a[1]));
      return text;
    }
    case SF::StrChange:
      return ReplaceOccurrences(Text(ev, a[0]), Text(ev, a[1]), Text(ev, a[2]));
    case SF::StrSet: {
      const std::string text = Text(ev, a[0]);
      const std::string replacement = Text(ev, a[2]);
      if (replacement.empty()) return {};
      const int64_t position = Integer(ev, a[1]);
      // Position 2 in "abc" gives before = 1 and after = 2, so the replacement, of any length,
      // stands in for "b". Outside the text both offsets meet at one end, and the replacement is
      // added there with nothing removed.
      const size_t before = Clamp(position - 1, text.size());
      const size_t after = Clamp(position, text.size());
      return text.substr(0, before) + replacement + text.substr(after);
    }
    default:
      return {};
  }
}

}  // namespace kov
