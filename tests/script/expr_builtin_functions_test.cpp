/*
 * Runs the built-in functions of script expressions through a real evaluator, with fakes standing
 * for the window, the machine, the path macros and the dialogs. Most tests are tables: for each
 * row a new evaluator gets the row's variables, evaluates the expression and is compared with the
 * expected result and error code. Number rows read the value directly, while text rows assign the
 * expression to r$ and read that variable back. The last tests call the case tables and the
 * version and memory formatters without an evaluator.
 */
#include "script/expr_builtin_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/expr_evaluator.h"
#include "script/expr_owner.h"
#include "tests/support/fake_expr_queries.h"
#include "tests/support/fake_expr_services.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

// A variable to set before a case runs. isText picks the slot that Prepare writes; the other field
// is then ignored.
struct Var {
  std::string name;
  double number = 0;
  std::string text = {};
  bool isText = false;
};

Var Num(std::string name, double value) {
  return {std::move(name), value, {}, false};
}
Var Txt(std::string name, std::string text) {
  return {std::move(name), 0, std::move(text), true};
}

// A value and an error code are expected together, because a failing expression can still give a
// result: val('1' answers 1 and reports kExprString.
struct NumberCase {
  std::string expression;
  double value;
  int code = 0;
  std::vector<Var> before = {};
};

struct TextCase {
  std::string expression;  // a string expression
  std::string text;
  int code = 0;
  std::vector<Var> before = {};
};

class BuiltinFunctionsTest : public ::testing::Test {
 protected:
  // The objects differ in the one detail their cases need. Pic and Swap hold the same two picture
  // sizes, but Pic has parameter 0 and shows 64 x 48, while Swap has 1 and shows 32 x 16. Blank
  // also has 1, yet its first picture has no width, so its image functions answer 0. Hidden has no
  // picture and no opacity, and Vid alone has video values.
  BuiltinFunctionsTest() {
    owner.songs = {"one.mp3", "two.mp3"};
    queries.objects["Pic"] = FakeExprObject{
        {10, 20, 110, 70}, true, {100, 50}, ExprPictureValues{{64, 48}, {32, 16}, 0, {5, 7}}, 0.5, 17, {}};
    queries.objects["Swap"] = FakeExprObject{
        {0, 0, 1, 1}, true, {1, 1}, ExprPictureValues{{64, 48}, {32, 16}, 1, {0, 0}}, std::nullopt, 0, {}};
    queries.objects["Blank"] = FakeExprObject{
        {0, 0, 1, 1}, true, {1, 1}, ExprPictureValues{{0, 48}, {32, 16}, 1, {3, 3}}, 0.25, 0, {}};
    queries.objects["Hidden"] =
        FakeExprObject{{1, 2, 3, 4}, false, {9, 8}, std::nullopt, std::nullopt, 0, {}};
    queries.objects["Vid"] =
        FakeExprObject{{0, 0, 320, 240},
                       true,
                       {640, 480},
                       std::nullopt,
                       std::nullopt,
                       0,
                       ExprVideoValues{true, false, true, ExprVideoValues::TimeFormat::Frame}};
  }

  // Hands out pointers to the fixture's own fakes, so a test that changes queries, as by setting
  // the right button, sees the change in its next Run.
  ExprFunctionServices Services() {
    ExprFunctionServices s;
    s.queries = &queries;
    s.dialogs = &dialogs;
    s.system = &system;
    s.codePage = &codePage;
    return s;
  }

  // Reads withOwner for each case, so a test has to clear the flag before it calls Run.
  void Prepare(CExprEvaluator& ev, const std::vector<Var>& vars) {
    ev.SetOwner(withOwner ? &owner : nullptr);
    for (const Var& v : vars) {
      if (v.isText) {
        ev.SetStringVariable(v.name, v.text);
      } else {
        ev.SetNumberVariable(v.name, v.number);
      }
    }
  }

  void Run(const std::vector<NumberCase>& cases) {
    for (const NumberCase& c : cases) {
      // New functions and a new evaluator for each row keep variables and errors of one case out
      // of the next.
      ExprBuiltinFunctions functions(Services());
      CExprEvaluator ev(ExprEnvironment{&functions, &macros, nullptr});
      Prepare(ev, c.before);
      const double value = ev.EvaluateNumber(c.expression);
      // The trace is built after the evaluation because it quotes the error text which that
      // evaluation left.
      SCOPED_TRACE(c.expression + " -> " + ev.GetErrorText());
      EXPECT_DOUBLE_EQ(value, c.value);
      EXPECT_EQ(ev.GetErrorCode(), c.code);
    }
  }

