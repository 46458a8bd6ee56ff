/*
 * Pins how script expressions are evaluated: precedence, number formats, variables, string
 * expressions, error codes and texts, nesting limits and random numbers. Most tests are tables
 * handed to Run, which builds a new evaluator for each row, sets the variables listed as before,
 * evaluates the text and then checks the value, the error code and the variables listed as after.
 * The same text can mean two things, because "=" assigns in EvaluateNumber and compares in
 * EvaluateCondition. Tests about what lasts from one evaluation to the next use one evaluator
 * throughout.
 */
#include "script/expr_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_expr_services.h"

namespace kov {
namespace {

// Picks the entry point. With x at 5, "x=6" in Number mode stores 6, while in Condition mode it
// answers 0 and leaves x alone.
enum class Mode { Number, Condition };

// A variable has a number slot and a text slot. A slot left as nullopt is neither set before a
// case nor checked after it.
struct Var {
  std::string name;
  std::optional<double> number = std::nullopt;
  std::optional<std::string> text = std::nullopt;
};

// The value is compared even when an error is expected, since an evaluation that fails still
// answers something, such as 3 for "(1+2".
struct Case {
  std::string expression;
  double value;
  int code = 0;
  Mode mode = Mode::Number;
  std::vector<Var> before = {};  // set before the evaluation
  std::vector<Var> after = {};   // checked afterwards
};

class EvaluatorTest : public ::testing::Test {
 protected:
  EvaluatorTest() { owner.songs = {"one.mp3", "two.mp3"}; }

  void Set(const Var& v) {
    if (v.number) ev.SetNumberVariable(v.name, *v.number);
    if (v.text) ev.SetStringVariable(v.name, *v.text);
  }

  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CExprEvaluator fresh(Env());
      fresh.SetOwner(&owner);
      for (const Var& v : c.before) {
        if (v.number) fresh.SetNumberVariable(v.name, *v.number);
        if (v.text) fresh.SetStringVariable(v.name, *v.text);
      }
      const double value =
          c.mode == Mode::Number ? fresh.EvaluateNumber(c.expression) : fresh.EvaluateCondition(c.expression);
      SCOPED_TRACE(c.expression + " -> " + fresh.GetErrorText());
      // NaN is not equal to itself, so an expected NaN needs its own check here and for the
      // variables below.
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(value));
      } else {
        EXPECT_DOUBLE_EQ(value, c.value);
      }
      EXPECT_EQ(fresh.GetErrorCode(), c.code);
      EXPECT_EQ(fresh.HasError(), c.code != 0);
      for (const Var& v : c.after) {
        const CScriptVariable* var = fresh.Variables().Find(v.name);
        // A failing ASSERT leaves Run at once, so the rows after it are not evaluated.
        ASSERT_NE(var, nullptr) << v.name;
        if (v.number) {
          if (std::isnan(*v.number)) {
            EXPECT_TRUE(std::isnan(var->m_number)) << v.name;
          } else {
            EXPECT_DOUBLE_EQ(var->m_number, *v.number) << v.name;
          }
        }
        if (v.text) {
          EXPECT_EQ(var->m_text, *v.text) << v.name;
        }
      }
    }
  }

  // The null stands for the random generator: the fixture's evaluators share none and draw from
  // their own.
  ExprEnvironment Env() { return ExprEnvironment{&functions, &macros, nullptr}; }

  FakeExprFunctions functions;
  FakePathMacros macros;
  FakeExprOwner owner;
  // Declared last because Env() hands it pointers to the members above, which are thus built
  // before it and destroyed after it.
  CExprEvaluator ev{Env()};
};

