// The main-window timers on a project built in code: the page timer's actions, script
// timers, GIF frames, timer objects and the pages' share of every tick.
#include <climits>

#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

// Ticks are delivered by calling OnTimer() directly, so the tests do not depend on real time. The
// timer service is consulted only to see which timers a tick left running and with what period.
class TimersTest : public ScriptWindowTest {
 protected:
  // Scripts are attached after Open() has entered the first page, so that first entry adds no
  // "enter Start" message; only later page changes are recorded.
  CPlayerDlg& OpenWithScripts(WindowSettingsSpec project = ThreePages()) {
    CPlayerDlg& dlg = Open(project);
    for (const auto& page : dlg.Document().Pages()) {
      SetScript(page->m_enterScript, "Message(\"enter " + page->m_name + "\",\"\")");
      SetScript(page->m_leaveScript, "Message(\"leave " + page->m_name + "\",\"\")");
    }
    return dlg;
  }
  TimerService& Timers() { return m_dlg->WindowState().timers; }
};

// Each case arms a go-to action, fires timer 0 once and compares the page reached with the leave
// and enter scripts that ran. An empty target and IF_IDLE both move to the next page, while
// THIS_SCRIPT and THIS_PAGE run the enter script without the leave script. "third" reaches
// "Third", so page names match without regard to case.
TEST_F(TimersTest, PageTimerActions) {
  struct Case {
    const char* target;
    const char* after;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"", "Second", {"leave Start", "enter Second"}},
      {"IF_IDLE", "Second", {"leave Start", "enter Second"}},
      {"THIS_SCRIPT", "Start", {"enter Start"}},
      {"THIS_PAGE", "Start", {"enter Start"}},
      {"third", "Third", {"leave Start", "enter Third"}},
      // The current page by name: left, entered again, its enter script runs.
      {"Start", "Start", {"leave Start", "enter Start"}},
      // No such page: the page is entered again; no enter script.
      {"Nowhere", "Start", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    CPlayerDlg& dlg = OpenWithScripts();
    // The long period keeps the timers from firing by themselves; both must be running beforehand
    // for the checks below to show that the page change stopped them.
    Timers().SetTimer(0, 100000);
    Timers().SetTimer(1001, 100000);
    dlg.SetPageTimerAction(kPageTimerGoTo, c.target);
    messages.clear();
    m_hooks.pageTimers.clear();
    dlg.OnTimer(0);
    EXPECT_EQ(Current(), c.after);
    EXPECT_EQ(messages, c.messages);
    // The action is used up by its tick, so another tick of timer 0 would not repeat it.
    EXPECT_EQ(dlg.PageTimerAction(), 0);
    EXPECT_FALSE(Timers().IsRunning(0));
    EXPECT_FALSE(Timers().IsRunning(1001));
    EXPECT_TRUE(m_hooks.pageTimers.empty());  // action 3 goes to no page
    EXPECT_EQ(Text("CBK_PageName"), c.after);
  }

  // The exit action ends the window at once, and the tick then goes neither to the pages nor to
  // the default handling.
  CPlayerDlg& dlg = OpenWithScripts();
  dlg.SetPageTimerAction(kPageTimerExit, "");
  m_hooks.pageTimers.clear();
  m_hooks.defaultHandled.clear();
  dlg.OnTimer(0);
  EXPECT_TRUE(dlg.Window()->HasEnded());
  EXPECT_TRUE(m_hooks.pageTimers.empty());
  EXPECT_TRUE(m_hooks.defaultHandled.empty());
}

TEST_F(TimersTest, ScriptTimersAreOneShotAndResolveTheirObjectAtTheTick) {
  WindowSettingsSpec project = ThreePages();
  project.document.pages[0].objects.push_back(Object(kRectangleKind, "Clock"));
  project.document.pages[1].objects.push_back(Object(kRectangleKind, "Clock"));
  CPlayerDlg& dlg = OpenWithScripts(project);
  SetScript(ObjectOf("Start", "Clock").m_clickScript, "Message(\"start clock\",\"\")");
  SetScript(ObjectOf("Second", "Clock").m_clickScript, "Message(\"second clock\",\"\")");
  // The reference is a name, not a pointer. Both pages own a "Clock", so which script runs tells
  // which page was searched.
  dlg.SetScriptTimerReference(4, "Clock");
  Timers().SetTimer(4, 100000);
  dlg.OnTimer(4);
  EXPECT_FALSE(Timers().IsRunning(4));
  EXPECT_EQ(messages, std::vector<std::string>{"start clock"});
  EXPECT_EQ(m_hooks.runs.back(), "Clock");

  // The same reference names the object of the page current at the tick.
  dlg.SwitchPage(0, -1, -1, 3, "");
  messages.clear();
  // The timer was stopped by its first tick, but the reference outlives it, so a second call still
  // resolves the name.
  dlg.OnTimer(4);
  EXPECT_EQ(messages, std::vector<std::string>{"second clock"});

  // A vanished object, or no reference: nothing runs; only the latter skips the pages.
  dlg.SetScriptTimerReference(1500, "Gone");
  messages.clear();
  m_hooks.pageTimers.clear();
  dlg.OnTimer(1500);
  EXPECT_TRUE(messages.empty());
  // Three entries: the master layer, the current page and the master page.
  EXPECT_EQ(m_hooks.pageTimers.size(), 3u);
  m_hooks.pageTimers.clear();
  dlg.OnTimer(1600);
  EXPECT_TRUE(m_hooks.pageTimers.empty());
  EXPECT_EQ(m_hooks.defaultHandled.back(), 1600);
}