  void Run(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
      ExprBuiltinFunctions functions(Services());
      CExprEvaluator ev(ExprEnvironment{&functions, &macros, nullptr});
      Prepare(ev, c.before);
      // EvaluateNumber gives a number, so a text result has to travel through a variable. The
      // error code checked below is that of the whole assignment.
      ev.EvaluateNumber("r$=" + c.expression);
      SCOPED_TRACE(c.expression + " -> " + ev.GetErrorText());
      std::string text;
      ev.GetStringVariable("r$", text);
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(ev.GetErrorCode(), c.code);
    }
  }

  FakeExprQueries queries;
  FakeSystemInfo system;
  FakePathMacros macros;
  FakeExprOwner owner;
  RecordingDialogService dialogs;
  // Decides which bytes low and upp treat as letters. The cases with bytes above 0x7F hold for
  // code page 1252.
  CodePage codePage{1252};
  bool withOwner = true;
};

// A function name without parentheses is an ordinary variable: mousex gives 0, or 5 once a
// variable of that name is set, while mousex() asks the fake and gets 12.
TEST_F(BuiltinFunctionsTest, DispatchAndArguments) {
  // pos counts from 1 and answers 0 when nothing is found. In pos('b', 'abc') the second argument
  // keeps its quotes, so the quote is character 1, a is 2 and b is 3.
  Run(std::vector<NumberCase>{
      {"mousex", 0},
      {"mousex", 5, 0, {Num("mousex", 5)}},
      {"mousex()", 12},
      {"MOUSEX()", 12},
      {"MouseY ( )", 34},
      {"mousex(1,2)", 12},  // what stands inside an empty list is ignored
      {"mousex(", 0, kExprString},
      {"len('a,b')", 3},
      {"len(abc)", 3},
      {"len(s$)", 5, 0, {Txt("s$", "hello")}},
      {"len(a$[i])", 2, 0, {Num("i", 2), Txt("a$[2]", "xy")}},
      {"len('abc)", 0, kExprString},  // the quote is not closed: read as empty
      {"len('abc'", 0, kExprString},  // no ")"
      {"pos('b','abc')", 2},
      {"pos('','abc')", 0},
      {"pos('b', 'abc')", 3},  // the blank keeps the second argument's quotes
      {"pos('z','abc')", 0},
      {"pos(a)", 0, kExprParameters},
      {"pos('a')", 0, kExprString},  // the one token runs to the end and keeps its ")"
      {"ord('A')", 65},
      {"ord('\xFF')", 255},
      {"ord('')", 0},
      {"len('abc') + 1", 4},
      {"2 * pos('c','abc')", 6},
  });
}

// The wording differs by function: for a missing parenthesis, val puts a colon and quotes into its
// message and len does not. The leading blank is part of each text.
TEST_F(BuiltinFunctionsTest, ErrorTextsOfArgumentLists) {
  ExprBuiltinFunctions functions(Services());
  CExprEvaluator ev(ExprEnvironment{&functions, &macros, nullptr});
  ev.SetOwner(&owner);
  ev.EvaluateNumber("pos(a)");
  EXPECT_EQ(ev.GetErrorText(), " Wrong number of parameters.");
  ev.EvaluateNumber("len('abc'");
  EXPECT_EQ(ev.GetErrorText(), " Expecting )");
  ev.EvaluateNumber("len('abc)");
  EXPECT_EQ(ev.GetErrorText(), " Expecting '");
  ev.EvaluateNumber("val('1'");
  EXPECT_EQ(ev.GetErrorText(), " Expecting: ')'");
}

TEST_F(BuiltinFunctionsTest, Numbers) {
  // int keeps the low 32 bits of the truncated value: 3000000000 - 4294967296 = -1294967296, while
  // 1e300 is too large even for 64 bits and gives 0. abs drops the fraction too, so -2.7 becomes
  // 2. val joins its strings before reading a number, so '3' + '4' is 34, and text without a
  // leading number gives 0 without an error.
  Run(std::vector<NumberCase>{
      {"int(-2.7)", -2},
      {"int(2.7)", 2},
      {"int(3000000000)", -1294967296},
      {"int(1e300)", 0},
      {"abs(-2.7)", 2},
      {"abs(5)", 5},
      {"rnd(0)", 0},
      {"val('12abc')", 12},
      {"val(s$)", 7.5, 0, {Txt("s$", "7.5")}},
      {"val('3' + '4')", 34},
      {"val('  1e2')", 100},
      {"val('x')", 0},
      {"val('1'", 1, kExprString},
  });
}