// A minus sign after an operator is not a sign: the missing operand counts 0 and the minus then
// subtracts. So 2*-3 is 2*0-3 = -3, 2--3 is 2-0-3 = -1 and 2^-1 is 2^0-1 = 0. In the same way -2^2
// is 0-4 = -4.
TEST_F(EvaluatorTest, OperatorsAndNumbers) {
  // Exponents are cut to whole numbers and those below 1 give 1, so 2^0.5 is 1. Blanks vanish
  // before reading, which makes "1 2" twelve. "1e+5" is 1 plus 5, because the exponent takes no
  // plus sign. Comparisons run from left to right: 3 > 2 gives 1, and 1 > 1 gives 0. Products
  // beyond 1e301 are cut to that value with kExprOverflow, but a sum may pass it, as -2e301 shows.
  Run({
      {"2+3*4", 14},
      {"2^3*2", 16},
      {"7/0", 0},
      {"1/4*2", 0.5},
      {"2^0.5", 1},
      {"2^2.9", 4},
      {"2^(0-1)", 1},
      {"2^3^2", 8, kExprTrailingText},
      {"-5", -5},
      {"-2^2", -4},
      {"2*-3", -3},
      {"2--3", -1},
      {"2^-1", 0},
      {"1 2", 12},
      {"1d3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1E-2", 0.01},
      {"1e+5", 6},
      {"1.2.3", 1.2},
      {"1e", 1},
      {"3 > 2 > 1", 0},
      {"1=1", 1},
      {"1==1", 1},
      {"1<>1", 0},
      {"1><2", 1},
      {"2=<2", 1},
      {"2=>3", 0},
      {"2<=1", 0},
      {"3 << 2", 3},
      {"3 >> 2", 3},
      {".5", -1, kExprSyntaxError},
      {"", -1, kExprSyntaxError},
      {"  \t ", -1, kExprSyntaxError},
      {"2x", 2, kExprOperandMissing},
      {"(2)x", 2, kExprOperandMissing},
      {"(2)(3)", 2, kExprOperandMissing},
      {"(1+2", 3, kExprUnmatchedBraces},
      {"1+2)", 3, kExprUnmatchedBraces},
      {"6 & 3", 2},
      {"6 | 3", 7},
      {"5.9 & 7", 5},
      {"-1 & 255", 255},
      {"4294967297 & 3", 1},  // the low 32 bits
      {"1e20 | 0", 0},        // beyond 2^63
      {"TRUE+1", 2},
      {"FALSE", 0},
      {"true", 0},  // only these cases: a variable otherwise
      {"nosuch", 0},
      {"1e302", 1e301, kExprOverflow},
      {"-1e302", -1e301, kExprOverflow},
      {"-1e301-1e301", -2e301},
      {"1e200*1e200", 1e301, kExprOverflow},
  });
}

TEST_F(EvaluatorTest, PowersNeverLoopLong) {
  // The huge exponents must finish quickly, so they cannot be worked off one multiplication at a
  // time. They must not be cut to 32 bits either: 2147483649 would turn negative there and give 1,
  // while the odd exponent has to give -1.
  Run({
      {"2^10", 1024},
      {"2^1024", 1e301, kExprOverflow},  // the multiplications reach infinity, then the clamp
      {"2^1e9", 1e301, kExprOverflow},
      {"1^4e9", 1},
      {"0.5^3e9", 0},
      {"(0-1)^2147483649", -1},
      {"(0-1)^3e18", 1},
      {"1.5^(1e308*10)", 1e301, kExprOverflow},  // the clamped term is the exponent
  });
}

TEST_F(EvaluatorTest, NonFiniteValuesTruncateToZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The cube of -1e301 is negative infinity, which passes without an overflow error, and infinity
  // times 0 is NaN. Where a whole number is needed, as for & and |, an index or int, both count as
  // 0, so a[n] reads a[0]. A plain assignment stores the NaN unchanged.
  Run({
      {"(0-1e301)^3 & 1", 0},  // negative infinity
      {"((0-1e301)^3*0) | 0", 0},
      {"a[n]", 4, 0, Mode::Number, {{"n", nan}, {"a[0]", 4.0}}},
      {"x=(0-1e301)^3*0", nan, 0, Mode::Number, {}, {{"x", nan}}},
      {"int((0-1e301)^3)", 0},
  });
}

