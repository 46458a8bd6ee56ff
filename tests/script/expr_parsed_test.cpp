#include "script/expr_parsed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "script/expr_evaluator.h"
#include "tests/support/fake_expr_services.h"

namespace kov {
namespace {

struct Pair {
  Pair() {
    for (CExprEvaluator* ev : {&scanned, &parsed}) {
      ev->SetNumberVariable("i", 2);
      ev->SetNumberVariable("big", 1e300);
      ev->SetNumberVariable("a[2]", 7);
      ev->SetStringVariable("s$", "abc");
    }
  }
  FakeExprFunctions functions;
  FakePathMacros macros;
  CExprEvaluator scanned{ExprEnvironment{&functions, &macros, nullptr}};
  CExprEvaluator parsed{ExprEnvironment{&functions, &macros, nullptr}};
};

void ExpectSameStores(const VariableStore& x, const VariableStore& y) {
  ASSERT_EQ(x.Size(), y.Size());
  for (size_t i = 0; i < x.Size(); ++i) {
    EXPECT_EQ(x.At(i).m_name, y.At(i).m_name);
    EXPECT_EQ(x.At(i).m_number, y.At(i).m_number) << x.At(i).m_name;
    EXPECT_EQ(x.At(i).m_text, y.At(i).m_text) << x.At(i).m_name;
  }
}

struct Case {
  bool condition;
  std::string text;
  bool covered;
};

// Each text is evaluated three times on both evaluators (the parsed one keeping its form),
// so self-referring assignments show any difference in order or repetition.
TEST(ParsedExpression, SameAsTheScanner) {
  const std::vector<Case> cases = {
      {false, "x = x + i * 2 - 1", true},
      {false, "j = i - int(i / 1000) * 1000", true},
      {false, "a[j] = x", true},
      {true, "j = 0", true},
      {false, "t$ = t$ + 'k'", true},
      {false, "1000000", true},
      {false, "y = 1 2", true},  // the scanner reads "12"
      {false, "m = i ^ 3 + 2 ^ 0.5 + 2 ^ -1", true},
      {false, "q = -3 + 2 * -1", true},
      {false, "p = 1e3 + 2d2 + 1e-2", true},
      {false, "p = .5", false},
      {true, "i = 2 & 3 | 4", true},
      {true, "(i <> 3) + (i >< 2) + (i << 5) + (i >> 5) + (i =< 2) + (i => 3) + (i == 2)", true},
      {false, "TRUE = 5", true},
      {false, "FALSE", true},
      {false, "n = a[i] + a[1+1] + a[ 2 ] + b[-1]", true},
      {false, "b[i*2] = a[i] / 0", true},
      {false, "k = int(-2.7) + INT(2.5)", true},
      {false, "z = big * 10 * 10", true},          // overflow: the scanner reports it
      {false, "big = big * 1e5 + big", true},      // overflow after the assignment read itself
      {false, "w = big * 1e2 + big * 1e2", true},  // a sum above the limit: reported after assigning
      {true, "big * big > 0", true},
      {false, "big = big + big ^ 1 ^ 2", false},  // the outer power acts on the assigned value
      {false, "r = rnd(10)", false},
      {false, "v = (1 + 2", false},
      {false, "u = 1 + 2)", false},
      {false, "e = f = 3", false},
      {false, "c = (d = 4)", false},
      {false, "t$ = s$ + 'it\\'s' + '<SrcDir>' + '\\\\'", true},
      {false, "t$ = s$ * 2", false},
      {false, "t$", false},
      {false, "x = s$", false},
      {true, "s$ = 'abc'", false},
      {false, "x = 5abc", false},
      {false, "", false},
      {false, "x = ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Pair p;
    ExprCache cache;
    for (int pass = 0; pass < 3; ++pass) {
      const double a = c.condition ? p.scanned.EvaluateCondition(c.text) : p.scanned.EvaluateNumber(c.text);
      const double b =
          c.condition ? p.parsed.EvaluateCondition(c.text, cache) : p.parsed.EvaluateNumber(c.text, cache);
      EXPECT_EQ(a, b);
      EXPECT_EQ(p.scanned.HasError(), p.parsed.HasError());
      EXPECT_EQ(p.scanned.GetErrorCode(), p.parsed.GetErrorCode());
      EXPECT_EQ(p.scanned.GetErrorText(), p.parsed.GetErrorText());
      EXPECT_EQ(p.scanned.GetErrorContext(), p.parsed.GetErrorContext());
    }
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Covers(), c.covered);
    ExpectSameStores(p.scanned.Variables(), p.parsed.Variables());
  }
}

TEST(ParsedExpression, FormFollowsTextModeAndStore) {
  Pair p;
  ExprCache cache;
  p.parsed.EvaluateNumber("x = i + 1", cache);
  const ParsedExpression* first = cache.get();
  EXPECT_EQ(p.parsed.EvaluateNumber("x = i + 1", cache), 3);
  EXPECT_EQ(cache.get(), first);  // kept
  EXPECT_EQ(p.parsed.EvaluateNumber("x = i + 2", cache), 4);
  EXPECT_NE(cache.get(), first);  // a changed text is parsed again
  EXPECT_EQ(p.parsed.EvaluateCondition("x = i + 2", cache), 1);

  // The same form on another evaluator, whose store holds other variables at the
  // positions the form last saw.
  CExprEvaluator other;
  other.SetNumberVariable("x", 100);
  other.SetNumberVariable("i", -5);
  EXPECT_EQ(other.EvaluateNumber("y = i * 2 + x", cache), 90);
  EXPECT_EQ(p.parsed.EvaluateNumber("y = i * 2 + x", cache), 8);
}

}  // namespace
}  // namespace kov