TEST_F(BuiltinFunctionsTest, RndStaysWithinItsRange) {
  ExprBuiltinFunctions functions(Services());
  CExprEvaluator ev(ExprEnvironment{&functions, &macros, nullptr});
  ev.SetOwner(&owner);
  // A fixed seed makes the 2000 draws the same in each run, so the check for both ends cannot fail
  // by chance.
  ev.SeedRandom(99);
  bool sawEnds[2] = {false, false};
  // The draw is scaled to 0..3 and rounded, so each end gets half the share of 1 or 2: 0 needs a
  // scaled value below 0.5 and 3 needs one of at least 2.5, about one draw in six each.
  for (int i = 0; i < 2000; ++i) {
    const double v = ev.EvaluateNumber("rnd(3)");
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    if (v == 0) sawEnds[0] = true;
    if (v == 3) sawEnds[1] = true;
  }
  EXPECT_TRUE(sawEnds[0] && sawEnds[1]);
}

TEST_F(BuiltinFunctionsTest, Lists) {
  // The separator closes an item, so the count is the number of separators: "a,b,c," has three
  // items and "a,b,c" has two. The unclosed c is not reachable as item 3 either.
  const Var withTrailing = Txt("l$", "a,b,c,");
  const Var without = Txt("l$", "a,b,c");
  // A separator may be given as a hexadecimal character code, of which the low byte counts: 0x12C
  // gives 0x2C, the comma, and 0x100 gives 0, which is the same as an empty separator.
  Run(std::vector<NumberCase>{
      {"getarraynum(l$,',')", 3, 0, {withTrailing}},
      {"getarraynum(l$,',')", 2, 0, {without}},
      {"getarraynum(l$,'0x2C')", 3, 0, {withTrailing}},
      {"getarraynum(l$,0x2c)", 3, 0, {withTrailing}},
      {"getarraynum(l$,'0x12C')", 3, 0, {withTrailing}},  // the low byte is the character
      {"getarraynum(l$[1],',')", 2, 0, {Txt("l$[1]", "x,y,")}},
      {"getarraynum(l,',')", 0, 0, {withTrailing}},        // the list must name a string variable
      {"getarraynum('a;b;$',';')", 2},                     // no such variable: the text itself
      {"getarraynum(l$,'::')", 2, 0, {Txt("l$", ":::")}},  // occurrences overlap
      // An empty separator counts nothing.
      {"getarraynum(l$,'')", 0, 0, {withTrailing}},
      {"getarraynum(l$,'0x0')", 0, 0, {withTrailing}},
      {"getarraynum(l$,'0x')", 0, 0, {withTrailing}},
      {"getarraynum(l$,'0x100')", 0, 0, {withTrailing}},
      {"getarraynum(l$)", 0, kExprParameters, {withTrailing}},
  });
  // A comma inside quotes separates arguments like any other, so with three arguments
  // a comma separator is written as its code.
  Run(std::vector<TextCase>{
      {"getarrayitem(l$,'0x2C',3)", "c", 0, {withTrailing}},
      {"getarrayitem(l$,0x2C,1)", "a", 0, {withTrailing}},
      {"getarrayitem(l$,'0x2C',3)", "", 0, {without}},
      {"getarrayitem(l$,'0x2C',4)", "", 0, {withTrailing}},
      {"getarrayitem(l$,'0x2C',0)", "", 0, {withTrailing}},
      {"getarrayitem(l$,'0x2C',-1)", "", 0, {withTrailing}},
      {"getarrayitem(l$,';',2)", "b", 0, {Txt("l$", "a;b;c;")}},
      {"getarrayitem(l$,',',3)", "", kExprString, {withTrailing}},
      {"getarrayitem(l$,0x2C,n)", "b", 0, {withTrailing, Num("n", 2)}},
      {"getarrayitem(l$,0x2C,2)", "", 0, {Txt("l$", ",a,b,")}},  // an empty first item stops the search
      {"getarrayitem(l$,'::',2)", ":b", 0, {Txt("l$", "a::b::")}},
      {"getarrayitem(l,0x2C,1)", "", 0, {withTrailing}},
      {"getarrayitem(l$,'',1)", "", 0, {withTrailing}},
      {"getarrayitem(l$,'0x0',1)", "", 0, {withTrailing}},
      {"getarrayitem(l$,'0x',2147483647)", "", 0, {withTrailing}},
  });
}

