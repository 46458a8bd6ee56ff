/*
 * Runs short scripts through a CScriptExecutor on a fake host and checks what they log, which
 * message boxes appear, what the run returns and which flags stay behind. Scripts reach the
 * executor in two ways: as text that is parsed first, or as records built by hand where the parser
 * would not produce them. The fixture's host, log, named scripts and executor are shared by the
 * steps inside one test, so tests that loop over cases reset what the next case depends on.
 * Callbacks on the host's message pump stand in for events that arrive while a script waits, which
 * is how nested runs, stops and project switches are provoked. Flags such as stop-script outlive a
 * run and have to be cleared before another script can start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_command_table.h"
#include "tests/script/script_executor_fixture.h"

namespace kov {
namespace {

using Strings = std::vector<std::string>;

// --- control flow: a table of scripts and what they log ---

struct FlowCase {
  // Shown through SCOPED_TRACE, so a failing row can be told from its neighbours.
  std::string name;
  std::string script;  // "|" between lines
  // Entries the script must log, in order. Records skipped by a false If or a switched-off level
  // show up as gaps here.
  Strings log;
  // Texts of the expected message boxes. The default empty list means that a box of any kind fails
  // the case.
  Strings boxes = {};
  // Return value of the run. 1 also covers a run ended by Break, while Return gives 0.
  int result = 1;
};

// A level is opened by If and closed by End, and Else flips execution at the current level, even
// at level 0. That is why a stray Else turns the rest of a script off and a second one turns it on
// again. Errors in an assignment or a condition are shown in a box but do not end the run.
TEST_F(ExecutorTest, ControlFlow) {
  const std::string kLevels = "If .. Then reached 50 levels.";
  std::string ifs51, ends51, ifsFalse;
  // One "If (1) Then|" is 12 characters, so the substr(12 * 1) in the skipped-If row drops exactly
  // one copy. That row has its own "If (0) Then|" in front, so 1 + 50 gives 51 Ifs again, matching
  // the 51 Ends. Changing this text means changing the 12 as well.
  for (int i = 0; i < 51; ++i) ifs51 += "If (1) Then|";
  for (int i = 0; i < 51; ++i) ends51 += "|End";
  const std::vector<FlowCase> cases = {
      {"true If without End runs its body", "If (1) Then|Message(\"in\",\"\")", {"in"}},
      {"false If, Else branch runs",
       "If (0) Then|Message(\"a\",\"\")|Else|Message(\"b\",\"\")|End|Message(\"c\",\"\")",
       {"b", "c"}},
      {"true If skips its Else branch",
       "If (1) Then|Message(\"a\",\"\")|Else|Message(\"b\",\"\")|End|Message(\"c\",\"\")",
       {"a", "c"}},
      {"inner Else inside a false If stays off",
       "If (0) Then|If (1) Then|Message(\"a\",\"\")|Else|Message(\"b\",\"\")|End|Message(\"c\",\"\")|End|"
       "Message(\"d\",\"\")",
       {"d"}},
      {"End at level 0 does nothing", "End|Message(\"a\",\"\")", {"a"}},
      {"Else at level 0 switches execution off", "Message(\"a\",\"\")|Else|Message(\"b\",\"\")", {"a"}},
      {"a second Else at level 0 switches it on again",
       "Else|Message(\"a\",\"\")|Else|Message(\"b\",\"\")|Else|Message(\"c\",\"\")",
       {"b"}},
      {"51st executed If shows the message, its body runs",
       ifs51 + "Message(\"deep\",\"\")" + ends51 + "|Message(\"after\",\"\")",
       {"deep", "after"},
       {kLevels}},
      {"51st skipped If shows the message too",
       "If (0) Then|" + ifs51.substr(12 * 1) + "Message(\"deep\",\"\")" + ends51 + "|Message(\"after\",\"\")",
       {"after"},
       {kLevels}},
      {"stray Next reports", "Next k|Message(\"a\",\"\")", {"a"}, {"Script Error: Unused next\nnext k"}},
      {"assignment error shows text and context, the script goes on",
       "y = 1e200|x = y * y|Message(\"a\",\"\")",
       {"a"},
       {"Overflow  \nx = y * y ?????"}},
      {"If error shows, its value is used",
       "y = 1e200|If (y * y > 0) Then|Message(\"a\",\"\")|End",
       {"a"},
       {"Overflow  \ny * y > ?????"}},
      {"Break outside any For ends the run with 1", "Message(\"a\",\"\")|Break()|Message(\"b\",\"\")", {"a"}},
      {"Return ends the run with 0", "Message(\"a\",\"\")|Return()|Message(\"b\",\"\")", {"a"}, {}, 0},
      {"comments and remarks do nothing", "/* a|b */|** note|Message(\"a\",\"\")", {"a"}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and the boxes belong to the fixture and would otherwise carry entries from the
    // previous row into this one.
    log.clear();
    host.dialogs.Clear();
    EXPECT_EQ(Run(c.script), c.result);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(host.dialogs.Texts(), c.boxes);
    // The same executor runs the next row. A break flag left set or a depth above 0 would change
    // that row's result, so both are checked after each script, including the one that calls Break
    // outside a For.
    EXPECT_FALSE(executor.IsBreakSet());
    EXPECT_EQ(executor.Depth(), 0);
  }
}

