/*
 * Checks how script text becomes records, from single lines over whole texts to the command table
 * that maps names to ids. A line is parsed into one CScriptCommand; CScript splits a text into
 * lines, turns failing ones into error remarks and then compares the numbers of If and End and of
 * For and Next. Problems are reported through a recording dialog service, so both the wording and
 * the absence of boxes can be verified. Conditions and assignments are evaluated on trial during
 * parsing, which is why the parser is given fake expression functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/script.h"
#include "script/script_command_table.h"
#include "tests/support/fake_expr_services.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

class ParserTest : public ::testing::Test {
 protected:
  // The context holds pointers to the fixture's members, so it is cheap to build for each call but
  // must not outlive the test.
  ScriptParseContext Context() {
    return ScriptParseContext{&dialogs, ExprEnvironment{&functions, &macros, nullptr}};
  }

  RecordingDialogService dialogs;
  FakeExprFunctions functions;
  FakePathMacros macros;
};

// The record fields are compared when result is 1. A failing row is judged by its return value and
// its box.
struct LineCase {
  std::string line;
  int result;
  int32_t id = 0;
  int32_t count = 0;
  std::string target = "";
  std::string argument = "";
  std::string bound = "";
  std::string message = "";  // the one box shown, if any
};

TEST_F(ParserTest, Lines) {
  // Format hints appended to the For and If messages, kept in one place because several rows end
  // with them.
  const std::string kFor = "\nFormat is (example): For i=1 To 5";
  const std::string kIf = "\nFormat is (example): If (i=1) Then";
  const std::vector<LineCase> cases = {
      {"FirstPage()", 1, 7},
      {"FirstPage(\"ignored\")", 1, 7},
      {"FirstPage", 0, 0, 0, "", "", "", "Unknown function \nFirstPage"},
      {"Hide (\"x\")", 0, 0, 0, "", "", "", "Unknown function hide \nHide (\"x\")"},
      {"hide(\"Obj\")", 1, 0, 1, "Obj"},
      {"HIDE(\"Obj\")", 1, 0, 1, "Obj"},
      {"  Show(\"Page 2::Obj\") trailing", 1, 1, 1, "Page 2::Obj"},
      {"Message(\"Title\",\"He said \"hi\"\")", 1, 30, 2, "Title", "He said \"hi\""},
      {"Message(\"a=b\",\"c\")", 1, 30, 2, "a=b", "c"},
      {"RunScriptCode(\"x\",\"If (a=1) Then\")", 1, 248, 2, "x", "If (a=1) Then"},
      {"Hide()", 0, 0, 1, "", "", "", "Missing ' \" ' before first argument: Command(\"Object\"...\nHide()"},
      {"Hide(\"Obj)", 0, 0, 1, "", "", "",
       "Missing ' \" ' after the first argument: Command(\"Object\"...\nHide(\"Obj)"},
      {"Message(\"T\")", 0, 30, 2, "T", "", "",
       "This command needs another argument\n Command(\"ObjName\",\"Argument\")\nMessage(\"T\")"},
      {"Message(\"T\",\")", 0, 30, 2, "T", "", "",
       "This command needs another argument\n Command(\"ObjName\",\"Argument\")\nMessage(\"T\",\")"},
      {"x = 5", 1, SCRIPT_ASSIGN, 0, "", "x = 5"},
      {"a[1]=5", 1, SCRIPT_ASSIGN, 0, "", "a[1]=5"},
      {"x$ = 'it\\'s'", 1, SCRIPT_ASSIGN, 0, "", "x$ = 'it\\'s'"},
      {"x = int(2.5)", 1, SCRIPT_ASSIGN, 0, "", "x = int(2.5)"},
      {"a(1)=5", 0, 0, 0, "", "", "", "Unknown function a\na(1)=5"},
      {"x = (1", 0, SCRIPT_ASSIGN, 0, "", "", "", "Unmatched braces '()'  Expected ')'\nx = (1 ?????"},
      {"If (x=1) Then", 1, SCRIPT_IF, 0, "", "x=1"},
      {"if(x=1)", 1, SCRIPT_IF, 0, "", "x=1"},
      {"IF (s$ = 'a)b') Then", 1, SCRIPT_IF, 0, "", "s$ = 'a)b'"},
      {"If (x=1) whatever", 1, SCRIPT_IF, 0, "", "x=1"},
      {"If x=1 Then", 0, SCRIPT_ASSIGN, 0, "", "", "", "Syntax Error - Operand missing \nIf x=1 T ?????"},
      {"If x Then", 0, SCRIPT_IF, 0, "", "", "", "If command - missing left bracket." + kIf},
      {"If (x=1 Then", 0, SCRIPT_IF, 0, "", "", "", "If command - missing right bracket." + kIf},
      {"If (x=) Then", 0, SCRIPT_IF, 0, "", "", "", "Incorrect command format" + kIf},
      {"If (x=)", 0, SCRIPT_IF, 0, "", "", "", "Syntax Error \nx= ?????"},
      {"If )x( Then", 0, SCRIPT_IF, 0, "", "", "", "Incorrect command format" + kIf},
      {"For i=1 To 5", 1, SCRIPT_FOR, 0, "", "i=1", "5"},
      {"For   i = 1   To  n+1 ", 1, SCRIPT_FOR, 0, "", "i = 1", "n+1"},
      {"For i=1 To infinity", 1, SCRIPT_FOR, 0, "", "i=1", "infinity"},
      {"for i=1 To 5", 0, SCRIPT_ASSIGN, 0, "", "", "", "Syntax Error - Operand missing \nfor i=1 T ?????"},
      {"For i=1 to 5", 0, SCRIPT_FOR, 0, "", "", "", "Expecting 'To'" + kFor},
      {"For i=1 To5", 0, SCRIPT_FOR, 0, "", "", "", "Incorrect command format" + kFor},
      {"For i=(1 To 5", 0, SCRIPT_FOR, 0, "", "", "", "Unmatched braces '()'  Expected ')'\ni=(1 ?????"},
      {"For i=1 To (5", 0, SCRIPT_FOR, 0, "", "", "", "Unmatched braces '()'  Expected ')'\n(5 ?????"},
      {"Next i", 1, SCRIPT_NEXT, 0, "", "i"},
      {"Next    i  ", 1, SCRIPT_NEXT, 0, "", "i"},
      {"Next", 0, 0, 0, "", "", "", "Unknown function \nNext"},
      {"end", 1, SCRIPT_END},
      {"END", 1, SCRIPT_END},
      {"Else", 1, SCRIPT_ELSE},
      {"** note", 1, SCRIPT_REMARK, 0, "", "** note"},
      {"/* a */", 1, SCRIPT_COMMENTBEGIN, 0, "", "/* a */"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    dialogs.Clear();
    // A new record for each row, so no field can be left over from the line before.
    CScriptCommand command;
    EXPECT_EQ(command.ParseLine(c.line, true, Context()), c.result);
    if (c.result) {
      EXPECT_EQ(command.m_commandId, c.id);
      EXPECT_EQ(command.m_argumentCount, c.count);
      EXPECT_EQ(command.m_target, c.target);
      EXPECT_EQ(command.m_argument, c.argument);
      EXPECT_EQ(command.m_bound, c.bound);
    }
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs.boxes.empty());
    } else {
      // Fatal, because the lines below index the first box. Exactly one box per failing line is
      // part of the rule: an error is not reported a second time by a later stage.
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text, c.message);
      EXPECT_EQ(dialogs.boxes[0].caption, kApplicationTitle);
      EXPECT_EQ(dialogs.boxes[0].style, kMbOk | kMbIconWarning);
    }
  }
}

