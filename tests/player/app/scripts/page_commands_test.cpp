// The page, timer, run and message commands through a real main window over a project
// built in code, with the recording dialog service.
#include "player/app/commands/page_commands.h"

#include <climits>

#include "player/app/page_command_host.h"
#include "player/pages/edit_line.h"
#include "player/pages/object_fields.h"
#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

// Runs script text through a real main window and checks what it leaves behind: object flags and
// rectangles, timers, variables, the current page and the boxes recorded in m_dialogs. OpenProject
// has to come first, because it opens the window and then registers the real page commands, which
// reach that window through m_host. Posted deletions take effect once RunEvents handles them,
// while timers fire through a direct OnTimer call or during a script's own wait. The table-driven
// tests that run scripts open the project again for each case, so every case starts on the Start
// page.
class PageCommandsTest : public ScriptWindowTest {
 protected:
  CPlayerDlg& OpenProject(WindowSettingsSpec project = ThreePages()) {
    CPlayerDlg& dlg = Open(project);
    // The fixture's stand-ins take some ids; the real commands take them back.
    m_host = std::make_unique<CPageCommandHost>(dlg);
    RegisterPageCommands(dlg.Executor().Commands(), *m_host);
    return dlg;
  }
  // Parses the text and runs it to its end before returning. The script is local and gone
  // afterwards, so a test can only check effects kept in the window, the document, the variables
  // or the recorders.
  void Run(const std::string& text) {
    CScript script;
    SetScript(script, text);
    script.m_ownerName = "test";
    m_dlg->RunScript(script);
  }
  TimerService& Timers() { return m_dlg->WindowState().timers; }

  // Kept as a member because the registered commands still need the host in later Run calls.
  std::unique_ptr<CPageCommandHost> m_host;
};

// Box covers 10,10 to 30,30 and comes before Label in the list. The move tests rely on that
// rectangle and the reorder test on that order.
WindowSettingsSpec WithObjects() {
  WindowSettingsSpec project = ThreePages();
  project.document.pages[0].objects.push_back(Object(kRectangleKind, "Box"));
  project.document.pages[0].objects.push_back(Object(kRectangleKind, "Label", 40, 40));
  project.document.masterLayer.objects.push_back(Object(kRectangleKind, "Logo"));
  return project;
}

TEST_F(PageCommandsTest, VisibilityOnTheTargetOrCurrentPage) {
  OpenProject(WithObjects());
  CPageObject& box = ObjectOf("Start", "Box");
  CPageObject& logo = ObjectOf("Master Layer", "Logo");
  Run("Hide(\"Box\")");
  EXPECT_NE(box.m_hidden, 0);
  // Invert is run from both states, as a command that only ever showed or only ever hid would pass
  // one of the two checks.
  Run("Invert(\"Box\")");
  EXPECT_EQ(box.m_hidden, 0);
  Run("Invert(\"Box\")");
  EXPECT_NE(box.m_hidden, 0);
  Run("Show(\"Box\")");
  EXPECT_EQ(box.m_hidden, 0);
  // The part before :: picks the page to search. The bare names above were found on the current
  // page.
  Run("Hide(\"Master Layer::Logo\")");
  EXPECT_NE(logo.m_hidden, 0);
  Run("Show(\"Master Layer::Logo\")");
  EXPECT_EQ(logo.m_hidden, 0);
  Run("Hide(\"Nothing\")");  // a missing object does nothing and shows nothing
  EXPECT_TRUE(m_dialogs.boxes.empty());
}