// Records the parser refuses, as a stored script can hold them.
TEST_F(ExecutorTest, StoredIfRecords) {
  // Built record by record. Command 29 logs its argument here, so the log tells which of the three
  // numbered records were reached.
  CScript script;
  auto add = [&](int32_t id, std::string argument) {
    auto r = std::make_unique<CScriptCommand>();
    r->m_commandId = id;
    r->m_argument = std::move(argument);
    script.AddCommand(std::move(r));
  };
  add(SCRIPT_IF, "");  // opens no level: its End then closes nothing
  add(29, "1");
  add(SCRIPT_END, "");
  add(SCRIPT_IF, "2 +");  // 2 plus the missing operand's -1: true, error or not
  add(29, "2");
  add(SCRIPT_END, "");
  // Both levels are closed by now, so this Else stands at level 0 and switches execution off. The
  // record with "3" is therefore skipped, yet the run still reaches its end and returns 1.
  add(SCRIPT_ELSE, "");
  add(29, "3");
  EXPECT_EQ(executor.RunScript(script), 1);
  EXPECT_EQ(log, (Strings{"1", "2"}));
  EXPECT_EQ(host.dialogs.Texts(), Strings{"Syntax Error \n2 + ?????"});
}

// --- For loops ---

struct ForCase {
  std::string name;
  std::string script;
  Strings log;
  // Variable read after the run, and the value it must hold then. The loop variable stays at the
  // last value it had in the body: 1 To 3 leaves 3, not 4.
  std::string variable = "i";
  double after = 0;
};

// The direction follows from start and bound, so 3 To 1 counts down. The bound is evaluated again
// after a pass: with n lowered from 5 to 2 in the body, the loop ends after i=2. The count itself
// does not depend on the variable: a body that sets i=10 still logs 1, 2, 3, and i ends as 10. The
// rows at the 32-bit limits must stop at the bound without stepping past it.
TEST_F(ExecutorTest, CountedFor) {
  const std::vector<ForCase> cases = {
      {"1 to 3", "For i=1 To 3|DisplayValue(\"\",\"i\")|Next i", {"1", "2", "3"}, "i", 3},
      {"3 to 1", "For i=3 To 1|DisplayValue(\"\",\"i\")|Next i", {"3", "2", "1"}, "i", 1},
      {"2 to 2", "For i=2 To 2|DisplayValue(\"\",\"i\")|Next i", {"2"}, "i", 2},
      {"start 1.9 truncated", "For i=1.9 To 3|DisplayValue(\"\",\"i\")|Next i", {"1", "2", "3"}, "i", 3},
      {"bound lowered by the body",
       "n=5|For i=1 To n|DisplayValue(\"\",\"i\")|n=2|Next i",
       {"1", "2"},
       "i",
       2},
      {"loop variable assigned in the body",
       "For i=1 To 3|DisplayValue(\"\",\"i\")|i=10|Next i",
       {"1", "2", "3"},
       "i",
       10},
      {"Break ends after its pass",
       "For i=1 To 9|DisplayValue(\"\",\"i\")|If (i=2) Then|Break()|End|Next i",
       {"1", "2"},
       "i",
       2},
      {"nested For with another variable",
       "For i=1 To 2|For j=1 To 2|DisplayValue(\"\",\"i*10+j\")|Next j|Next i",
       {"11", "12", "21", "22"},
       "j",
       2},
      {"records after the Next run once",
       "For i=1 To 2|x=i|Next i|DisplayValue(\"\",\"i+100\")",
       {"102"},
       "i",
       2},
      {"bound 2147483647 ends",
       "For i=2147483646 To 2147483647|DisplayValue(\"\",\"i\")|Next i",
       {"2147483646", "2147483647"},
       "i",
       2147483647},
      {"bound -2147483648 ends",
       "For i=-2147483647 To -2147483648|DisplayValue(\"\",\"i\")|Next i",
       {"-2147483647", "-2147483648"},
       "i",
       -2147483648.0},
      {"mixed-case infinity is an expression",
       "For i=1 To InFinity|DisplayValue(\"\",\"i\")|Next i",
       {"1", "0"},
       "i",
       0},
  };
  for (const ForCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(Run(c.script), 1);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(Number(c.variable), c.after);
    // The streamed front() is evaluated only when the expectation fails, which means a box exists,
    // so the call never meets an empty list.
    EXPECT_TRUE(host.dialogs.boxes.empty()) << host.dialogs.Texts().front();
  }
}