// Chained assignments store from the right, so x=y=4 sets both. An index is evaluated and cut
// toward zero before the name is looked up: 2.5 gives a[2] and 0-1.5 gives a[-1].
TEST_F(EvaluatorTest, NumericVariablesAndAssignments) {
  // In a condition "=" allows for a tiny difference but "<>" does not, so for 5.00000000001
  // against 5 both answer 1. A variable that only ever got a text reads as the number 1e-99, not
  // as 0.
  Run({
      {"x=5", 5, 0, Mode::Number, {}, {{"x", 5.0}}},
      {"x = 2 + 3", 5, 0, Mode::Number, {}, {{"x", 5.0}}},
      {"my var = 3", 3, 0, Mode::Number, {}, {{"myvar", 3.0}}},
      {"x=y=4", 4, 0, Mode::Number, {}, {{"x", 4.0}, {"y", 4.0}}},
      {"1+(x=2)*3", 7, 0, Mode::Number, {}, {{"x", 2.0}}},
      {"x=5", 1, 0, Mode::Condition, {{"x", 5.0}}, {{"x", 5.0}}},
      {"x=6", 0, 0, Mode::Condition, {{"x", 5.0}}, {{"x", 5.0}}},
      {"x=5", 1, 0, Mode::Condition, {{"x", 5.00000000001}}},
      {"x<>5", 1, 0, Mode::Condition, {{"x", 5.00000000001}}},
      {"x=", 0, kExprSyntaxError, Mode::Condition},                       // x compared with the failing -1
      {"x=(1", 1, kExprUnmatchedBraces, Mode::Number, {}, {{"x", 1.0}}},  // assigned after the error
      {"a[2] = 7", 7, 0, Mode::Number, {}, {{"a[2]", 7.0}}},
      {"a[i]", 7, 0, Mode::Number, {{"i", 2.0}, {"a[2]", 7.0}}},
      {"a[i-1+1]", 7, 0, Mode::Number, {{"i", 2.0}, {"a[2]", 7.0}}},
      {"a[i]=8", 8, 0, Mode::Number, {{"i", 2.5}}, {{"a[2]", 8.0}}},
      {"a[0-1.5]=1", 1, 0, Mode::Number, {}, {{"a[-1]", 1.0}}},
      {"a[1", 0, kExprUnmatchedBraces},
      {"s$", 0, kExprString, Mode::Number, {{"s$", std::nullopt, "abc"}}},
      {"s", 0, 0, Mode::Number, {{"s$", 3.0}}},  // "s" and "s$" are different variables
      {"t", 1e-99, 0, Mode::Number, {{"t", std::nullopt, "x"}}},
  });
}