// Timer 1001 has no script reference here, so its tick stops the timer without reaching the pages;
// the list below therefore holds entries for 3000 only.
TEST_F(TimersTest, TimerObjectsAndTheSharedHandledFlag) {
  CPlayerDlg& dlg = OpenWithScripts();
  Timers().SetTimer(1001, 50);
  Timers().SetTimer(3000, 50);
  dlg.OnTimer(1001);
  dlg.OnTimer(3000);
  // 1001 is a script timer's id: one tick. Other ids keep ticking.
  EXPECT_FALSE(Timers().IsRunning(1001));
  EXPECT_TRUE(Timers().IsRunning(3000));
  EXPECT_EQ(m_hooks.pageTimers,
            (std::vector<std::string>{"Master Layer 000:3000", "Start:3000", "Master Page 000:3000"}));
  m_hooks.pageTimers.clear();
  m_hooks.handlingPage = "Start";
  dlg.OnTimer(3000);
  // Claiming a tick does not stop the round: the master page is still asked and sees the flag set.
  // Start's own entry is unmarked because it was recorded before the claim.
  EXPECT_EQ(m_hooks.pageTimers, (std::vector<std::string>{"Master Layer 000:3000", "Start:3000",
                                                          "Master Page 000:3000 handled"}));

  // Timer 8 is killed when it fires; 105 without a current page is killed too.
  Timers().SetTimer(8, 50);
  dlg.OnTimer(8);
  EXPECT_FALSE(Timers().IsRunning(8));
}

// The GIF has 5 frames, numbered 0 to 4. From frame 0, four ticks reach frame 4 and the fifth
// finds no next frame: without looping it stays on 4 and the timer stops, with looping it returns
// to 0. The hide flag and the click script take effect only at such an end, which is why the
// looping case with both set shows neither.
TEST_F(TimersTest, GifFrames) {
  struct Case {
    const char* what;
    int frame;
    int loop;
    int flagWord3;
    int wordA;
    int speed;
    int ticks;
    int frameAfter;
    bool running;
    bool hidden;
    bool clicked;
    int period;
  };
  // A running timer's period is a tenth of the speed, so 100 gives 10, and ClampTimerPeriod()
  // bounds the extremes; a stopped timer reports 0. The INT_MAX frame must end like any other
  // frame past the count, without the step to the next frame overflowing.
  const Case cases[] = {
      {"stops on the last frame and hides", 0, 0, 1, 0, 100, 5, 4, false, true, false, 0},
      {"runs its click script at the end", 0, 0, 0, 1, 100, 5, 4, false, false, true, 0},
      {"counts on", 0, 0, 0, 0, 100, 3, 3, true, false, false, 10},
      {"loop on wraps", 3, 1, 1, 1, 100, 2, 0, true, false, false, 10},
      {"a frame set beyond the count ends", 40, 0, 0, 0, 100, 1, 4, false, false, false, 0},
      {"a frame set beyond the count wraps", 40, 1, 0, 0, 100, 1, 0, true, false, false, 10},
      {"the last frame number ends", INT_MAX, 0, 0, 0, 100, 1, 4, false, false, false, 0},
      {"speed 0 runs at the shortest period", 0, 0, 0, 0, 0, 1, 1, true, false, false, 10},
      {"the largest speed", 0, 0, 0, 0, INT_MAX, 1, 1, true, false, false, ClampTimerPeriod(INT_MAX * 0.1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowSettingsSpec project = ThreePages();
    project.document.masterPage.objects.push_back(Object(kGifKind, "Anim"));
    CPlayerDlg& dlg = OpenWithScripts(project);
    CPageObject& gif = ObjectOf("Master Page", "Anim");
    const int id = gif.TimerId();
    gif.Param(AnimatedGifFields::kFrameCount) = 5;
    gif.Param(AnimatedGifFields::kCurrentFrame) = c.frame;
    gif.Param(AnimatedGifFields::kLoop) = c.loop;
    gif.Param(AnimatedGifFields::kSpeedPercent) = c.speed;
    gif.FlagWord(AnimatedGifFields::kHideWhenFinished) = c.flagWord3;
    gif.Word(AnimatedGifFields::kClickScriptWhenFinished) = c.wordA;
    SetScript(gif.m_clickScript, "Message(\"clicked\",\"\")");
    messages.clear();
    // This period is only a starting value: a tick that keeps the animation going sets the one
    // derived from the speed.
    Timers().SetTimer(id, 100000);
    for (int i = 0; i < c.ticks; ++i) dlg.OnTimer(id);
    EXPECT_EQ(gif.Param(AnimatedGifFields::kCurrentFrame), c.frameAfter);
    EXPECT_EQ(Timers().IsRunning(id), c.running);
    EXPECT_EQ(gif.m_hidden != 0, c.hidden);
    EXPECT_EQ(!messages.empty(), c.clicked);
    EXPECT_EQ(Timers().Period(id), c.period);
  }

  // An id no GIF owns is killed, and still reaches the pages.
  CPlayerDlg& dlg = OpenWithScripts();
  Timers().SetTimer(13, 100000);
  m_hooks.pageTimers.clear();
  dlg.OnTimer(13);
  EXPECT_FALSE(Timers().IsRunning(13));
  EXPECT_EQ(m_hooks.pageTimers.size(), 3u);
}

}  // namespace
}  // namespace kov