TEST_F(ExecutorTest, EmptyStartOrBoundRunsTheBodyOnce) {
  CScript script;
  auto add = [&](int32_t id, std::string argument, std::string bound = "") {
    auto r = std::make_unique<CScriptCommand>();
    r->m_commandId = id;
    r->m_argument = std::move(argument);
    r->m_bound = std::move(bound);
    script.AddCommand(std::move(r));
  };
  // With an empty bound the For does nothing: the start is not assigned, so i does not exist
  // afterwards. The body record then runs once as an ordinary record, and the Next, having no loop
  // to belong to, is reported as unused.
  add(SCRIPT_FOR, "i=1", "");
  add(29, "7");
  add(SCRIPT_NEXT, "i");
  EXPECT_EQ(executor.RunScript(script), 1);
  EXPECT_EQ(log, Strings{"7"});
  EXPECT_EQ(host.dialogs.Texts(), Strings{"Script Error: Unused next\nnext i"});
  EXPECT_FALSE(Exists("i"));
}

// Three spellings of the word make a loop without a bound. Another mix of cases, such as InFinity
// in the counted loops, is read as an ordinary variable with the value 0 and counts down from 1 to
// 0.
TEST_F(ExecutorTest, EndlessFor) {
  for (const char* word : {"infinity", "INFINITY", "Infinity"}) {
    SCOPED_TRACE(word);
    host.invalidations.clear();
    host.wait.pumps = 0;
    Run(std::string("c=0|For i=1 To ") + word +
        "|c=c+1|If (c=5) Then|Break()|End|Next i|DisplayValue(\"\",\"c\")");
    EXPECT_EQ(Number("c"), 5);
    // The log is not cleared between the three words, so just its last entry is compared.
    EXPECT_EQ(log.back(), "5");
    // Each pass pumps messages once and asks for one repaint, and the pass that calls Break is no
    // exception: five passes give five of each. Without the pump an endless loop would leave the
    // host no chance to handle events.
    EXPECT_EQ(host.wait.pumps, 5);
    EXPECT_EQ(host.invalidations, std::vector<Invalidation>(5, Invalidation{{}, true, true}));
  }
}

TEST_F(ExecutorTest, EndlessForEndsOnStopOrPageChange) {
  // A stop raised while the body runs, and a page switch (wait-stop) raised during a pump.
  EXPECT_EQ(Run("For i=1 To infinity|c=c+1|If (c=3) Then|Exit()|End|Next i|Message(\"after\",\"\")"), 0);
  EXPECT_EQ(Number("c"), 3);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(executor.IsScriptRunning());

  // Exit() leaves the stop-script flag set, and a run started with that flag set returns 0 without
  // executing anything. The second loop needs it cleared first.
  executor.ClearStopScript();
  // The pump comes after the body, so d is already 4 when the fourth pump raises the wait-stop.
  // The loop ends there, before a fifth pass could make it 5.
  host.wait.onPump = [this] {
    if (Number("d") >= 4) executor.RaiseWaitStop();
  };
  EXPECT_EQ(Run("For i=1 To Infinity|d=d+1|Next i|Message(\"after\",\"\")"), 0);
  EXPECT_EQ(Number("d"), 4);
  EXPECT_TRUE(log.empty());

  // A close asked for during a pump ends the loop and stops every run.
  host.wait.onPump = nullptr;
  host.wait.closeRequested = true;
  EXPECT_EQ(Run("For i=1 To infinity|e=e+1|Next i"), 0);
  EXPECT_EQ(Number("e"), 1);
  EXPECT_TRUE(executor.IsStopScriptSet());
}