TEST_F(PageCommandsTest, PageChanges) {
  struct Case {
    const char* script;
    const char* page;
  };
  // Page names are compared without regard to case, so "third" finds Third. An empty or unknown
  // name leaves the project on Start.
  const Case cases[] = {
      {"NextPage()", "Second"},       {"LastPage()", "Third"},      {"PrevPage()", "Second"},
      {"FirstPage()", "Start"},       {"Page(\"third\")", "Third"}, {"Page(\"\")", "Start"},
      {"Page(\"Nowhere\")", "Start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    OpenProject();
    // Start has no page before it, so this case first goes to Third, and PrevPage then has to
    // arrive at Second.
    if (std::string(c.script) == "PrevPage()") Run("LastPage()");
    Run(c.script);
    EXPECT_EQ(Current(), c.page);
  }
  // A named page change ends the page and script timers and goes on with the script.
  CPlayerDlg& dlg = OpenProject();
  // A period of 100 seconds keeps both timers from running out during the test, so if they are
  // stopped, the page change stopped them.
  Timers().SetTimer(0, 100000);
  Timers().SetTimer(1005, 100000);
  dlg.SetPageTimerAction(kPageTimerExit, "");
  SetScript(Page("Second").m_enterScript, "Message(\"enter Second\",\"\")");
  Run("Page(\"Second\")\nMessage(\"after\",\"\")");
  EXPECT_EQ(Current(), "Second");
  EXPECT_FALSE(Timers().IsRunning(0));
  EXPECT_FALSE(Timers().IsRunning(1005));
  EXPECT_EQ(dlg.PageTimerAction(), 0);
  // Only the last text is compared, because the enter script of Second can show its own message
  // before it.
  EXPECT_EQ(m_dialogs.Texts().back(), "after");
}

TEST_F(PageCommandsTest, PageTimerDelays) {
  struct Case {
    const char* script;
    bool running;
    int period;
    int action;
    const char* target;
  };
  // The delay is read from the leading digits, so "2500abc" gives 2500, and a variable name gives
  // its value, 700 for "delay". Zero or a negative delay ends the running timer, and a number too
  // large for an int becomes INT_MAX.
  const Case cases[] = {
      {"ExitTimer(\"2500abc\")", true, 2500, kPageTimerExit, ""},
      {"ExitTimer(\"delay\")", true, 700, kPageTimerExit, ""},
      {"ExitTimer(\"0\")", false, 0, 0, ""},
      {"ExitTimer(\"\")", true, 100000, 0, ""},  // nothing: the running timer stays
      {"PageTimer(\"300\",\"Third\")", true, 300, kPageTimerGoTo, "Third"},
      {"PageTimer(\"99999999999\",\"Third\")", true, INT_MAX, kPageTimerGoTo, "Third"},
      {"PageTimer(\"-5\",\"Third\")", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    CPlayerDlg& dlg = OpenProject();
    m_variables.SetNumberVariable("delay", 700);
    // With a timer already running at 100000, the three outcomes can be told apart: a new period,
    // a stopped timer, or the old period left alone.
    Timers().SetTimer(0, 100000);
    Run(c.script);
    EXPECT_EQ(Timers().IsRunning(0), c.running);
    if (c.running) {
      EXPECT_EQ(Timers().Period(0), c.period);
    }
    EXPECT_EQ(dlg.PageTimerAction(), c.action);
    // The target is compared only when an action is set, since clearing the action says nothing
    // about the target text.
    if (c.action) {
      EXPECT_EQ(dlg.PageTimerTarget(), c.target);
    }
  }
}

TEST_F(PageCommandsTest, ScriptTimerNames) {
  struct Case {
    const char* reference;
    const char* delay;
    int id;
    int period;
  };
  // The prefix picks the timer: a number from the table's 2 up to 1000 is added to 1000, so timer5
  // is 1005 and timer1000 is 2000. A letter counts from A as 1, in either case, so timerB is 1002.
  // For 1001, an overflowing number, another word or no prefix at all, timer 4 is used. The delay
  // again takes leading digits, so "250ms" gives 250.
  const Case cases[] = {
      {"timer5=Button", "1000", 1005, 1000},
      {"timerB=Button", "1000", 1002, 1000},
      {"timerb=Button", "1000", 1002, 1000},
      {"timer2=Button", "1000", 1002, 1000},
      {"TimerA=Button", "1000", 1001, 1000},
      {"timer1000=Button", "1000", 2000, 1000},
      {"timer1001=Button", "1000", 4, 1000},
      {"timer99999999999=Button", "1000", 4, 1000},
      {"other=Button", "1000", 4, 1000},
      {"Button", "250ms", 4, 250},
      {"Button", "0", 4, 10},  // the shortest period
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    CPlayerDlg& dlg = OpenProject();
    Run(std::string("ScriptTimer(\"") + c.reference + "\",\"" + c.delay + "\")");
    EXPECT_TRUE(Timers().IsRunning(c.id));
    EXPECT_EQ(Timers().Period(c.id), c.period);
    // Only the part after the equals sign is kept as the reference; the prefix has done its work
    // once the timer is chosen.
    EXPECT_EQ(dlg.ScriptTimerReference(c.id), "Button");
  }
  // A second one on the same timer replaces the first; an empty argument does nothing.
  CPlayerDlg& dlg = OpenProject();
  // Timer 1003 first gets One at 500, then Two at 800. The third command has no delay and must
  // leave both the reference and the period of Two.
  Run("ScriptTimer(\"timer3=One\",\"500\")\nScriptTimer(\"timer3=Two\",\"800\")\nScriptTimer(\"timer3="
      "Three\",\"\")");
  EXPECT_EQ(dlg.ScriptTimerReference(1003), "Two");
  EXPECT_EQ(Timers().Period(1003), 800);
}

TEST_F(PageCommandsTest, ScriptTimerRunsTheClickScriptOnce) {
  OpenProject(WithObjects());
  SetScript(ObjectOf("Start", "Box").m_clickScript, "Message(\"box clicked\",\"\")");
  Run("ScriptTimer(\"timer5=Box\",\"1000\")");
  // Calling the handler directly saves waiting for the 1000 ms to pass.
  m_dlg->OnTimer(1005);
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"box clicked"});
  // Firing also ends the timer, so the click script is not repeated a second later.
  EXPECT_FALSE(Timers().IsRunning(1005));
}