TEST_F(BuiltinFunctionsTest, Texts) {
  // Positions count from 1. strcopy('abcdef',0,3) covers places 0 to 2, of which two exist, so it
  // gives "ab"; a range that selects nothing returns the whole text. strins moves its position
  // into the text, but leaves an empty text empty. strset replaces one character with the whole
  // new text, puts it in front for positions below 1 and appends it past the end. chr takes the
  // low byte, so 321 - 256 = 65 is "A". The rows near the 32-bit limits would go wrong if position
  // and length were added without care for overflow.
  Run(std::vector<TextCase>{
      {"strcopy('abcdef',2,3)", "bcd"},
      {"strcopy('abc',5,2)", "abc"},
      {"strcopy('abcdef',0,3)", "ab"},
      {"strcopy('abcdef',4,100)", "def"},
      {"strcopy('abc',2,0)", "abc"},
      {"strcopy('abc',2147483647,2147483647)", "abc"},
      {"strcopy('abc',-2147483647,2147483647)", "abc"},
      {"strcopy('abc',-2147483648,-2147483648)", "abc"},
      {"strcopy(s$,i,2)", "el", 0, {Txt("s$", "hello"), Num("i", 2.9)}},
      {"strdel('abcdef',2,3)", "aef"},
      {"strdel('abcdef',5,100)", "abcd"},
      {"strdel('abc',2147483647,2)", "abc"},
      {"strdel('abc',-2147483647,2147483647)", "abc"},
      {"strins('abc','X',2)", "aXbc"},
      {"strins('abc','X',-5)", "Xabc"},
      {"strins('abc','X',2147483647)", "abcX"},
      {"strins('','X',1)", ""},
      {"strchange('a-b-c','-','+')", "a+b+c"},
      {"strchange('aaa','aa','b')", "ba"},
      {"strchange('abc','','x')", "abc"},
      {"strchange('abc','b','')", "ac"},
      {"strget('abc',0)", "a"},
      {"strget('abc',3)", "c"},
      {"strget('abc',4)", ""},
      {"strget('',1)", ""},
      {"strget('abc',-2147483648)", "a"},
      {"strset('abc',2,'X')", "aXc"},
      {"strset('abc',1,'XY')", "XYbc"},
      {"strset('abc',0,'X')", "Xabc"},
      {"strset('abc',2147483647,'X')", "abcX"},
      {"strset('abc',-2147483648,'X')", "Xabc"},
      {"strset('abc',2,'')", ""},
      {"strofchar('ab',3)", "ababab"},
      {"strofchar('ab',0)", ""},
      {"strofchar('',5)", ""},
      {"char(2.5)", "2.5"},
      {"char(3)", "3"},
      {"char(1e15)", "1e+15"},
      {"char(x)", "-4", 0, {Num("x", -4)}},
      {"chr(65)", "A"},
      {"chr(0)", ""},
      {"chr(321)", "A"},
      {"low('AbC')", "abc"},
      {"upp('AbC')", "ABC"},
      {"low('')", ""},
      {"upp('\xE0\xDF\xFF\x9A')", "\xC0\xDF\x9F\x8A"},
      {"low('\xC0\x9F\x8A\xD7')", "\xE0\xFF\x9A\xD7"},
      {"strcopy('abc',1)", "", kExprParameters},
  });
}

TEST_F(BuiltinFunctionsTest, LongResultsStopAtTheCap) {
  ExprBuiltinFunctions functions(Services());
  CExprEvaluator ev(ExprEnvironment{&functions, &macros, nullptr});
  ev.SetOwner(&owner);
  ev.EvaluateNumber("r$=strofchar('abc',2147483647)");
  std::string text;
  ev.GetStringVariable("r$", text);
  // Only whole copies are made. Dividing by 3 and multiplying again rounds the cap down to a
  // multiple of the three-character text.
  EXPECT_EQ(text.size(), ExprBuiltinFunctions::kMaxResultSize / 3 * 3);

  // Half the cap, with each character growing to three, would need one and a half times the cap,
  // so the replacing has to stop partway.
  ev.SetStringVariable("s$", std::string(ExprBuiltinFunctions::kMaxResultSize / 2, 'a'));
  ev.EvaluateNumber("r$=strchange(s$,'a','xyz')");
  ev.GetStringVariable("r$", text);
  EXPECT_LE(text.size(), ExprBuiltinFunctions::kMaxResultSize);
  // The replacements made come first; the rest stays as it was.
  EXPECT_EQ(text.substr(0, 6), "xyzxyz");
  EXPECT_EQ(text.back(), 'a');
  // A removal makes the text shorter, so the cap does not stop it and nothing of the text is left.
  ev.EvaluateNumber("r$=strchange(s$,'a','')");
  ev.GetStringVariable("r$", text);
  EXPECT_EQ(text, "");
}