// A string assignment answers 1 as its number even when it reports an error, so the stored text
// and the error code are what these rows really test.
TEST_F(EvaluatorTest, StringExpressions) {
  // The backslashes are doubled once more for C++: the script text 'a\\' holds an escaped
  // backslash and stores one, while the one in 'a\b' stands before an ordinary letter and stays. A
  // name without "$" is not read as a variable here: its own letters are stored and kExprString is
  // reported. A string variable that was never written, or got just a number, counts as an empty
  // text.
  Run({
      {"s$ = 'a b'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "a b"}}},
      {"s$ = 'it\\'s'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "it's"}}},
      {"s$ = 'a\\\\' + 'b'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "a\\b"}}},
      {"s$ = 'a\\b'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "a\\b"}}},
      {"s$ = 'abc", 1, kExprString, Mode::Number, {}, {{"s$", std::nullopt, ""}}},
      {"s$ = t", 1, kExprString, Mode::Number, {{"t", 4.0}}, {{"s$", std::nullopt, "t"}}},
      {"s$ = \"abc\"", 1, kExprString, Mode::Number, {}, {{"s$", std::nullopt, "\"abc\""}}},
      {"s$ = t$ + 'x' + u$", 1, 0, Mode::Number, {{"t$", std::nullopt, "a"}}, {{"s$", std::nullopt, "ax"}}},
      {"s$ = t$", 1, 0, Mode::Number, {{"t$", 5.0}}, {{"s$", std::nullopt, ""}}},
      {"s$ = '<SrcDir>\\a.jpg'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "C:\\Show\\a.jpg"}}},
      {"s$ = < SrcDir > + '\\x'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "C:\\Show\\x"}}},
      {"s$ = <Nothing>", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "<Nothing>"}}},
      {"s$ = <SrcDir", 1, kExprString, Mode::Number, {}, {{"s$", std::nullopt, ""}}},
      {"s$ = <List>2 + 'x'", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "two.mp3x"}}},
      {"s$ = <List>n", 1, 0, Mode::Number, {{"n", 1.0}}, {{"s$", std::nullopt, "one.mp3"}}},
      {"s$ = <List>3", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, ""}}},
      {"s$ = <List>0", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, ""}}},
      {"s$ = CBK_pagename",
       1,
       0,
       Mode::Number,
       {{"CBK_PageName", std::nullopt, "Home"}},
       {{"s$", std::nullopt, "Home"}}},
      {"s$ = CBK_MP3Name",
       1,
       0,
       Mode::Number,
       {{"CBK_AudioName", std::nullopt, "song"}},
       {{"s$", std::nullopt, "song"}}},
      {"s$ = CBK_N + ',' + CBK_F",
       1,
       0,
       Mode::Number,
       {{"CBK_N", 5.0}, {"CBK_F", 2.5}},
       {{"s$", std::nullopt, "5,2.5"}}},
      {"s$ = strcopy('abcdef',,2,3)",
       1,
       0,
       Mode::Number,
       {},
       {{"s$", std::nullopt, "bcd"}}},  // empty arguments vanish
      {"s$ = strcopy('abcdef',-2147483648,3)", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "abc"}}},
      {"s$ = char(3) + char(2.5) + chr(65)", 1, 0, Mode::Number, {}, {{"s$", std::nullopt, "32.5A"}}},
      {"s$ = foo(1)", 1, kExprTrailingText, Mode::Number, {}, {{"s$", std::nullopt, "foo"}}},
      {"s$ + 1", 1, kExprString},  // the misplaced string counts 0
      {"a$[2] = 'x'", 1, 0, Mode::Number, {}, {{"a$[2]", std::nullopt, "x"}}},
      {"a$[i] = a$[1] + 'y'",
       1,
       0,
       Mode::Number,
       {{"i", 2.0}, {"a$[1]", std::nullopt, "x"}},
       {{"a$[2]", std::nullopt, "xy"}}},
  });
}

TEST_F(EvaluatorTest, StringComparisons) {
  const std::vector<Var> abc = {{"s$", std::nullopt, "abc"}};
  // A string comparison needs a string variable on its left and is understood in conditions only:
  // in Number mode s$ < 'x' reports kExprString, and a constant on the left is a syntax error. "="
  // compares the whole text, so 'ab' does not match abc. ">=" is not accepted for strings. In
  // parentheses the result is a plain 0 or 1 that & can join with a numeric comparison.
  Run({
      {"s$ = 'abc'", 1, 0, Mode::Condition, abc, {{"s$", std::nullopt, "abc"}}},
      {"s$ = 'ab'", 0, 0, Mode::Condition, abc},
      {"u$ = ''", 1, 0, Mode::Condition},
      {"s$ > 'abb'", 1, 0, Mode::Condition, abc},
      {"s$ < 'abd'", 1, 0, Mode::Condition, abc},
      {"s$ > 'abc'", 0, 0, Mode::Condition, abc},
      {"s$ <> 'abc'", 0, 0, Mode::Condition, abc},
      {"s$ >< 'x'", 1, 0, Mode::Condition, abc},
      {"s$ << 'x'", 1, 0, Mode::Condition, abc},
      {"s$ > 'z'", 1, 0, Mode::Condition, {{"s$", std::nullopt, "\xE9"}}},  // unsigned bytes
      {"s$ >= 'abc'", 0, kExprString, Mode::Condition, abc},
      {"'abc' = s$", -1, kExprSyntaxError, Mode::Condition, abc},
      {"s$ < 'x'", 0, kExprString, Mode::Number, abc},
      {"(s$ = 'abc') & (x > 1)", 1, 0, Mode::Condition, {{"s$", std::nullopt, "abc"}, {"x", 2.0}}},
  });
}