TEST_F(PageCommandsTest, DisplayValueTexts) {
  struct Case {
    const char* value;
    const char* text;
  };
  // 3e9 is written out in full while 1e15 keeps its exponent. A string variable gives its text,
  // and an empty value is shown as -1.
  const Case cases[] = {
      {"42", "42"},     {"2.5", "2.5"}, {"3e9", "3000000000"}, {"1e15", "1e+15"}, {"-7", "-7"},
      {"name$", "Ada"}, {"", "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    OpenProject(WithObjects());
    m_variables.SetStringVariable("name$", "Ada");
    Run(std::string("DisplayValue(\"Label\",\"") + c.value + "\")");
    EXPECT_EQ(ObjectOf("Start", "Label").m_text, c.text);
  }
}

// Two input fields with edit lines (as after their first draw), one shown and one hidden.
WindowSettingsSpec WithFields() {
  WindowSettingsSpec project = ThreePages();
  for (const char* name : {"Shown", "Hidden", "Other"}) {
    ObjectRecordSpec field = Object(kInputFieldKind, name, 10, 10);
    // The first argument names the variable that takes the field's text, the second the one that
    // takes its number, such as Shown$ and ShownN.
    field.arguments = {std::string(name) + "$", std::string(name) + "N", "", "", ""};
    field.params[7] = 1;  // integer
    // True for the field named Hidden alone. Both flags get the same value, so entering the page
    // does not change what is set here.
    field.hidden = field.hiddenAtEntry = std::string(name) == "Hidden";
    project.document.pages[0].objects.push_back(field);
  }
  return project;
}

// The field owns the edit line, so the returned reference lasts only as long as the field keeps
// it. The cast is valid because the object was created as a CEditLine one line earlier.
CEditLine& GiveEditLine(CPageObject& field) {
  field.m_editLine = std::make_unique<CEditLine>(&field);
  return static_cast<CEditLine&>(*field.m_editLine);
}

TEST_F(PageCommandsTest, ShowActivatesTheEditLineOfAnAlreadyVisibleFieldOnly) {
  OpenProject(WithFields());
  CPageObject& shown = ObjectOf("Start", "Shown");
  CPageObject& hidden = ObjectOf("Start", "Hidden");
  CPageObject& other = ObjectOf("Start", "Other");
  CEditLine& shownLine = GiveEditLine(shown);
  CEditLine& hiddenLine = GiveEditLine(hidden);
  CEditLine& otherLine = GiveEditLine(other);
  shownLine.SetText("abc");
  // Another field is editing first, so the test can see the focus being taken away from it.
  otherLine.Activate(nullptr);
  // Hidden comes second on purpose: if showing a hidden field activated it, it would take the
  // focus from Shown and the checks below would fail.
  Run("Show(\"Shown\")\nShow(\"Hidden\")");
  // The whole text selected, caret at its start; the field that was editing stops.
  EXPECT_TRUE(shownLine.Focused());
  EXPECT_EQ(shownLine.Caret(), 0);
  // The anchor is behind the third character of "abc" and the caret is at 0, which makes the whole
  // text the selection.
  EXPECT_EQ(shownLine.Anchor(), 3);
  EXPECT_FALSE(otherLine.Focused());
  // The page keeps the id of the field being edited, and it has to agree with the edit line that
  // has the focus.
  EXPECT_EQ(Page("Start").m_interaction.focusedInputField, shown.m_id);
  EXPECT_EQ(hidden.m_hidden, 0);
  EXPECT_FALSE(hiddenLine.Focused());
  // With a page prefix the field is shown but not activated.
  shownLine.Deactivate(nullptr);
  Run("Show(\"Start::Shown\")");
  EXPECT_FALSE(shownLine.Focused());
}

TEST_F(PageCommandsTest, DisplayValueIntoAnInputFieldSetsItsEditLineAndVariables) {
  OpenProject(WithFields());
  CPageObject& field = ObjectOf("Start", "Shown");
  CEditLine& line = GiveEditLine(field);
  Run("DisplayValue(\"Shown\",\"42\")");
  EXPECT_EQ(line.GetText(), "42");
  EXPECT_EQ(field.m_text, "42");
  std::string text;
  // The command fills both variables named in WithFields: the text goes to Shown$ and the number
  // to ShownN.
  EXPECT_TRUE(m_variables.GetStringVariable("Shown$", text));
  EXPECT_EQ(text, "42");
  double number = 0;
  EXPECT_TRUE(m_variables.GetNumberVariable("ShownN", number));
  EXPECT_EQ(number, 42);
}

TEST_F(PageCommandsTest, MessageBoxes) {
  OpenProject();
  m_variables.SetStringVariable("name$", "Ada");
  m_variables.SetNumberVariable("x", 5);
  // A number is shown after its name or its literal text and a colon, while a string variable adds
  // only its contents. With an empty second argument there is no second line at all.
  Run("Message(\"Total\",\"x\")\nMessage(\"Hello\",\"name$\")\nMessage(\"Big\",\"3e9\")\nMessage(\"Plain\","
      "\"\")");
  ASSERT_EQ(m_dialogs.boxes.size(), 4u);
  // The blank after the 5 is part of the expected text.
  EXPECT_EQ(m_dialogs.boxes[0].text, "Total\nx : 5 ");
  EXPECT_EQ(m_dialogs.boxes[0].caption, "Script show");
  EXPECT_EQ(m_dialogs.boxes[0].style, kMbOk | kMbIconWarning);
  EXPECT_EQ(m_dialogs.boxes[1].text, "Hello\nAda");
  EXPECT_EQ(m_dialogs.boxes[2].text, "Big\n3e9 : 3000000000");
  EXPECT_EQ(m_dialogs.boxes[3].text, "Plain");
}

TEST_F(PageCommandsTest, MessageExAnswers) {
  struct Case {
    const char* argument;
    int answer;  // RecordingDialogService::kTimedOut for a time-out
    const char* text;
    unsigned style;
    int timeoutMs;
    double result;
  };
  // The argument holds the text, then an optional style and an optional time-out. Quotes protect
  // the comma in "Go on, then?". The result is the id of the button, such as 7 for No or 2 for
  // Cancel, and -1 for a time-out or for an unknown answer such as 99. 257 is 256 + 1, two buttons
  // with the second as default, so that bit is kept. A variable name can stand for the style, and
  // style 7 falls back to a plain OK box.
  const Case cases[] = {
      {"\"Go on, then?\",4,0", kIdNo, "Go on, then?", kMbYesNo, 0, 7},
      {"Wait,0,3000", -1, "Wait", kMbOk, 3000, -1},
      {"Pick,256,0", kIdOk, "Pick", kMbOk, 0, 1},  // 0x100 on one button: first stays default
      {"Pick,257", kIdCancel, "Pick", kMbOkCancel | 0x100, 0, 2},
      {"Pick,styleVar", kIdOk, "Pick", 0x3 | 0x200 | 0x30, 0, 1},
      {"Odd,7", 99, "Odd", kMbOk, 0, -1},
      {"\"Quoted\"", kIdOk, "Quoted", kMbOk, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    OpenProject();
    m_variables.SetNumberVariable("styleVar", 0x3 | 0x200 | 0x30);
    m_dialogs.Clear();
    m_dialogs.QueueAnswer(c.answer);
    CScript script;
    // The record is built by hand so that the quotes and commas inside the argument reach the
    // command unchanged, without passing through the script parser.
    auto record = std::make_unique<CScriptCommand>();
    record->m_commandId = 247;
    record->m_target = "Title";
    record->m_argument = c.argument;
    script.AddCommand(std::move(record));
    m_dlg->RunScript(script);
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_EQ(m_dialogs.boxes[0].text, c.text);
    EXPECT_EQ(m_dialogs.boxes[0].caption, "Title");
    EXPECT_EQ(m_dialogs.boxes[0].style, c.style);
    EXPECT_EQ(m_dialogs.boxes[0].timeoutMs, c.timeoutMs);
    // The answer comes back to the script through this variable.
    EXPECT_EQ(Number("CBK_MsgEx"), c.result);
  }
}

TEST_F(PageCommandsTest, MessageExBoxTypeKeepsWhatTheBoxCanShow) {
  EXPECT_EQ(MessageExBoxType(0x9), 0u);              // 7 to 15: OK
  EXPECT_EQ(MessageExBoxType(0x9 | 0x200), 0u);      // counted as 3, but an OK box
  EXPECT_EQ(MessageExBoxType(0x2 | 0x200), 0x202u);  // third default on three buttons
  EXPECT_EQ(MessageExBoxType(0x4 | 0x200), 0x4u);    // no third button
  EXPECT_EQ(MessageExBoxType(0x50), 0u);             // not one of the four icons
  // These four bits add up to 0xC1040, so a valid icon and the higher flags all come through
  // unchanged.
  EXPECT_EQ(MessageExBoxType(0x40 | 0x1000 | 0x40000 | 0x80000), 0xC1040u);
}

TEST_F(PageCommandsTest, RunScriptAndRunScriptCode) {
  OpenProject(WithObjects());
  SetScript(ObjectOf("Start", "Box").m_clickScript, "Message(\"box\",\"\")");
  m_variables.SetStringVariable("code$", "Message(\"one\",\"\")\nMessage(\"two\",\"\")");
  // Each nested script runs to its end before the next command starts, which gives box, one, two,
  // after. The missing object is passed over without stopping the script.
  Run("RunScript(\"Box\")\nRunScriptCode(\"code$\",\"0\")\nRunScript(\"Nothing\")\nMessage(\"after\",\"\")");
  EXPECT_EQ(m_dialogs.Texts(), (std::vector<std::string>{"box", "one", "two", "after"}));

  // Reporting: an empty flag is -1, so a bad line is reported; 0 parses silently.
  m_dialogs.Clear();
  m_variables.SetStringVariable("bad$", "NoSuchCommand(\"x\")");
  Run("RunScriptCode(\"bad$\",\"0\")");
  EXPECT_TRUE(m_dialogs.boxes.empty());
  Run("RunScriptCode(\"bad$\",\"\")");
  EXPECT_FALSE(m_dialogs.boxes.empty());
}

TEST_F(PageCommandsTest, MoveObjectTakesTwoOrFourValues) {
  struct Case {
    const char* argument;
    Rect rect;
  };
  // Two values move the object and keep its size of 20 by 20, so 50,60 ends at 70,80. Four values
  // also set width and height: 50 + 30 is 80 and 60 + 40 is 100. Three values change nothing.
  const Case cases[] = {
      {"50,60", {50, 60, 70, 80}},
      {"50,60,5", {10, 10, 30, 30}},
      {"50,60,30,40", {50, 60, 80, 100}},
      {"2147483647,0", {INT_MAX, 0, INT_MAX, 20}},  // the right edge is clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    OpenProject(WithObjects());
    Run(std::string("MoveObject(\"Box\",\"") + c.argument + "\")");
    EXPECT_EQ(ObjectOf("Start", "Box").m_rect, c.rect);
  }
}

TEST_F(PageCommandsTest, MoveToEndsAtTheTargetOrWhereItWasInterrupted) {
  OpenProject(WithObjects());
  // The object keeps its size, so the last step must land exactly on 100,50 to 120,70 before the
  // script goes on.
  Run("MoveTo(\"Box\",\"100,50,4\")\nMessage(\"after\",\"\")");
  EXPECT_EQ(ObjectOf("Start", "Box").m_rect, (Rect{100, 50, 120, 70}));
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"after"});

  OpenProject(WithObjects());
  // Makes the empty check at the end speak for this half alone.
  m_dialogs.Clear();
  SetScript(ObjectOf("Start", "Label").m_clickScript, "NextPage()");
  // The timer fires while the object is still moving, and Label's click script then changes the
  // page. That ends the move and also drops the rest of the script, so "after" is not shown.
  Run("ScriptTimer(\"timer1=Label\",\"30\")\nMoveTo(\"Box\",\"300,300,100\")\nMessage(\"after\",\"\")");
  EXPECT_EQ(Current(), "Second");
  const Rect r = ObjectOf("Start", "Box").m_rect;
  // Where the move stops depends on timing, so the test only asks that it began and did not
  // arrive.
  EXPECT_GT(r.left, 10);
  EXPECT_LT(r.left, 300);
  EXPECT_TRUE(m_dialogs.boxes.empty());
}