// The fake macro SrcDir stands for C:\Show, and macros are replaced before the path is taken
// apart, so extractdrive sees C: in '<SrcDir>\x.jpg'.
TEST_F(BuiltinFunctionsTest, PathsAndMacros) {
  // The extension starts at the last dot of the file name: a.b.txt splits into a.b and .txt, while
  // the dot in dir.d/file belongs to the directory and starts none. Both kinds of slash end a
  // directory. List items count from 1, and an index outside the list gives an empty text;
  // 4294967298 is 2^32 + 2 and so reads item 2.
  Run(std::vector<TextCase>{
      {"extractdrive('C:\\Show\\a.txt')", "C:"},
      {"extractdir('C:\\Show\\a.txt')", "\\Show\\"},
      {"extractname('C:\\Show\\a.b.txt')", "a.b"},
      {"extractext('C:\\Show\\a.b.txt')", ".txt"},
      {"extractdir('<SrcDir>\\Media\\x.jpg')", "\\Show\\Media\\"},
      {"extractdrive('<SrcDir>\\x.jpg')", "C:"},
      {"extractname('dir.d/file')", "file"},
      {"extractext('dir.d/file')", ""},
      {"extractdir('file.txt')", ""},
      {"extractname('')", ""},
      {"< SrcDir >", "C:\\Show"},
      {"'<SrcDir>\\a'", "C:\\Show\\a"},
      {"<Unknown>", "<Unknown>"},
      {"<SrcDir", "", kExprString},
      {"<List>2 + 'x'", "two.mp3x"},
      {"<List>1", "one.mp3"},
      {"<List>i", "one.mp3", 0, {Num("i", 1)}},
      {"<List>0", ""},
      {"<List>3", ""},
      {"<List>2147483648", ""},
      {"<List>4294967298", "two.mp3"},  // truncation keeps the low 32 bits
  });
}

TEST_F(BuiltinFunctionsTest, StatusTexts) {
  // A CBK_ word reads a variable, sometimes under another name: CBK_MP3Name shows CBK_AudioName. A
  // number is shown without padding, so hour 9 and minute 5 give "9:5". The value 1e-99 is what a
  // variable holds when just its text was written, so CBK_Tiny shows its text, which is empty.
  Run(std::vector<TextCase>{
      {"CBK_MP3Name", "Song", 0, {Txt("CBK_AudioName", "Song")}},
      {"CBK_pagename", "Home", 0, {Txt("CBK_PageName", "Home")}},
      {"CBK_Number", "5", 0, {Num("CBK_Number", 5)}},
      {"CBK_Number", "2.5", 0, {Num("CBK_Number", 2.5)}},
      {"CBK_Number", "1e+15", 0, {Num("CBK_Number", 1e15)}},
      {"CBK_Empty", "", 0, {Txt("CBK_Empty", "")}},
      {"CBK_Tiny", "", 0, {Num("CBK_Tiny", 1e-99)}},
      {"CBK_VTotal", ""},  // reserved, never written: empty
      {"CBK_Hour + ':' + CBK_Minute", "9:5", 0, {Num("CBK_Hour", 9), Num("CBK_Minute", 5)}},
  });
}