// A For whose Next names another variable asks whether to continue. Both answers skip the rest of
// the script and return 1; among the values checked here they differ in okCalls, which goes up by
// one for No.
TEST_F(ExecutorTest, ForWithoutNext) {
  struct Case {
    int answer;
    int okCalls;
  };
  for (const Case& c : {Case{kIdYes, 0}, Case{kIdNo, 1}}) {
    SCOPED_TRACE(c.answer);
    host.dialogs.Clear();
    host.okCalls = 0;
    // The answer has to be queued before the run, because the box is shown and answered inside
    // RunScript.
    host.dialogs.QueueAnswer(c.answer);
    // Parsing alone would report the imbalance; the executor meets the record as stored.
    main = std::make_unique<CScript>();
    // The report argument is false, so parsing shows no box of its own and the single box counted
    // below comes from the executor. "Next j" does not match k, so the loop has no end.
    main->ParseText("For k=1.9 To 3\nMessage(\"body\",\"\")\nNext j", false, {});
    EXPECT_EQ(executor.RunScript(*main), 1);
    ASSERT_EQ(host.dialogs.boxes.size(), 1u);
    EXPECT_EQ(host.dialogs.boxes[0].text,
              "Script Error: Cannot find 'next' for identifier 'k'\nDo you want to continue?");
    EXPECT_EQ(host.dialogs.boxes[0].style, kMbYesNo | kMbIconWarning);
    EXPECT_EQ(host.okCalls, c.okCalls);
    EXPECT_TRUE(log.empty());     // neither the loop nor the records after it ran
    EXPECT_EQ(Number("k"), 1.9);  // the start was assigned before the Next was looked for
    // A stop-script flag still set at this point would make the next RunScript return 0 at once,
    // so it is cleared before the second answer is tried.
    executor.ClearStopScript();
  }
}

// A Break in a called script ends that script and then the For loop of its caller. In pass 2
// "leave" is logged, "rest" is not, and the script goes on behind the Next with "after".
TEST_F(ExecutorTest, BreakAcrossRunScript) {
  Add("leave", "Message(\"leave\",\"\")|Break()|Message(\"not reached\",\"\")");
  EXPECT_EQ(Run("For i=1 To 5|DisplayValue(\"\",\"i\")|If (i=2) Then|RunScript(\"leave\")|End|"
                "Message(\"rest\",\"\")|Next i|Message(\"after\",\"\")"),
            1);
  EXPECT_EQ(log, (Strings{"1", "rest", "2", "leave", "after"}));
  // The called script itself returns 1 although Break ended it; the flag, not the return value,
  // carries the break to the caller.
  EXPECT_EQ(runResults, std::vector<int>{1});
  EXPECT_FALSE(executor.IsBreakSet());
}