TEST_F(EvaluatorTest, ErrorTextsAndContexts) {
  struct TextCase {
    std::string expression;
    std::string text;
    std::string context;
  };
  // The context is the expression as far as it was read, followed by the question marks. Text left
  // over after a complete expression, as in 2^3^2, is the exception: the expression is shown whole
  // and without marks.
  const std::vector<TextCase> cases = {
      {"(1+2", "Unmatched braces '()'  Expected ')'", "(1+2 ?????"},
      {"1+2)", "Unmatched braces '()'  : You have more ')' braces than '('", "1+2) ?????"},
      {".5", "Syntax Error ", ". ?????"},
      {"2x+1", "Syntax Error - Operand missing ", "2x ?????"},
      {"  2^3^2 ", "Syntax error ", "  2^3^2 "},
      {"(1+2x", "Syntax Error - Operand missing ", "(1+2x ?????"},  // the first error stays
      {"1e302", "Overflow  ", "1e302 ?????"},
      {"s$", " Using String variable in the wrong place \nor as a part of non-string expression..",
       "s$ ?????"},
      {"s$ + 1", " String on wrong place \nor using string in non-string expression.", "s$ + ?????"},
      {"s$ = 'ab", " Missing ' on the end of constant string.", "s$ = 'ab ?????"},
      {"s$ = t",
       " Error:You are trying to mix string and non-string variables.\nTo convert a numeric variable to the "
       "string use CHAR(variable)\nTo assign a constant string use: string$='abcdef' not string$=\"abcdef\"",
       "s$ = t ?????"},
      {"len(x", " Expecting )", "len(x ?????"},
      {"pos(a)", " Wrong number of parameters.", "pos(a) ?????"},
  };
  // One evaluator serves the whole table, and the check after the loop expects the context of the
  // last row, so a row added at the end changes that expectation too.
  for (const TextCase& c : cases) {
    ev.EvaluateNumber(c.expression);
    EXPECT_TRUE(ev.HasError()) << c.expression;
    EXPECT_EQ(ev.GetErrorText(), c.text) << c.expression;
    EXPECT_EQ(ev.GetErrorContext(), c.context) << c.expression;
  }
  // A clean evaluation clears the flag and the text but keeps the last context.
  ev.EvaluateNumber("1");
  EXPECT_FALSE(ev.HasError());
  EXPECT_EQ(ev.GetErrorText(), "");
  EXPECT_EQ(ev.GetErrorContext(), "pos(a) ?????");
}

TEST_F(EvaluatorTest, FunctionsAreCalledOnlyWithParentheses) {
  // The fake functions answer here, hence 42 for mousex(). The number inside int is an ordinary
  // expression, so its missing parenthesis is reported as kExprUnmatchedBraces, while len, pos and
  // val read their own arguments and report kExprString. Results join in normal arithmetic:
  // len('ab') + pos('c','abc') * 2 is 2 + 3 * 2 = 8.
  Run({
      {"mousex", 0},
      {"mousex()", 42},
      {"MOUSEX ( )", 42},
      {"mousex()x", 42, kExprTrailingText},
      {"int(-2.7)", -2},
      {"abs(-2.7)", 2},
      {"rnd(0)", 0},
      {"int(1+2", 3, kExprUnmatchedBraces},
      {"len('a,b')", 3},
      {"len(s$)", 4, 0, Mode::Number, {{"s$", std::nullopt, "abcd"}}},
      {"pos('b','abc')", 2},
      {"pos('','abc')", 0},
      {"pos('b', 'abc')", 3},  // a blank before the quote keeps the quotes
      {"pos('b',,'abc')", 4},  // the last argument is cut at ")" only: it is ",'abc'"
      {"len(x", 0, kExprString},
      {"pos(a)", 0, kExprParameters},
      {"pos('a')", 0, kExprString},  // the first argument runs to the end: "'a')"
      {"len('abc)", 0, kExprString},
      {"val('12abc')", 12},
      {"val(s$)", 7.5, 0, Mode::Number, {{"s$", std::nullopt, "7.5"}}},
      {"val('3' + '4')", 34},
      {"val('3'", 3, kExprString},
      {"len('ab') + pos('c','abc') * 2", 8},
      {"x = int(len('abc') / 2)", 1, 0, Mode::Number, {}, {{"x", 1.0}}},
      {"getvideoparam('v', 'loop')", 0},
  });
}