TEST_F(BuiltinFunctionsTest, WindowScreenAndMachine) {
  // Besides these two settings, the expected values are the fakes' defaults, so changing a default
  // in the fakes changes this table.
  queries.right = true;
  queries.maximized = true;
  Run(std::vector<NumberCase>{
      {"mouselbutton()", 0},
      {"mouserbutton()", 1},
      {"mousembutton()", 0},
      {"pubwidth()", 800},
      {"pubheight()", 600},
      {"pubx()", 100},
      {"puby()", 50},
      {"clientwidth()", 784},
      {"clientheight()", 561},
      {"screenwidth()", 1920},
      {"screenheight()", 1080},
      {"workareawidth()", 1920},
      {"workareaheight()", 1040},
      {"ismaximized()", 1},
      {"isminimized()", 0},
      {"screencolors()", 24},
      {"usingwinnt()", 1},
      {"procfreq()", 2400},
  });
  Run(std::vector<TextCase>{
      {"winver()", "6.01.0000"},
      {"getmemory()", "15935/7967"},
      {"proctype()", "Test CPU"},
      {"currentobject()", "Button1"},
  });
  // With no current owner, currentobject() answers an empty text and reports no error.
  queries.currentOwner.reset();
  Run(std::vector<TextCase>{{"currentobject()", ""}});
}

TEST_F(BuiltinFunctionsTest, Objects) {
  // The object may be given as a bare word, a quoted text or a string variable that holds its
  // name. For an unknown object isvisible answers -1, to tell it from a hidden one, and the other
  // functions answer 0. Opacity is a share of 1 shown in percent, so 0.5 gives 50. The option of
  // getvideoparam is read without regard to case or outer blanks, and an unknown one gives 0.
  Run(std::vector<NumberCase>{
      {"isvisible(Pic)", 1},
      {"isvisible('Hidden')", 0},
      {"isvisible(Nothing)", -1},
      {"isvisible(n$)", 0, 0, {Txt("n$", "Hidden")}},
      {"objectx(Pic)", 10},
      {"objecty(Pic)", 20},
      {"objectx(Nothing)", 0},
      {"objectwidth(Pic)", 100},
      {"objectheight(Pic)", 50},
      {"objectwidth(Nothing)", 0},
      {"imagewidth(Pic)", 64},
      {"imageheight(Pic)", 48},
      {"imagewidth(Swap)", 32},  // the first parameter 1 shows the second picture
      {"imageheight(Swap)", 16},
      {"imagescrollx(Pic)", 5},
      {"imagescrolly(Pic)", 7},
      {"imagescrollx(Blank)", 0},  // no picture of positive size
      {"imagewidth(Blank)", 0},
      {"imagewidth(Hidden)", 0},
      {"getimageopacity(Pic)", 50},
      {"getimageopacity(Blank)", 25},
      {"getimageopacity(Hidden)", 0},
      {"scrollbarsize(Pic)", 17},
      {"scrollbarsize(Nothing)", 0},
      {"getvideoparam(Vid,fullscreen)", 1},
      {"getvideoparam(Vid,' LOOP ')", 0},
      {"getvideoparam(Vid,Mute)", 1},
      {"getvideoparam(Vid,frame)", 1},
      {"getvideoparam(Vid,time)", 0},
      {"getvideoparam(Vid,volume)", 0},
      {"getvideoparam(Pic,mute)", 0},
      {"getvideoparam(Vid)", 0, kExprParameters},
  });
}

TEST_F(BuiltinFunctionsTest, WithoutAnOwnerOnlyScreenColorsAnswers) {
  // The calls that need an owner answer 0 or an empty text and report no error. int and val go on
  // working, since they use nothing but their argument.
  withOwner = false;
  Run(std::vector<NumberCase>{
      {"mousex()", 0},
      {"len('abc')", 0},
      {"pos('b','abc')", 0},
      {"isvisible(Pic)", 0},
      {"usingwinnt()", 0},
      {"nol('/')", 0},
      {"screencolors()", 24},
      {"int(2.5)", 2},
      {"val('4')", 4},
  });
  Run(std::vector<TextCase>{
      {"strcopy('abc',1,1)", ""},
      {"winver()", ""},
      {"currentobject()", ""},
      {"<List>1", ""},
  });
}