// Builds a call from the table's own argument count: Name(), Name("t") or Name("t","a"). A command
// added to the table is thereby covered without a new row, and a name that the line parser would
// take for something else fails here.
TEST_F(ParserTest, EveryTableCommandParsesByName) {
  for (const ScriptCommandDef& def : ScriptCommandTable()) {
    std::string line = std::string(def.name) + "(";
    if (def.argumentCount >= 1) line += "\"t\"";
    if (def.argumentCount == 2) line += ",\"a\"";
    line += ")";
    CScriptCommand command;
    ASSERT_EQ(command.ParseLine(line, false, Context()), 1) << line;
    EXPECT_EQ(command.m_commandId, def.id) << line;
    EXPECT_EQ(command.m_argumentCount, def.argumentCount) << line;
    EXPECT_EQ(command.m_target, def.argumentCount ? "t" : "") << line;
    EXPECT_EQ(command.m_argument, def.argumentCount == 2 ? "a" : "") << line;
  }
}

TEST(ScriptCommandTable, IdsAndNamesAreTheStoredOnes) {
  const auto table = ScriptCommandTable();
  // The ids 0 to 98 make 99 entries and 201 to 259 another 59, together 158. Adding a command
  // means changing this number and the ranges below.
  ASSERT_EQ(table.size(), 158u);
  std::vector<int32_t> ids;
  for (const ScriptCommandDef& def : table) {
    ids.push_back(def.id);
    // Compares addresses, not contents, so an earlier entry with the same name would be found
    // instead and fail the check. The next line does the same for ids.
    EXPECT_EQ(FindScriptCommand(def.name), &def) << def.name << " is found first under its own name";
    EXPECT_EQ(FindScriptCommandById(def.id), &def);
    EXPECT_LE(def.name.size(), 31u);
  }
  // The table need not be in id order. After sorting, the comparison finds gaps, duplicates and
  // strays at once.
  std::sort(ids.begin(), ids.end());
  std::vector<int32_t> expected;
  for (int32_t i = 0; i <= 98; ++i) expected.push_back(i);
  for (int32_t i = 201; i <= 259; ++i) expected.push_back(i);
  EXPECT_EQ(ids, expected);

  struct Row {
    int32_t id;
    const char* name;
    int32_t count;
  };
  // Samples from both ranges, edges included, pin ids to names. The checks above would still pass
  // if two names had swapped their ids.
  for (const Row& r :
       {Row{0, "Hide", 1}, Row{5, "RunZEQ", 2}, Row{12, "Exit", 0}, Row{31, "Return", 0}, Row{86, "Pause", 1},
        Row{98, "FlashGetFrame", 2}, Row{201, "AudioVisualizationType", 2}, Row{239, "Break", 0},
        Row{248, "RunScriptCode", 2}, Row{259, "Maximize", 0}}) {
    const ScriptCommandDef* def = FindScriptCommandById(r.id);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->name, r.name);
    EXPECT_EQ(def->argumentCount, r.count);
  }
  // Assignments are records without a table entry, so their id must not be found among the
  // commands.
  EXPECT_EQ(FindScriptCommandById(SCRIPT_ASSIGN), nullptr);
  EXPECT_EQ(FindScriptCommand("runscriptcode")->id, 248);
}