// With no For in either script, nothing absorbs the flag on the way up, so the caller stops too.
// The flag has to be gone when the outermost run returns, or the next script would end before its
// first message.
TEST_F(ExecutorTest, BreakWithoutForEndsEveryRunAndIsCleared) {
  Add("leave", "Break()");
  EXPECT_EQ(Run("RunScript(\"leave\")|Message(\"not reached\",\"\")"), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(executor.IsBreakSet());
  EXPECT_EQ(Run("Message(\"next script\",\"\")"), 1);
  EXPECT_EQ(log, Strings{"next script"});
}

// Return inside a loop body ends the whole script rather than one pass: "1" is logged once and
// "after" never. The loop passes the 0 on to the caller.
TEST_F(ExecutorTest, ReturnInBodyEndsLoopAndScript) {
  EXPECT_EQ(Run("MoveObject(\"o\",\"1,1,5,5\")|For i=1 To 3|DisplayValue(\"\",\"i\")|Return()|Next i|"
                "Message(\"after\",\"\")"),
            0);
  EXPECT_EQ(log, Strings{"1"});
  EXPECT_TRUE(host.invalidations.empty());  // the body's rectangle was empty, the outer one is dropped
  EXPECT_FALSE(executor.IsScriptRunning());
}

// --- nesting ---

TEST_F(ExecutorTest, FortyNineRunsAllowedTheFiftiethRefused) {
  Add("r", "d=d+1|RunScript(\"r\")");
  EXPECT_EQ(Run("d=0|RunScript(\"r\")"), 1);
  EXPECT_EQ(Number("d"), 48);  // the outermost run and 48 nested ones
  // The refused call shows one box and is otherwise skipped. The 49 runs above it finish normally,
  // which is why the outermost one still returns 1.
  EXPECT_EQ(host.dialogs.Texts(), Strings{"Recursion in Script reached 50 levels."});
  EXPECT_EQ(executor.Depth(), 0);
}

TEST_F(ExecutorTest, FortyNineRunsWaitingInPumps) {
  // Each pump handles an event whose handler starts the next run, which waits in turn.
  Add("w", "d=d+1|Pause(\"1\")");
  // The first run is started directly, without a script around it, so d counts all 49 runs here
  // instead of 48. The fiftieth is refused whether it comes from a command or from an event.
  int deepest = 0;
  host.wait.onPump = [&] {
    deepest = std::max(deepest, executor.Depth());
    executor.RunScript(*scripts.at("w"));
  };
  EXPECT_EQ(executor.RunScript(*scripts.at("w")), 1);
  EXPECT_EQ(Number("d"), 49);
  EXPECT_EQ(deepest, 49);
  EXPECT_EQ(host.dialogs.Texts(), Strings{"Recursion in Script reached 50 levels."});
}

// While a refusal box is open, a further refusal must stay silent. Otherwise each box could open
// the next one through its own event loop.
TEST_F(ExecutorTest, RefusalBoxesDoNotNest) {
  // A box's own event loop may run a timer whose script is refused again.
  Add("r", "RunScript(\"r\")");
  class NestingDialogs : public IDialogService {
   public:
    int MessageBox(std::string_view text, std::string_view, unsigned) override {
      texts.emplace_back(text);
      // The limit of 10 lets the test fail with a list of texts if boxes do nest, instead of
      // recursing without end.
      if (texts.size() < 10) again();
      return kIdOk;
    }
    std::function<void()> again;
    Strings texts;
  };
  // The test needs a dialog service that calls back into the executor, so it builds its own host
  // and executor instead of using the fixture's. The dialogs object is declared first and so
  // outlives both.
  NestingDialogs nesting;
  struct Host : FakeScriptHost {
    IDialogService* boxes = nullptr;
    IDialogService& Dialogs() override { return *boxes; }
  };
  Host h;
  h.boxes = &nesting;
  CScriptExecutor ex(h);
  h.executor = &ex;
  // The new executor has its own command table without the fixture's handlers. The script "r"
  // calls RunScript, so that command has to be installed here for the recursion to happen at all.
  ex.Commands().Set(35, [&](ScriptCommandContext& ctx) {
    ctx.executor.RunScript(*scripts.at("r"));
    return ScriptCommandOutcome::kContinue;
  });
  // Must be assigned before the run: calling an empty std::function throws.
  nesting.again = [&] { ex.RunScript(*scripts.at("r")); };
  ex.RunScript(*scripts.at("r"));
  EXPECT_EQ(nesting.texts, Strings{"Recursion in Script reached 50 levels."});
}

// --- the exit table ---

struct ExitCase {
  std::string name;
  std::string script;
  int result;
  bool running;  // the flag after the run; it was set before
  // Repaint requests made by the run itself; those of the priming run are cleared beforehand.
  std::vector<Invalidation> invalidated;
  // Runs after the priming script and before the tested one, and may change the host or the
  // executor.
  std::function<void(ExecutorTest&)> setup = nullptr;
};

// Covers how each way of leaving a run treats three things: the return value, the running flag and
// the rectangle collected from touched objects. Reaching the end, or having the script replaced,
// repaints the enlarged rectangle and Return the plain one; the other exits drop it.
TEST_F(ExecutorTest, Exits) {
  const std::string touch = "MoveObject(\"o\",\"10,20,30,40\")|";
  // The four numbers given to MoveObject are left, top, width and height, so 10,20,30,40 covers
  // 10,20 to 40,60. The enlarged form adds one unit on each side: 9,19 to 41,61.
  const Invalidation enlarged{{9, 19, 41, 61}, false, true};
  const Invalidation asIs{{10, 20, 40, 60}, false, true};
  const std::vector<ExitCase> cases = {
      {"no window", touch, 0, true, {}, [](ExecutorTest& t) { t.host.hasWindow = false; }},
      {"no current page", touch, 0, true, {}, [](ExecutorTest& t) { t.host.hasCurrentPage = false; }},
      {"stop-script set before", touch, 0, true, {}, [](ExecutorTest& t) { t.executor.SetStopScript(); }},
      {"empty list", "", 0, true, {}},
      {"end of the list", touch + "Message(\"x\",\"\")", 1, false, {enlarged}},
      {"end of the list, nothing touched", "Message(\"x\",\"\")", 1, false, {}},
      {"script replaced by a command",
       touch + "SetObjectParam(\"main\",\"Message(\"new\",\"\")\")|Exit()",
       1,
       false,
       {enlarged}},
      {"stop-script at the loop head", touch + "Exit()|Message(\"x\",\"\")", 0, false, {}},
      {"current script cleared", touch + "StopTTS()|Message(\"x\",\"\")", 0, false, {}},
      {"break flag at the loop head", touch + "Break()|Message(\"x\",\"\")", 1, true, {}},
      {"Return", touch + "Return()", 0, false, {asIs}},
      {"Return with nothing touched", "Return()", 0, false, {}},
      {"For exit E", touch + "For i=1 To 2|Return()|Next i", 0, false, {}},
      // The body's own run gives 0 for its empty list, which ends the loop as exit E.
      {"For with an empty body", touch + "For i=1 To 2|Next i|Message(\"x\",\"\")", 0, false, {}},
      {"waiting command interrupted",
       touch + "Pause(\"5\")",
       0,
       false,
       {},
       [](ExecutorTest& t) { t.host.wait.onPump = [p = &t] { p->executor.RaiseWaitStop(); }; }},
      {"timed wait interrupted",
       touch + "PageTimer(\"x\",\"5\")",
       0,
       false,
       {},
       [](ExecutorTest& t) { t.host.wait.onPump = [p = &t] { p->executor.RaiseWaitStop(); }; }},
      {"RunZEQ with an empty first argument", touch + "RunZEQ(\"x\",\"\")", 0, true, {}},
      {"RunZEQ handing over", touch + "RunZEQ(\"x\",\"other.kov\")", 0, false, {}},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A Break leaves the running flag set: the only way to see "unchanged".
    CScript primer;
    // The record after Break() gives the run another loop head, which is where the break flag is
    // noticed.
    primer.ParseText("Break()\nx=1", false, {});
    executor.RunScript(primer);
    // A fatal check, because the rows that expect the flag unchanged prove nothing unless it was
    // set before.
    ASSERT_TRUE(executor.IsScriptRunning());
    host.invalidations.clear();
    // Has to come after the priming run: a missing window or a set stop flag would keep that
    // script from running and setting the flag.
    if (c.setup) c.setup(*this);
    // The name matters for the row that replaces the running script, since its SetObjectParam
    // addresses "main".
    CScript& script = Add("main", c.script);
    EXPECT_EQ(executor.RunScript(script), c.result);
    EXPECT_EQ(executor.IsScriptRunning(), c.running);
    EXPECT_EQ(host.invalidations, c.invalidated);
    // Undoes what a setup may have changed. Without this the priming script of the next row would
    // be refused or interrupted.
    host.hasWindow = host.hasCurrentPage = true;
    host.wait.onPump = nullptr;
    executor.ClearStopScript();
  }
}

// --- targets ---

TEST_F(ExecutorTest, TargetsArePreparedForTableCommandsOnly) {
  // Each entry is the expanded target plus a word for each pointer that was filled in, so one
  // string shows both the text and the lookups.
  std::vector<std::string> seen;
  for (int32_t id : {0, 74, 75}) {
    executor.Commands().Set(id, [&seen](ScriptCommandContext& ctx) {
      seen.push_back(ctx.expandedTarget + (ctx.targetPage ? " page" : "") +
                     (ctx.targetObject ? " object" : ""));
      return ScriptCommandOutcome::kContinue;
    });
  }
  // The argument t$ is replaced by its value, also with blanks around it, giving "Logo". A page is
  // looked up when a name stands before the "::", so "::Obj" finds an object without one. The two
  // assignments cause no lookup. Matrix targets are passed on with their index unevaluated.
  Run("t$ = 'Logo'|x = 1|Hide(\"t$\")|Hide(\" t$ \")|Hide(\"Page2::Obj\")|Hide(\"::Obj\")|Hide(\"none\")|"
      "MatrixSet(\"Grid[1,2]\",\"5\")|MatrixGet(\"Grid[1,2]\",\"v\")");
  EXPECT_EQ(seen, (Strings{"Logo object", "Logo object", "Page2::Obj page object", "::Obj object", "none",
                           "Grid[1,2] object", "Grid[1,2] object"}));
  EXPECT_EQ(host.pageLookups, Strings{"Page2::Obj"});
  EXPECT_EQ(host.objectLookups, (Strings{"Logo", "Logo", "Page2::Obj", "::Obj", "none",
                                         "Grid[1,2] (unevaluated)", "Grid[1,2] (unevaluated)"}));
}

TEST_F(ExecutorTest, DefaultSlot) {
  std::vector<int32_t> ids;
  Run("/* c|d|e */|** r|Hide(\"a\")|Message(\"m\",\"\")");
  EXPECT_EQ(log, Strings{"m"});  // empty default slot: nothing happens
  // The default handler receives comment and remark records and table commands without a handler
  // of their own. Assignment, If and End never get there, and Message is taken by its own handler.
  executor.Commands().SetDefault([&ids](ScriptCommandContext& ctx) {
    ids.push_back(ctx.record.m_commandId);
    return ScriptCommandOutcome::kContinue;
  });
  Run("/* c|d|e */|** r|Hide(\"a\")|ViewImage(\"a\",\"b\")|x=1|If (1) Then|End|Message(\"m\",\"\")");
  EXPECT_EQ(ids, (std::vector<int32_t>{SCRIPT_COMMENTBEGIN, SCRIPT_COMMENT, SCRIPT_COMMENTEND, SCRIPT_REMARK,
                                       0, 70}));

  ScriptDispatchTable& table = executor.Commands();
  const ScriptCommandHandler nothing = [](ScriptCommandContext&) { return ScriptCommandOutcome::kContinue; };
  // Ids outside 0 to 98 and 201 to 259 are refused, which includes the gap between the two ranges
  // as well as -1 and 260. The next loop checks the four edges that are accepted.
  for (int32_t id : {-1, 99, 100, 102, 104, 105, 106, 107, 200, 260})
    EXPECT_FALSE(table.Set(id, nothing)) << id;
  for (int32_t id : {0, 98, 201, 259}) EXPECT_TRUE(table.Set(id, nothing)) << id;
}

// --- records, scripts and names that go away while a run needs them ---

TEST_F(ExecutorTest, ReplacingTheRunningScriptMidCommand) {
  // The replacement changes the records inside the same CScript, so this reference stays usable.
  // The run must notice that its records were exchanged and stop with 1 after the current command:
  // neither "old" nor the new text is executed in that run.
  CScript& self = Add("self", "SetObjectParam(\"self\",\"Message(\"new\",\"\")\")|Message(\"old\",\"\")");
  const uint64_t generation = self.GetGeneration();
  EXPECT_EQ(executor.RunScript(self), 1);
  EXPECT_EQ(log, Strings{"replaced by Message(\"new\",\"\")"});
  EXPECT_NE(self.GetGeneration(), generation);
  // The new records run next time.
  log.clear();
  EXPECT_EQ(executor.RunScript(self), 1);
  EXPECT_EQ(log, Strings{"new"});
}

TEST_F(ExecutorTest, DeletionOfTheRunningObjectWaitsForDepthZero) {
  // Both scripts are deleted by name while both are still running, the caller included. Each must
  // still finish its remaining records, and the objects are gone once the outermost run has
  // returned.
  Add("inner", "DeleteObject(\"outer\")|DeleteObject(\"inner\")|Message(\"inner still runs\",\"\")");
  Add("outer", "RunScript(\"inner\")|Message(\"outer still runs\",\"\")");
  EXPECT_EQ(executor.RunScript(*scripts.at("outer")), 1);
  EXPECT_EQ(log, (Strings{"inner still runs", "outer still runs"}));
  EXPECT_TRUE(scripts.empty());
}

TEST_F(ExecutorTest, CurrentObjectAfterATemporaryScriptIsDeleted) {
  // The semicolon separates lines in script code held in a variable, so this makes two records, an
  // assignment and a message.
  Run("code$ = 'x = 1;Message(\"in code\",\"\")'|RunScriptCode(\"code$\",\"Code\")");
  EXPECT_EQ(log, Strings{"in code"});
  // The temporary script is gone; its owner name was copied.
  EXPECT_TRUE(executor.HasCurrentScript());
  EXPECT_EQ(executor.CurrentScriptOwnerName(), "Code");
  // The script that ran last counts as the current one, even after returning to its caller, so
  // main is not current although it was the outermost run.
  EXPECT_FALSE(executor.IsCurrentScript(main.get()));

  // A For body's temporary script has no owner name.
  Run("For i=1 To 1|x=2|Next i");
  EXPECT_EQ(executor.CurrentScriptOwnerName(), "");
  executor.StopScripts();
  EXPECT_FALSE(executor.HasCurrentScript());
}

TEST_F(ExecutorTest, ProjectSwitchWhileANestedRunWaits) {
  // A key handler runs during the outer wait and hands over to another project; the
  // switch (which frees every script) happens only once the outermost run has returned.
  Add("key", "RunZEQ(\"x\",\"other.kov\")|Message(\"not reached\",\"\")");
  Add("waiting", "Pause(\"1\")|Message(\"not reached\",\"\")");
  Strings order;
  host.wait.onPump = [&] {
    // Limited to the first pump, so that later pumps do not start the key script again.
    if (host.wait.pumps == 1) executor.RunScript(*scripts.at("key"));
  };
  // Clearing the scripts any earlier would free "waiting" while its run is still on the stack.
  // Here it is already freed when RunScript returns to the test, so the run must not touch it
  // after this callback.
  host.onOutermostRunEnded = [&] {
    if (!pendingSwitch.empty() && !executor.IsScriptRunning()) {
      order.push_back("switch at depth " + std::to_string(executor.Depth()));
      scripts.clear();
      pendingSwitch.clear();
    }
  };
  EXPECT_EQ(executor.RunScript(*scripts.at("waiting")), 0);
  order.push_back("outer returned");
  EXPECT_EQ(order, (Strings{"switch at depth 0", "outer returned"}));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(scripts.empty());
}

#ifndef NDEBUG
// Compiled without NDEBUG only. The handler destroys the script that is executing it, and the
// process is expected to stop with a message naming the owner and the number of runs.
TEST(ExecutorDeathTest, DestroyingAScriptWhileItRunsStops) {
  // In this style the child process starts the test program anew and runs up to the statement,
  // rather than continuing from a fork, which suits a process with threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        FakeScriptHost host;
        CScriptExecutor executor(host);
        host.executor = &executor;
        auto script = std::make_unique<CScript>();
        script->ParseText("Hide(\"a\")", false, {});
        script->m_ownerName = "Doomed";
        executor.Commands().Set(0, [&script](ScriptCommandContext&) {
          script.reset();
          return ScriptCommandOutcome::kContinue;
        });
        executor.RunScript(*script);
      },
      "script of \"Doomed\" was destroyed while 1 run");
}
#endif

