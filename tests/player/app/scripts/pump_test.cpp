// The message pump while a script waits: keys reach the window, a page switch ends the
// wait, a close ends the run and then the window, and waiting sleeps.
#include <time.h>

#include <QKeyEvent>
#include <QTimer>

#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using PumpTest = ScriptWindowTest;

TEST_F(PumpTest, AKeyPostedDuringAWaitReachesTheWindowsKeyHandling) {
  WindowSettingsSpec project = ThreePages();
  project.document.masterLayer.objects.push_back(Object(kRectangleKind, "CBK_EXIT"));
  CPlayerDlg& dlg = Open(project, true);
  SetScript(ObjectOf("Master Layer", "CBK_EXIT").m_clickScript, "Message(\"exit asked\",\"\")");
  CScript waiting;
  SetScript(waiting, "Pause(\"300\")\nMessage(\"after\",\"\")");
  waiting.m_ownerName = "waiter";
  QCoreApplication::postEvent(dlg.Window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(dlg.RunScript(waiting), 1);
  // Esc is Cancel; "CBK_EXIT" takes it, nested inside the waiting run.
  EXPECT_EQ(messages, (std::vector<std::string>{"exit asked", "after"}));
  EXPECT_FALSE(dlg.Window()->HasEnded());
}

TEST_F(PumpTest, APageSwitchDuringThePumpEndsTheWait) {
  CPlayerDlg& dlg = Open(ThreePages(), true);
  bool pumpResult = true;
  dlg.Executor().Commands().Set(87, [&](ScriptCommandContext& c) {
    QTimer::singleShot(0, [&] { dlg.SwitchPage(0, -1, -1, 3, ""); });
    // The switch is handled in one of these pumps.
    for (int i = 0; i < 50 && pumpResult; ++i) {
      pumpResult = c.host.PumpMessages();
      RunEvents(0);
    }
    return pumpResult ? ScriptCommandOutcome::kContinue : ScriptCommandOutcome::kInterrupted;
  });
  CScript script;
  SetScript(script, "Refresh(\"\")\nMessage(\"after\",\"\")");
  script.m_ownerName = "Start";
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(dlg.RunScript(script), 0);
  EXPECT_FALSE(pumpResult);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Current(), "Second");

  // A wait until a deadline ends the same way, long before its deadline (which is far
  // enough off that no load on the machine reaches it).
  CScript pause;
  SetScript(pause, "Pause(\"60000\")\nMessage(\"after\",\"\")");
  pause.m_ownerName = "Second";
  clock.restart();
  QTimer::singleShot(50, [&] { dlg.SwitchPage(0, -1, -1, 3, ""); });
  EXPECT_EQ(dlg.RunScript(pause), 0);
  EXPECT_LT(clock.elapsed(), 30000);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Current(), "Third");
}

TEST_F(PumpTest, ACloseDuringAPumpEndsTheRunAndThenTheWindow) {
  CPlayerDlg& dlg = Open(ThreePages(), true);
  CScript script;
  SetScript(script, "For i=1 To infinity\nPause(\"20\")\nNext i\nMessage(\"after\",\"\")");
  script.m_ownerName = "Start";
  QTimer::singleShot(100, [&] { dlg.Window()->close(); });
  // The loop never ends by itself: that the run returns is what shows the close got in.
  EXPECT_EQ(dlg.RunScript(script), 0);
  EXPECT_TRUE(messages.empty());
  // The close waited for the outermost run; it is carried out from the event loop.
  EXPECT_FALSE(dlg.Window()->HasEnded());
  RunEvents(50);
  EXPECT_TRUE(dlg.Window()->HasEnded());
}

TEST_F(PumpTest, AnEndlessForThatOnlyPumpsEndsOnClose) {
  CPlayerDlg& dlg = Open(ThreePages(), true);
  CScript script;
  SetScript(script, "For i=1 To infinity\nx=i\nNext i");
  script.m_ownerName = "Start";
  QTimer::singleShot(100, [&] { dlg.OnSystemClose(); });
  EXPECT_EQ(dlg.RunScript(script), 0);
  RunEvents(50);
  EXPECT_TRUE(dlg.Window()->HasEnded());
}

TEST_F(PumpTest, AProjectSwitchWaitsForTheOutermostRun) {
  CPlayerDlg& dlg = Open(ThreePages(), true);
  WindowSettingsSpec other = ThreePages();
  other.document.pages = {NamedPage("Elsewhere")};
  const std::string path = Path("other.kov");
  {
    const std::vector<uint8_t> bytes = ProjectStreamBytes(30, other);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  CScript inner;
  SetScript(inner, "Pause(\"350\")\nMessage(\"inner\",\"\")");
  inner.m_ownerName = "inner";
  dlg.Executor().Commands().Set(35, [&](ScriptCommandContext& c) {
    c.executor.RunScript(inner);
    return ScriptCommandOutcome::kContinue;
  });
  CScript outer;
  SetScript(outer, "RunScript(\"x\")\nMessage(\"outer\",\"\")");
  outer.m_ownerName = "Start";
  QTimer::singleShot(20, [&] { dlg.RequestProjectSwitch(path, ""); });
  EXPECT_EQ(dlg.RunScript(outer), 1);
  // Timer 999 ticked while the nested run waited; the pages it runs on are still there.
  EXPECT_EQ(messages, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_EQ(Current(), "Start");
  RunEvents(250);
  EXPECT_EQ(Current(), "Elsewhere");
}

TEST_F(PumpTest, AOneSecondWaitSleepsOnTheEventLoop) {
  CPlayerDlg& dlg = Open(ThreePages(), true);
  const double cpuBefore = ProcessSeconds();
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(dlg.PumpMessagesUntil(std::chrono::steady_clock::now() + std::chrono::seconds(1)));
  EXPECT_GE(clock.elapsed(), 990);
  EXPECT_LT(ProcessSeconds() - cpuBefore, 0.1);
}

}  // namespace
}  // namespace kov
