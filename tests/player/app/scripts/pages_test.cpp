// Page switching with its timers, transitions, page entry and enter scripts; the first
// page's entry at start-up; input fields' variables.
#include <QImage>

#include "player/document/page_runtime.h"
#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

// Switches pages through SwitchPage and checks the order of leave and enter scripts, which timers
// survive and when a transition window is made. The fake transition, its factory and the fake
// runtime turn calls into lines of text, so a whole sequence can be compared at once. The start-up
// test builds its window by hand, because the runtime and the recording command have to be in
// place before OnInitDialog enters the first page. The fake edit line supplies the typed text for
// the input field test.
class FakeTransition : public ITransitionWindow {
 public:
  explicit FakeTransition(std::vector<std::string>& log) : m_log(log) {}
  // There is no animation to wait for, so the effect always counts as finished.
  bool IsRunning() const override { return false; }
  void CaptureOldPage() override { m_log.push_back("capture"); }
  void SetMask(TransitionMask mask) override {
    // Only the number of pixels is logged, so "mask 0" means that an empty mask was passed.
    m_log.push_back("mask " + std::to_string(mask.pixels.size()));
  }
  void SetLibrary(const std::string& library, const std::string&) override {
    m_log.push_back("library " + library);
  }
  void SetNewPage(const QImage& picture) override {
    m_log.push_back("new page " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
  }
  void Start(int durationMs, int type) override {
    m_log.push_back("start " + std::to_string(durationMs) + " " + std::to_string(type));
  }

 private:
  // Refers to the factory's log, so the factory has to outlive the windows it makes.
  std::vector<std::string>& m_log;
};

class FakeTransitionFactory : public ITransitionFactory {
 public:
  std::unique_ptr<ITransitionWindow> Create(QWidget&, const Rect&) override {
    // Counts the windows made, which shows whether a later transition reuses the first one. The
    // shared log goes on growing across them.
    ++made;
    return std::make_unique<FakeTransition>(log);
  }
  int made = 0;
  std::vector<std::string> log;
};

// Applies the hidden-at-entry flags as page activation does, and records the order.
class FakeRuntime : public IPageRuntime {
 public:
  void Activate(CPage& page, CPageManager&) override {
    log.push_back("activate " + page.m_name);
    for (auto& o : page.m_objects) o->m_hidden = o->m_hiddenAtEntry;
  }
  void ShowChildWindows(CPage& page, CPageManager&) override { log.push_back("windows " + page.m_name); }
  void Deactivate(CPage& page) override { log.push_back("deactivate " + page.m_name); }
  // This and the next three calls are not logged, so the expected lists hold only activation,
  // deactivation and child window steps.
  void StopAllVideos(CPage&) override {}
  void DeleteBackgroundBitmap(CPage&) override {}
  void ResetMouseState(CPage&) override {}
  void CreatePlugin(CPageObject&) override {}
  std::vector<std::string> log;
};

class FakeEditLine : public IEditLine {
 public:
  std::string GetText() const override { return text; }
  // Set by the test before the commit; GetText hands it back as if the user had typed it.
  std::string text;
};

using PagesTest = ScriptWindowTest;

TEST_F(PagesTest, SwitchPageKeepsOnlyTheMasterScriptTimers) {
  CPlayerDlg& dlg = Open(ThreePages());
  TimerService& timers = dlg.WindowState().timers;
  // Only a reference that starts with "Master Layer::" or "Master Page::" in exactly this spelling
  // keeps its timer. Lower case, text in front of the prefix, another page or an empty reference
  // all end it.
  const std::pair<int, const char*> refs[] = {{4, "Master Layer::Clock"},      {1001, "Master Page::Clock"},
                                              {1002, "Start::Clock"},          {1003, "master layer::Clock"},
                                              {1004, "x Master Layer::Clock"}, {1005, ""}};
  for (const auto& [id, ref] : refs) {
    dlg.SetScriptTimerReference(id, ref);
    timers.SetTimer(id, 100000);
  }
  timers.SetTimer(0, 100000);
  dlg.SetPageTimerAction(3, "Third");
  // Position 3 goes to the following page, here from Start to Second.
  dlg.SwitchPage(0, -1, -1, 3, "");
  EXPECT_EQ(Current(), "Second");
  EXPECT_FALSE(timers.IsRunning(0));
  EXPECT_EQ(dlg.PageTimerAction(), 0);
  EXPECT_EQ(dlg.PageTimerTarget(), "Third");  // the target text stays
  EXPECT_TRUE(timers.IsRunning(4));
  EXPECT_TRUE(timers.IsRunning(1001));
  // The id is added to a failure so that it names the timer that kept running.
  for (int id : {1002, 1003, 1004, 1005}) EXPECT_FALSE(timers.IsRunning(id)) << id;
}

TEST_F(PagesTest, SwitchPageScriptsByPositionAndByName) {
  WindowSettingsSpec project = ThreePages();
  CPlayerDlg& dlg = Open(project);
  for (const auto& page : dlg.Document().Pages()) {
    SetScript(page->m_enterScript, "Message(\"enter " + page->m_name + "\",\"\")");
    SetScript(page->m_leaveScript, "Message(\"leave " + page->m_name + "\",\"\")");
  }
  struct Case {
    int position;
    const char* name;
    const char* after;
    std::vector<std::string> messages;
  };
  // The cases share one window, so each starts on the page where the one before ended, and their
  // order matters. Position 3 goes forward, 2 back and 0 to the first page, while -1 leaves the
  // choice to the name, compared without regard to case. LASTPAGE returns to the page shown
  // before: after Second and Third it gives Second.
  const Case cases[] = {
      {3, "", "Second", {"leave Start", "enter Second"}},
      {-1, "third", "Third", {"leave Second", "enter Third"}},
      {-1, "LASTPAGE", "Second", {"leave Third", "enter Second"}},
      // To the current page by name: left and entered again, both scripts.
      {-1, "Second", "Second", {"leave Second", "enter Second"}},
      {0, "", "Start", {"leave Second", "enter Start"}},
      // By position to the current page: neither script, but entered again.
      {0, "", "Start", {}},
      // An unknown page: nothing changes and no enter script runs.
      {-1, "Nowhere", "Start", {}},
      {2, "", "Start", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + c.name);
    messages.clear();
    dlg.SwitchPage(0, -1, -1, c.position, c.name);
    EXPECT_EQ(Current(), c.after);
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(PagesTest, TransitionsMakeTheirWindowOnlyForATypeAboveZero) {
  WindowSettingsSpec project = ThreePages();
  // The transition belongs to the page being left, so these settings act when Second is left and
  // not when it is entered.
  project.document.pages[1].transitionType = 3;
  project.document.pages[1].transitionDuration = 250;
  FakeTransitionFactory factory;
  CPlayerDlg& dlg = Open(project);
  dlg.SetTransitionFactory(&factory);
  dlg.SwitchPage(0, -1, -1, 3, "");  // leaving Start, type 0
  EXPECT_EQ(factory.made, 0);
  dlg.SwitchPage(0, -1, -1, 3, "");  // leaving Second, type 3
  EXPECT_EQ(factory.made, 1);
  // The old page has to be captured before the new one is drawn, and the start comes last, with
  // the duration of 250 and type 3 taken from the page.
  EXPECT_EQ(factory.log,
            (std::vector<std::string>{"capture", "mask 0", "library ", "new page 320x200", "start 250 3"}));
  dlg.SwitchPage(0, -1, -1, 2, "");  // leaving Third, type 0: the window stays unused
  dlg.SwitchPage(0, -1, -1, 3, "");
  EXPECT_EQ(factory.made, 1);
  // Leaving Second again adds the same five steps, 5 + 5 = 10, while the count of windows stays at
  // one.
  EXPECT_EQ(factory.log.size(), 10u);
}

TEST_F(PagesTest, AnEnterScriptWithMoveToWaitsForTimer105AndAShownWindow) {
  CPlayerDlg& dlg = Open(ThreePages());
  CPage& second = Page("Second");
  // The branch with MoveTo never runs. That the command occurs in the script at all is enough to
  // put the script off.
  SetScript(second.m_enterScript, "If (0) Then\nMoveTo(\"a\",\"1,1\")\nEnd\nMessage(\"entered\",\"\")");
  dlg.SwitchPage(0, -1, -1, 3, "");
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(dlg.WindowState().timers.IsRunning(105));
  dlg.OnTimer(105);  // hidden: nothing, and the timer keeps firing
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(dlg.WindowState().timers.IsRunning(105));
  // Once the window is visible, the timer that was left running fires by itself, runs the script
  // and is then stopped.
  dlg.Window()->show();
  RunEvents(30);
  EXPECT_EQ(messages, std::vector<std::string>{"entered"});
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(105));
  EXPECT_EQ(m_hooks.runs.back(), "Second");
}

TEST_F(PagesTest, TheStartPageIsEnteredAtStartUpAndAWaitingEnterScriptShowsTheWindow) {
  WindowSettingsSpec project = ThreePages();
  // The two objects have opposite current and entry flags, so the checks show that page entry
  // replaces the current state with the entry state.
  ObjectRecordSpec hiddenAtEntry = Object(kRectangleKind, "ShownButHidden");
  hiddenAtEntry.hiddenAtEntry = 1;
  ObjectRecordSpec shownAtEntry = Object(kRectangleKind, "HiddenButShown");
  shownAtEntry.hidden = 1;
  project.document.pages[0].objects = {hiddenAtEntry, shownAtEntry};
  FakeRuntime runtime;
  PlayerDlgServices services;
  services.dialogs = &m_dialogs;
  services.programFile = Path("kovplayer");
  m_dlg = std::make_unique<CPlayerDlg>(std::move(services));
  m_hooks.Attach(m_dlg.get());
  MainWindowServices window{&m_registry, nullptr, nullptr, &m_hooks, &m_variables};
  window.pageRuntime = &runtime;
  m_dlg->SetWindowServices(window);
  ASSERT_TRUE(m_dlg->Serialize(ProjectStreamBytes(30, project)));
  RegisterCommands(*m_dlg);
  SetScript(Page("Start").m_enterScript,
            "Message(\"entered\",\"\")\nPause(\"10\")\nMessage(\"waited\",\"\")");
  bool shownDuringWait = false;
  // Installed after RegisterCommands, which would otherwise replace it. Besides recording the
  // text, it notes whether the window is visible when the message after the pause arrives.
  m_dlg->Executor().Commands().Set(30, [&](ScriptCommandContext& c) {
    messages.push_back(c.record.m_target);
    if (c.record.m_target == "waited") shownDuringWait = m_dlg->Window()->isVisible();
    return ScriptCommandOutcome::kContinue;
  });
  m_dlg->OnInitDialog();
  // The child windows of both master pages are shown before the first page is activated.
  EXPECT_EQ(runtime.log, (std::vector<std::string>{"windows Master Page 000", "windows Master Layer 000",
                                                   "activate Start"}));
  EXPECT_EQ(ObjectOf("Start", "ShownButHidden").m_hidden, 1);
  EXPECT_EQ(ObjectOf("Start", "HiddenButShown").m_hidden, 0);
  EXPECT_EQ(Text("CBK_PageName"), "Start");
  // The first enter script runs during the set-up; its wait put the window on the screen.
  EXPECT_EQ(messages, (std::vector<std::string>{"entered", "waited"}));
  EXPECT_TRUE(shownDuringWait);
  // A later switch goes through the same runtime as the entry at start-up.
  m_dlg->SwitchPage(0, -1, -1, 3, "");
  EXPECT_EQ(runtime.log.back(), "activate Second");
}

TEST_F(PagesTest, InputFieldsStoreTheIntegerAtEntryAndTheRealAfterAnEdit) {
  WindowSettingsSpec project = ThreePages();
  ObjectRecordSpec field = Object(kInputFieldKind, "Field");
  field.params[7] = 1;  // an integer field
  field.arguments = {"text$", "value", "", "", ""};
  field.text = "12.75";
  project.document.pages[1].objects.push_back(field);
  project.document.pages[1].objects.push_back(Object(kRectangleKind, "Done"));
  CPlayerDlg& dlg = Open(project);
  dlg.SwitchPage(0, -1, -1, 3, "");
  EXPECT_EQ(Text("text$"), "12.75");
  // At page entry an integer field cuts 12.75 down to 12 for the number, while the text variable
  // keeps all of it.
  EXPECT_EQ(Number("value"), 12);

  CPageObject& object = ObjectOf("Second", "Field");
  auto edit = std::make_unique<FakeEditLine>();
  edit->text = "7.5";
  object.m_editLine = std::move(edit);
  // The fourth argument names the object whose click script runs once the field is committed.
  object.Argument(3) = "Done";
  SetScript(ObjectOf("Second", "Done").m_clickScript, "Message(\"done\",\"\")");
  dlg.CommitInputField(object);
  EXPECT_EQ(Text("text$"), "7.5");
  // After an edit the number is stored as typed, 7.5, even though this is an integer field.
  EXPECT_EQ(Number("value"), 7.5);
  EXPECT_EQ(messages, std::vector<std::string>{"done"});
}

}  // namespace
}  // namespace kov