// --- pumping ---

TEST_F(ExecutorTest, PumpMessagesRules) {
  executor.RaiseWaitStop();
  EXPECT_TRUE(host.PumpMessages());  // the flag raised before the pump is cleared
  EXPECT_FALSE(executor.IsWaitStopSet());

  host.wait.onPump = [this] { executor.RaiseWaitStop(); };
  // A wait-stop raised during the pump makes it return false, unlike one raised before it. It
  // leaves stop-script alone, while a close request below sets that flag too.
  EXPECT_FALSE(host.PumpMessages());
  EXPECT_FALSE(host.PumpMessagesUntil(IScriptHost::Clock::now()));
  EXPECT_TRUE(host.wait.stopSeen);  // the timed wait watches the flag
  EXPECT_FALSE(executor.IsStopScriptSet());

  host.wait.onPump = nullptr;
  host.wait.closeRequested = true;
  EXPECT_FALSE(host.PumpMessagesUntil(IScriptHost::Clock::now()));
  EXPECT_TRUE(executor.IsStopScriptSet());
}

TEST(NullWaitService, SleepsUntilTheDeadlineUnlessStopped) {
  NullWaitService wait;
  EXPECT_TRUE(wait.PumpOnce());
  const auto start = IWaitService::Clock::now();
  bool stop = false;
  EXPECT_TRUE(wait.PumpUntil(start + std::chrono::milliseconds(20), stop));
  EXPECT_GE(IWaitService::Clock::now() - start, std::chrono::milliseconds(20));
  // With stop already set the wait must return at once. If the flag were ignored, this call would
  // sleep for an hour. The result is true even so, so it does not tell whether the wait was cut
  // short.
  stop = true;
  EXPECT_TRUE(wait.PumpUntil(IWaitService::Clock::now() + std::chrono::hours(1), stop));
}