TEST_F(EvaluatorTest, WithoutFunctionsNamesAreVariables) {
  // Without an environment int is an unknown variable worth 0, and "(2)" is left over behind it.
  // The macro name stays in the text as it was typed.
  CExprEvaluator bare;
  EXPECT_EQ(bare.EvaluateNumber("int(2)"), 0);
  EXPECT_EQ(bare.GetErrorCode(), kExprTrailingText);
  bare.EvaluateNumber("s$ = CBK_Name + '<SrcDir>'");
  std::string s;
  ASSERT_TRUE(bare.GetStringVariable("s$", s));
  EXPECT_EQ(s, "<SrcDir>");
}

TEST_F(EvaluatorTest, WithoutOwnerTheSongListIsEmpty) {
  // The fixture's evaluator has no owner unless a test sets one, so the list item is empty and the
  // joining carries on with 'x'.
  ev.EvaluateNumber("s$ = <List>1 + 'x'");
  std::string s;
  ev.GetStringVariable("s$", s);
  EXPECT_EQ(s, "x");
}

TEST_F(EvaluatorTest, NestingIsBounded) {
  // Builds n opening pieces, the inner text and n closing pieces: nested(2, "(", "1", ")") is
  // ((1)).
  auto nested = [](int n, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  const int max = CExprEvaluator::kMaxNesting;
  // Parentheses, index brackets and function calls count against the same limit. One level too
  // many answers -1 with kExprString, and so do 100000 levels.
  Run({
      {nested(max, "(", "1", ")"), 1},
      {nested(max + 1, "(", "1", ")"), -1, kExprString},
      {nested(100000, "(", "1", ")"), -1, kExprString},
      {nested(max, "a[", "1", "]"), 0},
      {nested(max + 1, "a[", "1", "]"), -1, kExprString},
      {nested(max - 1, "int(", "7", ")"), 7},
      {nested(max + 1, "int(", "7", ")"), -1, kExprString},
  });

  std::string chain;
  // Each "=" opens a further level, so max + 1 assignments in a row go one too deep. Values are
  // stored from the right, after the whole chain was read, so nothing has been stored when the
  // limit is met.
  for (int i = 0; i < max + 1; ++i) chain += "x" + std::to_string(i) + "=";
  EXPECT_EQ(ev.EvaluateNumber(chain + "5"), -1);
  EXPECT_EQ(ev.GetErrorText(), std::string(" ") + std::string(CExprEvaluator::kTooDeepDetail));
  EXPECT_EQ(ev.Variables().Size(), 0u) << "nothing is assigned once the nesting is too deep";

  std::string shorter;
  for (int i = 0; i < max; ++i) shorter += "y" + std::to_string(i) + "=";
  EXPECT_EQ(ev.EvaluateNumber(shorter + "5"), 5);
  EXPECT_FALSE(ev.HasError());
  EXPECT_EQ(ev.Variables().Size(), static_cast<size_t>(max));

  // Joining with "+" adds no level, however long the text: one 'a' and 100000 more give 100001
  // characters.
  std::string concat = "s$ = 'a'";
  for (int i = 0; i < 100000; ++i) concat += "+'a'";
  EXPECT_EQ(ev.EvaluateNumber(concat), 1);
  EXPECT_FALSE(ev.HasError());
  std::string s;
  ev.GetStringVariable("s$", s);
  EXPECT_EQ(s.size(), 100001u);
}

TEST_F(EvaluatorTest, NulEndsTheExpression) {
  // The length 6 is needed to carry the NUL and the "+4" behind it into the string. Had they been
  // read, the sum would be 7.
  EXPECT_EQ(ev.EvaluateNumber(std::string("1+2\0+4", 6)), 3);
  EXPECT_FALSE(ev.HasError());
}

TEST(ExprEvaluatorVariables, SlotsAreWrittenSeparately) {
  CExprEvaluator ev;
  // A setter answers whether the variable existed already, not whether it succeeded: false for the
  // first write of v and true for the second, although that one fills the other slot.
  EXPECT_FALSE(ev.SetStringVariable("v", "text"));
  double n = -7;
  ASSERT_TRUE(ev.GetNumberVariable("v", n));
  EXPECT_EQ(n, kStringVariableNumber);
  EXPECT_TRUE(ev.SetNumberVariable("v", 3));
  std::string t;
  ASSERT_TRUE(ev.GetStringVariable("v", t));
  EXPECT_EQ(t, "text");

  EXPECT_FALSE(ev.SetNumberVariable("w", 2));
  ASSERT_TRUE(ev.GetStringVariable("w", t));
  EXPECT_EQ(t, "");

  n = -7;
  // A failed number read leaves the caller's value as it was, while a failed text read empties it.
  EXPECT_FALSE(ev.GetNumberVariable("missing", n));
  EXPECT_EQ(n, -7);
  t = "kept?";
  EXPECT_FALSE(ev.GetStringVariable("missing", t));
  EXPECT_EQ(t, "");
}

// An expression such as a[i]=8 settles the index before it stores; the setters do not, so their
// caller has to pass the finished name.
TEST(ExprEvaluatorVariables, SettersTakeNamesAsTheyAre) {
  CExprEvaluator ev;
  ev.SetNumberVariable("i", 1);
  ev.SetNumberVariable("a[i]", 5);  // no index resolution when writing
  EXPECT_NE(ev.Variables().Find("a[i]"), nullptr);
  EXPECT_EQ(ev.Variables().Find("a[1]"), nullptr);
  double n = 0;
  EXPECT_FALSE(ev.GetNumberVariable("a[i]", n)) << "reading resolves the index to a[1]";
}

TEST(ExprEvaluatorVariables, ResolveArrayElementName) {
  CExprEvaluator ev;
  ev.SetNumberVariable("i", 3);
  ev.SetNumberVariable("f", 2.9);
  ev.SetNumberVariable("big", 1e30);
  // The index is a number or the name of one variable, not an expression: "i+1" is looked up as a
  // name, is not found and counts 0, whereas a whole expression such as a[i-1+1] is worked out by
  // the evaluator. A "$" after the bracket moves in front of it, other text after it is dropped,
  // and brackets in the wrong order leave the name unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a[2]", "a[2]"},     {"a[i]", "a[3]"},     {"a$[i]", "a$[3]"},   {"a[i]$", "a$[3]"},
      {"a[x]", "a[0]"},     {"a[f]", "a[2]"},     {"a[-1.5]", "a[-1]"}, {"a[i+1]", "a[0]"},
      {"a[big]", "a[0]"},   {"plain", "plain"},   {"a]b[", "a]b["},     {"a[[1]]", "a[0]"},
      {"a[1]tail", "a[1]"}, {"x$y[1]", "x$y[1]"}, {"[1]", "[1]"},       {"$[i]", "$[3]"},
  };
  for (const auto& [name, resolved] : cases) EXPECT_EQ(ev.ResolveArrayElementName(name), resolved) << name;

  ev.SetNumberVariable("a[0]", 9);
  double n = 0;
  ASSERT_TRUE(ev.GetNumberVariable("a[i+1]", n));
  EXPECT_EQ(n, 9);
}

