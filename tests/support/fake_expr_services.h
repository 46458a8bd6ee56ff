// Test-only stand-ins for what the evaluator is handed: a function dispatcher with a few
// functions of each kind (enough to reach every way a function reads its arguments), the
// "CBK_" texts, path macros from a table, and an owner with a song list. Header-only, so
// the support library needs no link to the script engine.
#pragma once
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "script/expr_cursor.h"
#include "script/expr_functions.h"
#include "script/expr_owner.h"
#include "script/path_macro_expander.h"

namespace kov {

class FakePathMacros : public IPathMacroExpander {
 public:
  std::string ExpandPathMacros(std::string_view text) const override {
    std::string s(text);
    for (const auto& [macro, value] : macros) ReplaceAll(s, macro, value);
    return s;
  }
  std::map<std::string, std::string> macros{{"<SrcDir>", "C:\\Show"}, {"<Temp>", "C:\\Tmp"}};
};

class FakeExprOwner : public IExprOwner {
 public:
  int GetSongListSize() const override { return static_cast<int>(songs.size()); }
  std::string GetSongListItem(int index) const override { return songs.at(static_cast<size_t>(index)); }
  std::vector<std::string> songs;
};

// Numeric: rnd, int, abs (one expression), val (a string expression), len (one text),
// pos (two texts), mousex (no arguments, 42). String: char (a number), chr (an integer),
// strcopy (text, start, count, simplified), currentobject (no arguments). Any other
// function gives 0 or the empty text after skipping its arguments.
class FakeExprFunctions : public IExprFunctions {
 public:
  double CallNumericFunction(ExprNumericFunction f, ExprCursor& ev) override {
    numericCalls.push_back(f);
    switch (f) {
      case ExprNumericFunction::Rnd: {
        const double x = ev.EvaluateParenthesis();
        return TruncateToInt(ev.Random().Next() * static_cast<double>(1.0f / 32767.0f) * x + 0.5);
      }
      case ExprNumericFunction::Int:
        return TruncateToInt(ev.EvaluateParenthesis());
      case ExprNumericFunction::Abs: {
        const int32_t v = TruncateToInt(ev.EvaluateParenthesis());
        return v < 0 ? -static_cast<double>(v) : v;
      }
      case ExprNumericFunction::Val: {
        ev.NextToken();
        const std::string s = ev.EvaluateStringExpression();
        if (ev.CurrentChar() != ')') ev.SetError(kExprString, "Expecting: ')'");
        ev.NextToken();
        return ParseDouble(s);
      }
      case ExprNumericFunction::Len: {
        std::array<std::string, 1> a;
        if (!Split(ev, a)) return 0;
        return static_cast<double>(Text(ev, a[0]).size());
      }
      case ExprNumericFunction::Pos: {
        std::array<std::string, 2> a;
        if (!Split(ev, a)) return 0;
        const std::string needle = Text(ev, a[0]);
        if (needle.empty()) return 0;
        const size_t p = Text(ev, a[1]).find(needle);
        return p == std::string::npos ? 0 : static_cast<double>(p + 1);
      }
      case ExprNumericFunction::MouseX: {
        std::array<std::string, 0> none;
        return Split(ev, none) ? 42 : 0;
      }
      default: {
        std::array<std::string, 0> none;
        Split(ev, none);
        return 0;
      }
    }
  }

  std::string CallStringFunction(ExprStringFunction f, ExprCursor& ev) override {
    stringCalls.push_back(f);
    switch (f) {
      case ExprStringFunction::Char: {
        std::array<std::string, 1> a;
        if (!Split(ev, a)) return {};
        double x = 0;
        if (!ev.GetNumberVariable(a[0], x)) x = ParseDouble(a[0]);
        return TruncateToInt(x) == x ? FormatInt(TruncateToInt(x)) : FormatG12(x);
      }
      case ExprStringFunction::Chr: {
        std::array<std::string, 1> a;
        if (!Split(ev, a)) return {};
        const int code = ParseInt(a[0]);
        return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
      }
      case ExprStringFunction::StrCopy: {
        std::array<std::string, 3> a;
        if (!Split(ev, a)) return {};
        // The first position counts from 1; in 64 bits, as 1 below INT_MIN is out of int.
        const int64_t first = std::clamp<int64_t>(int64_t{ParseInt(a[1])} - 1, 0, INT_MAX);
        return Mid(Text(ev, a[0]), static_cast<int>(first), ParseInt(a[2]));
      }
      case ExprStringFunction::CurrentObject: {
        std::array<std::string, 0> none;
        return Split(ev, none) ? currentObject : std::string();
      }
      default: {
        std::array<std::string, 0> none;
        Split(ev, none);
        return {};
      }
    }
  }

  // The "CBK_" text: the first variable of that name in any case, "CBK_MP3" read as
  // "CBK_Audio"; its text, else its number unless it is a text's 1e-99.
  std::string StatusText(std::string_view name, ExprCursor& ev) override {
    statusNames.emplace_back(name);
    std::string n(name);
    if (n.starts_with("CBK_MP3")) n = "CBK_Audio" + n.substr(7);
    const CScriptVariable* v = ev.Variables().FindNoCase(n);
    if (!v) return {};
    if (!v->m_text.empty()) return v->m_text;
    if (v->m_number == kStringVariableNumber) return {};
    return TruncateToInt(v->m_number) == v->m_number ? FormatInt(TruncateToInt(v->m_number))
                                                     : FormatG12(v->m_number);
  }

  std::vector<ExprNumericFunction> numericCalls;
  std::vector<ExprStringFunction> stringCalls;
  std::vector<std::string> statusNames;
  std::string currentObject = "Button1";

 private:
  template <size_t N>
  static bool Split(ExprCursor& ev, std::array<std::string, N>& a) {
    if (ev.SplitFunctionArguments(a)) return true;
    ev.SetError(kExprParameters, "Wrong number of parameters.");
    return false;
  }
  static std::string Text(ExprCursor& ev, const std::string& argument) {
    std::string s;
    return ev.GetStringVariable(argument, s) ? s : argument;
  }
};

}  // namespace kov