// --- SplitArguments ---

TEST(SplitArguments, Parts) {
  struct Case {
    std::string text;
    size_t n;
    Strings parts;
  };
  const std::vector<Case> cases = {
      {"10,20,30", 2, {"10", "20"}},
      {"5", 3, {"5"}},
      {"", 2, {}},
      {"a,", 2, {"a"}},
      {",a", 2, {"", "a"}},
      {"a,,b", 3, {"a", "", "b"}},
      {" a , b ", 2, {" a ", " b "}},
      {std::string("a,b\0c,d", 7), 4, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Prefilled so that slots beyond the returned count can be seen to stay untouched.
    std::vector<std::string> out(c.n, "old");
    const int count = SplitArguments(c.text, out);
    ASSERT_EQ(count, static_cast<int>(c.parts.size()));
    for (size_t i = 0; i < c.n; ++i) EXPECT_EQ(out[i], i < c.parts.size() ? c.parts[i] : "old") << i;
  }
  // The form with a fixed size returns its own parts, so the unused ones are empty rather than
  // left over from the caller.
  const SplitParts<3> fresh = SplitArguments<3>("x");
  EXPECT_EQ(fresh.count, 1);
  EXPECT_EQ(fresh.parts[1], "");
}

}  // namespace
}  // namespace kov