TEST(ExprEvaluatorText, TextToNumberKinds) {
  using K = CExprEvaluator::NumberKind;
  struct C {
    std::string text;
    double value;
    K kind;
  };
  // The kind tells apart three texts that share the value 0: an empty one, one without a number
  // and a real "0". Text after a leading number is ignored, and d works as an exponent sign like
  // e.
  for (const C& c : std::vector<C>{{"", 0, K::Empty},
                                   {"abc", 0, K::NotANumber},
                                   {"0", 0, K::Number},
                                   {"0abc", 0, K::Number},
                                   {"12abc", 12, K::Number},
                                   {"1d2", 100, K::Number},
                                   {"-2.5e1", -25, K::Number}}) {
    K kind{};
    EXPECT_EQ(CExprEvaluator::TextToNumber(c.text, &kind), c.value) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
  EXPECT_EQ(CExprEvaluator::FormatNumber(1.0 / 3), "0.333333333333");
  EXPECT_EQ(CExprEvaluator::FormatNumber(1e15), "1e+15");
  EXPECT_TRUE(CExprEvaluator::IsPlainWord("a_b \"c"));
  EXPECT_FALSE(CExprEvaluator::IsPlainWord("a1"));
  EXPECT_FALSE(CExprEvaluator::IsPlainWord(""));
  EXPECT_TRUE(CExprEvaluator::ContainsDigit("x9"));
  EXPECT_FALSE(CExprEvaluator::ContainsDigit("x"));
  int operators = 0;
  // Counting over the byte values pins the size of the operator set, so a character added to it or
  // taken out shows up here. NUL is left out.
  for (int c = 1; c < 256; ++c) operators += CExprEvaluator::IsOperatorChar(static_cast<char>(c));
  EXPECT_EQ(operators, 40);
}

TEST(ExprEvaluatorRandom, SeedingAndSharing) {
  FakeExprFunctions functions;
  Rand15 run;
  CExprEvaluator ev(ExprEnvironment{&functions, nullptr, &run});
  ev.SeedRandom(1234);
  Rand15 expected(1234);
  // Seeding through the evaluator throws away three draws, so rnd uses the fourth. The plain
  // generator has to skip them by hand to stay in step.
  for (int i = 0; i < 3; ++i) expected.Next();
  const int draw = expected.Next();
  // rnd(x) = truncate(rand() * (1/32767 in single precision) * x + 0.5)
  EXPECT_EQ(ev.EvaluateNumber("rnd(32767)"),
            TruncateToInt(draw * static_cast<double>(1.0f / 32767.0f) * 32767 + 0.5));
  EXPECT_EQ(run.Next(), expected.Next()) << "the evaluator draws from the generator it was handed";

  CExprEvaluator own;
  // A copy keeps the generator's state, so an equal next draw from both shows that the other
  // evaluator took nothing from the run's generator.
  Rand15 untouched = run;
  CExprEvaluator other(ExprEnvironment{&functions, nullptr, nullptr});
  other.EvaluateNumber("rnd(10)");
  EXPECT_EQ(run.Next(), untouched.Next()) << "an evaluator without the run's generator leaves it alone";
}

// Numeric and string functions are looked up apart, so "char" is unknown to the first and "len" to
// the second. A part of a name, like "mouse", finds nothing, and the way back from value to name
// gives small letters.
TEST(ExprFunctionNames, WholeNamesInAnyCase) {
  EXPECT_EQ(FindNumericFunction("MouseX"), ExprNumericFunction::MouseX);
  EXPECT_EQ(FindNumericFunction("SCROLLBARSIZE"), ExprNumericFunction::ScrollbarSize);
  EXPECT_EQ(FindNumericFunction("mouse"), std::nullopt);
  EXPECT_EQ(FindNumericFunction("char"), std::nullopt);
  EXPECT_EQ(FindStringFunction("CurrentObject"), ExprStringFunction::CurrentObject);
  EXPECT_EQ(FindStringFunction("len"), std::nullopt);
  EXPECT_EQ(NumericFunctionName(ExprNumericFunction::GetVideoParam), "getvideoparam");
  EXPECT_EQ(StringFunctionName(ExprStringFunction::StrFromFile), "strfromfile");
}

}  // namespace
}  // namespace kov