TEST_F(PageCommandsTest, ReorderObjectMovesOnlyObjectsOfTheCurrentPage) {
  OpenProject(WithObjects());
  // Lists a page's objects in their stored order; the last one is at the front.
  const auto names = [this](const std::string& page) {
    std::vector<std::string> out;
    for (const auto& o : Page(page).m_objects) out.push_back(o->m_name);
    return out;
  };
  Run("ReorderObject(\"Box\",\"front\")");
  EXPECT_EQ(names("Start"), (std::vector<std::string>{"Label", "Box"}));
  // The word is accepted in either case and what follows the comma is ignored. Box goes one place
  // back, from Label, Box to Box, Label.
  Run("ReorderObject(\"Box\",\"BACKWARD,extra\")");
  EXPECT_EQ(names("Start"), (std::vector<std::string>{"Box", "Label"}));
  Run("ReorderObject(\"Box\",\"SIDEWAYS\")\nReorderObject(\"Logo\",\"BACK\")");
  EXPECT_EQ(names("Start"), (std::vector<std::string>{"Box", "Label"}));
  EXPECT_EQ(names("Master Layer"), std::vector<std::string>{"Logo"});
}

TEST_F(PageCommandsTest, DeleteObjectWaitsForTheRunAndToleratesAGoneObject) {
  OpenProject(WithObjects());
  // Both deletions are requested while Box still exists, so the second one is handled after the
  // first has already removed it.
  Run("DeleteObject(\"Box\")\nDeleteObject(\"Box\")\nMessage(\"after\",\"\")");
  EXPECT_NE(Page("Start").FindObject("Box", false), nullptr);
  RunEvents(50);
  EXPECT_EQ(Page("Start").FindObject("Box", false), nullptr);
  EXPECT_NE(Page("Start").FindObject("Label", false), nullptr);
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"after"});
}