struct Expected {
  int32_t id;
  std::string argument = "";
};

// The count is checked fatally so the loop cannot index past the records. A fatal failure leaves
// this helper alone, and the calling test goes on with its next check.
void ExpectRecords(const CScript& script, const std::vector<Expected>& expected) {
  ASSERT_EQ(script.GetCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.GetCommand(i).m_commandId, expected[i].id) << i;
    EXPECT_EQ(script.GetCommand(i).m_argument, expected[i].argument) << i;
  }
}

TEST_F(ParserTest, TextsAndBalance) {
  struct TextCase {
    std::string text;
    int result;
    std::vector<Expected> records;
    std::vector<std::string> messages = {};
  };
  const std::vector<TextCase> cases = {
      {"", 1, {}},
      {"  \n\t\r\n \r\n\v", 1, {}},
      {"Hide(\"a\")\r\nx=1\r\n", 1, {{0}, {SCRIPT_ASSIGN, "x=1"}}},
      {"If (1=1) Then\nx=2\nElse\nEnd",
       1,
       {{SCRIPT_IF, "1=1"}, {SCRIPT_ASSIGN, "x=2"}, {SCRIPT_ELSE}, {SCRIPT_END}}},
      {"If (1=1) Then\nIf (2=2) Then\nEnd",
       0,
       {{SCRIPT_IF, "1=1"}, {SCRIPT_IF, "2=2"}, {SCRIPT_END}},
       {"Expected 'End' \nYou have more 'If' than 'End' commands."}},
      {"End", 0, {{SCRIPT_END}}, {"Expected 'If' \nYou have more 'End' than 'If' commands."}},
      {"For i=1 To 3\nx=i",
       0,
       {{SCRIPT_FOR, "i=1"}, {SCRIPT_ASSIGN, "x=i"}},
       {"Expected 'Next' \nYou have more 'For' than 'Next' commands."}},
      {"Next i", 0, {{SCRIPT_NEXT, "i"}}, {"Expected 'For' \nYou have more 'Next' than 'For' commands."}},
      // The If message comes first and alone.
      {"If (1) Then\nNext i",
       0,
       {{SCRIPT_IF, "1"}, {SCRIPT_NEXT, "i"}},
       {"Expected 'End' \nYou have more 'If' than 'End' commands."}},
      // A failing If is reported by its own message only; its End raises no imbalance.
      {"If x Then\nHide(\"a\")\nEnd",
       0,
       {{SCRIPT_REMARK, "** Error If x Then"}, {0}, {SCRIPT_END}},
       {"If command - missing left bracket.\nFormat is (example): If (i=1) Then"}},
      {"For i=1 to 3\nNext i",
       0,
       {{SCRIPT_REMARK, "** Error For i=1 to 3"}, {SCRIPT_NEXT, "i"}},
       {"Expecting 'To'\nFormat is (example): For i=1 To 5"}},
      {"FirstPage\nHide(\"a\")",
       0,
       {{SCRIPT_REMARK, "** Error FirstPage"}, {0}},
       {"Unknown function \nFirstPage"}},
      {"/* start */\nHide(\"a\")\nIf (\nstill */\nShow(\"b\")",
       1,
       {{SCRIPT_COMMENTBEGIN, "/* start */"},
        {SCRIPT_COMMENT, "Hide(\"a\")"},
        {SCRIPT_COMMENT, "If ("},
        {SCRIPT_COMMENTEND, "still */"},
        {1}}},
      {"/*\na */ b */ c\n*/\nEnd",
       0,
       {{SCRIPT_COMMENTBEGIN, "/*"},
        {SCRIPT_COMMENT, "a */ b */ c"},
        {SCRIPT_COMMENTEND, "*/"},
        {SCRIPT_END}},
       {"Expected 'If' \nYou have more 'End' than 'If' commands."}},
      {"/* never closed\nEnd\nNext i",
       1,
       {{SCRIPT_COMMENTBEGIN, "/* never closed"}, {SCRIPT_COMMENT, "End"}, {SCRIPT_COMMENT, "Next i"}}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    dialogs.Clear();
    CScript script;
    EXPECT_EQ(script.ParseText(c.text, true, Context()), c.result);
    ExpectRecords(script, c.records);
    EXPECT_EQ(dialogs.Texts(), c.messages);

    // Without the report nothing is shown and the result is the same.
    dialogs.Clear();
    // Parses the same text with reporting off. The result must not depend on whether anyone is
    // told, since callers may parse silently and rely on the return value alone.
    CScript quiet;
    EXPECT_EQ(quiet.ParseText(c.text, false, Context()), c.result);
    EXPECT_EQ(quiet.GetCount(), c.records.size());
    EXPECT_TRUE(dialogs.boxes.empty());
  }
}

TEST_F(ParserTest, ParsingReplacesTheRecordsAndCountsIfBalance) {
  CScript script;
  script.ParseText("If (1) Then\nIf (2) Then\nEnd\nHide(\"a\")", false, Context());
  // The balance is the number of Ifs minus the number of Ends, here 2 - 1. It is stored by a
  // silent parse too, and the next parse starts again from 0 instead of adding to it.
  EXPECT_EQ(script.m_ifBalance, 1);
  const uint64_t generation = script.GetGeneration();
  EXPECT_EQ(script.ParseText("Show(\"b\")", false, Context()), 1);
  ExpectRecords(script, {{1}});
  EXPECT_EQ(script.GetCommand(0).m_target, "b");
  EXPECT_EQ(script.m_ifBalance, 0);
  // Parsing again gives the script a new generation, so a holder of the old number can tell that
  // the records were exchanged.
  EXPECT_NE(script.GetGeneration(), generation);
}

TEST_F(ParserTest, TestEvaluationsUseTheFunctionsButNoRunState) {
  CScript script;
  EXPECT_EQ(script.ParseText("x = int(2.5)\nIf (len('ab') = 2) Then\nEnd", false, Context()), 1);
  // Shows that the trial evaluation really calls the functions during parsing, before any run.
  EXPECT_FALSE(functions.numericCalls.empty());

  // An empty expression environment knows no functions, so a line accepted above fails here with a
  // box. The dialogs are still supplied, since the box is what gets checked.
  ScriptParseContext bare{&dialogs, {}};
  EXPECT_EQ(script.ParseText("x = int(2.5)", true, bare), 0)
      << "without functions int( is a variable and a '('";
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Syntax error \nx = int(2.5)");

  // The parse draws from no generator but its own: the run's sequence is untouched.
  Rand15 run(99);
  // Both generators start from the same seed. Had the two rnd calls drawn from run, its next
  // number would be a later one in the sequence than the reference's first.
  Rand15 reference(99);
  ScriptParseContext withRandom = Context();
  withRandom.expr.random = &run;
  script.ParseText("x = rnd(10)\ny = rnd(10)", false, withRandom);
  EXPECT_EQ(run.Next(), reference.Next());
}

// The source sets its fields to values other than the defaults, so a field missed by CopyFrom
// would show. Two are left out of the copy on purpose: the comment state and the error text keep
// the values of a new record.
TEST(ScriptModel, CopyAndAdd) {
  CScriptCommand a;
  a.m_commandId = 30;
  a.m_inComment = true;
  a.m_target = "t";
  a.m_argument = "a";
  a.m_bound = "b";
  a.m_extraText = "e";
  a.m_extraInt = 7;
  a.m_argumentCount = 2;
  a.m_extraReal = 1.5;
  a.m_errorText = "err";
  CScriptCommand b;
  b.CopyFrom(a);
  EXPECT_EQ(b.m_commandId, 30);
  EXPECT_FALSE(b.m_inComment);
  EXPECT_EQ(b.m_target, "t");
  EXPECT_EQ(b.m_argument, "a");
  EXPECT_EQ(b.m_bound, "b");
  EXPECT_EQ(b.m_extraText, "e");
  EXPECT_EQ(b.m_extraInt, 7);
  EXPECT_EQ(b.m_argumentCount, 2);
  EXPECT_EQ(b.m_extraReal, 1.5);
  EXPECT_EQ(b.m_errorText, "");

  CScript script;
  // A null record is ignored rather than stored, so code that walks the list can rely on each
  // entry being there.
  script.AddCommand(nullptr);
  EXPECT_TRUE(script.IsEmpty());
  auto owned = std::make_unique<CScriptCommand>();
  owned->CopyFrom(a);
  script.AddCommand(std::move(owned));
  script.AddCommand(std::make_unique<CScriptCommand>());
  CScript copy;
  // The target already holds one record. A count of 2 after the copy, not 3, shows that CopyFrom
  // replaces the contents instead of appending.
  copy.AddCommand(std::make_unique<CScriptCommand>());
  copy.CopyFrom(script);
  ASSERT_EQ(copy.GetCount(), 2u);
  EXPECT_EQ(copy.GetCommand(0).m_extraReal, 1.5);
  EXPECT_EQ(copy.GetCommand(1).m_commandId, 0);
  // Copying a script onto itself must keep its records; clearing the target before reading the
  // source would lose them.
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.GetCount(), 2u);
  copy.RemoveAll();
  EXPECT_TRUE(copy.IsEmpty());
}

}  // namespace
}  // namespace kov