TEST(BuiltinFunctionsNull, NullQueriesAnswerAsNoWindow) {
  // No services are given at all: the window questions get their "nothing there" answers, -1 or 0,
  // while winver falls back to the machine the test runs on.
  ExprBuiltinFunctions functions;
  FakeExprOwner owner;
  CExprEvaluator ev(ExprEnvironment{&functions, nullptr, nullptr});
  ev.SetOwner(&owner);
  EXPECT_EQ(ev.EvaluateNumber("isvisible(x)"), -1);
  EXPECT_EQ(ev.EvaluateNumber("procfreq()"), -1);
  EXPECT_EQ(ev.EvaluateNumber("getvideoparam(x,loop)"), 0);
  ev.EvaluateNumber("r$=proctype()");
  // The start value differs from the expected empty text, so the check also shows that the read
  // has written to it.
  std::string text = "?";
  ev.GetStringVariable("r$", text);
  EXPECT_EQ(text, "");
  // The machine's own answers.
  ev.EvaluateNumber("r$=winver()");
  ev.GetStringVariable("r$", text);
  // The real version is unknown here, so the shape is checked: at least as long as "6.01.0000",
  // with a dot before the last four digits.
  EXPECT_EQ(text.size() >= 9 && text[text.size() - 5] == '.', true) << text;
}

TEST(TextCaseTables, Windows1252) {
  const TextCaseTables tables{CodePage(1252)};
  std::string all;
  // Byte 0 is left out, so byte i stands at index i - 1 in the converted texts.
  for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
  const std::string upper = tables.ToUpper(all);
  const std::string lower = tables.ToLower(all);
  for (int i = 1; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    unsigned char up = c;
    unsigned char low = c;
    // Small and capital letters lie 0x20 apart, except that 0xF7 and 0xD7, the division and
    // multiplication signs, sit inside the letter ranges and have no partner.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) up = c - 0x20;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) low = c + 0x20;
    if (c == 0x9A || c == 0x9C || c == 0x9E) up = c - 0x10;  // š œ ž
    if (c == 0x8A || c == 0x8C || c == 0x8E) low = c + 0x10;
    if (c == 0xFF) up = 0x9F;  // ÿ and Ÿ
    if (c == 0x9F) low = 0xFF;
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<unsigned char>(upper[i - 1]), up);
    EXPECT_EQ(static_cast<unsigned char>(lower[i - 1]), low);
  }
}

TEST(TextCaseTables, OtherCodePages) {
  // The same bytes mean other letters here: 0xDF becomes 0xFF in code page 1251, while in 1252 it
  // is a letter without a partner and stays.
  const TextCaseTables cyrillic{CodePage(1251)};
  EXPECT_EQ(cyrillic.ToLower("\xC0\xDF"), "\xE0\xFF");  // А Я
  EXPECT_EQ(cyrillic.ToUpper("\xB8"), "\xA8");          // ё
  const TextCaseTables japanese{CodePage(932)};
  // Lead bytes stand for no character of their own and stay as they are.
  EXPECT_EQ(japanese.ToLower("AB\x82\xA0"), "ab\x82\xA0");
}

TEST(SystemInfo, VersionAndMemoryTexts) {
  struct Row {
    std::string release;
    std::string version;
  };
  // The minor number is padded to two digits and the build to four, and missing parts count as 0.
  // The build keeps its low 16 bits, so 65537 becomes 0001, and a number too large for an int
  // stops at 2147483647.
  for (const Row& r : std::vector<Row>{{"6.1.0-13-amd64", "6.01.0000"},
                                       {"5.15.123-foo", "5.15.0123"},
                                       {"6", "6.00.0000"},
                                       {"4.19.0+", "4.19.0000"},
                                       {"4.4.65537", "4.04.0001"},
                                       {"", "0.00.0000"},
                                       {"99999999999.1.2", "2147483647.01.0002"}}) {
    EXPECT_EQ(FormatWindowsVersion(r.release), r.version) << r.release;
  }
  // The sizes come in kB and are shown in MB, total before available: 2048 / 1024 = 2 and 1536 /
  // 1024 = 1.5, cut to 1. A missing line counts as 0, and the label has to match whole, so
  // MemTotalX is passed over.
  EXPECT_EQ(FormatMemoryStatus("MemTotal:  2048 kB\nMemAvailable: 1536 kB\n"), "2/1");
  EXPECT_EQ(FormatMemoryStatus("MemTotal:  4096 kB\n"), "4/0");
  EXPECT_EQ(FormatMemoryStatus("MemTotalX: 4096 kB\nMemTotal: 1024 kB"), "1/0");
  EXPECT_EQ(FormatMemoryStatus(""), "0/0");
  const PosixSystemInfoSource machine;
  EXPECT_FALSE(machine.KernelRelease().empty());
  // The size depends on the machine, so the test asks merely for a total of at least 1 MB.
  EXPECT_NE(FormatMemoryStatus(machine.MemoryInfo()).substr(0, 2), "0/");
}

}  // namespace
}  // namespace kov