TEST_F(PageCommandsTest, PauseLetsTimersRunAndEndsOnAPageChange) {
  OpenProject(WithObjects());
  SetScript(ObjectOf("Start", "Label").m_clickScript, "Message(\"tick\",\"\")");
  QElapsedTimer clock;
  clock.start();
  Run("ScriptTimer(\"Label\",\"50\")\nPause(\"300\")\nMessage(\"after\",\"\")");
  EXPECT_GE(clock.elapsed(), 300);
  // There is one tick although 300 ms would hold six periods of 50 ms, because a script timer
  // fires once.
  EXPECT_EQ(m_dialogs.Texts(), (std::vector<std::string>{"tick", "after"}));

  m_dialogs.Clear();
  SetScript(ObjectOf("Start", "Label").m_clickScript, "NextPage()");
  // The page change after about 30 ms cuts the five-second pause short and ends the script with
  // it.
  Run("ScriptTimer(\"Label\",\"30\")\nPause(\"5000\")\nMessage(\"after\",\"\")");
  EXPECT_EQ(Current(), "Second");
  EXPECT_TRUE(m_dialogs.boxes.empty());

  clock.restart();
  // A pause of zero is valid and the script simply goes on.
  Run("Pause(\"0\")\nMessage(\"zero\",\"\")");
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"zero"});
}

TEST_F(PageCommandsTest, MatrixCells) {
  WindowSettingsSpec project = WithObjects();
  project.document.pages[0].objects.push_back(Object(19, "Grid"));
  OpenProject(project);
  CPageObject& grid = ObjectOf("Start", "Grid");
  // The parameters and the allocated cells are given the same size, 3 by 2.
  grid.Param(MatrixFields::kColumns) = 3;
  grid.Param(MatrixFields::kRows) = 2;
  grid.AllocMatrix(3, 2);
  // A blank inside the brackets is accepted, so the set and the first get address the same cell.
  // Reading outside the matrix still sets the variable, to -1.
  Run("MatrixSet(\"Grid[2, "
      "1]\",\"3\")\nMatrixGet(\"Grid[2,1]\",\"cell\")\nMatrixGet(\"Grid[9,9]\",\"outside\")");
  EXPECT_EQ(grid.MatrixGet(2, 1), 3);
  EXPECT_EQ(Number("cell"), 3);
  EXPECT_EQ(Number("outside"), -1);
  // No brackets: no object is found, nothing is set.
  Run("MatrixSet(\"Grid\",\"2\")\nMatrixGet(\"Grid\",\"whole\")");
  EXPECT_EQ(grid.MatrixGet(1, 1), 0);
  // This is what Number gives for a variable that was not set, which tells "nothing stored" apart
  // from the -1 stored for a cell outside the matrix.
  EXPECT_EQ(Number("whole"), -12345);
  // A wrong kind is left alone.
  Run("MatrixGet(\"Box[1,1]\",\"box\")");
  EXPECT_EQ(Number("box"), -12345);
}

TEST_F(PageCommandsTest, RunZeqHandsOverAndEndsTheScript) {
  OpenProject(WithObjects());
  SetScript(Page("Start").m_leaveScript, "Message(\"leave Start\",\"\")");
  Run("RunZEQ(\"other.kov\",\"Intro\")\nMessage(\"after\",\"\")");
  // The leave script of the current page runs as part of the hand-over, but the command after
  // RunZEQ does not.
  EXPECT_EQ(m_dialogs.Texts(), std::vector<std::string>{"leave Start"});
  EXPECT_TRUE(Timers().IsRunning(999));
  // Stops the pending hand-over, so that the second half can check that no new one is started.
  Timers().KillTimer(999);

  m_dialogs.Clear();
  // An empty file name still ends the script, but the page is not left and timer 999 is not
  // started.
  Run("RunZEQ(\"\",\"Intro\")\nMessage(\"after\",\"\")");
  EXPECT_TRUE(m_dialogs.boxes.empty());
  EXPECT_FALSE(Timers().IsRunning(999));
}

}  // namespace
}  // namespace kov
