// Private events (object deletion), object event actions, the error variable, and the
// message box that ends by itself.
#include <QDialog>
#include <QElapsedTimer>
#include <csignal>

#include "platform/qt/services/qt_dialog_service.h"
#include "platform/qt/services/shutdown_signals.h"
#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

// Opens a player window over a project built in memory, attaches short scripts to objects, and
// fires object events, close requests and window state changes at it directly. The recorded
// messages and the state of the objects then show what happened. Deletions are only posted, so
// those tests call RunEvents before they look for the result. The last two tests do without the
// window: one raises real process signals, the other times a real message box and then repeats the
// case with a recording service.
class MessagesTest : public ScriptWindowTest {
 protected:
  WindowSettingsSpec WithSelf() {
    WindowSettingsSpec project = ThreePages();
    project.document.pages[0].objects.push_back(Object(kRectangleKind, "Self"));
    // A neighbour that has to survive when Self is deleted.
    project.document.pages[0].objects.push_back(Object(kRectangleKind, "Other"));
    return project;
  }
};

TEST_F(MessagesTest, AnObjectThatDeletesItselfRunsOnAndGoesWhenTheRunEnds) {
  CPlayerDlg& dlg = Open(WithSelf(), true);
  CPageObject& self = ObjectOf("Start", "Self");
  // The pause gives the posted deletion time to arrive while the script is still running, so the
  // message after it shows that the object was not removed under its own script.
  SetScript(self.m_clickScript, "DeleteObject(\"Self\")\nPause(\"50\")\nMessage(\"still running\",\"\")");
  dlg.DoObjectAction(6, self);
  EXPECT_EQ(messages, std::vector<std::string>{"still running"});
  // The run has ended but no further events have been handled, so the object is still on its page.
  EXPECT_NE(Page("Start").FindObject("Self", false), nullptr);
  RunEvents(30);
  EXPECT_EQ(Page("Start").FindObject("Self", false), nullptr);
  EXPECT_NE(Page("Start").FindObject("Other", false), nullptr);
}

TEST_F(MessagesTest, AProjectReplacedBeforeTheEventDeletesNothing) {
  CPlayerDlg& dlg = Open(WithSelf(), true);
  dlg.PostDeleteObject(Page("Start"), ObjectOf("Start", "Self"));
  // The new project has an object of the same name on the same page, so its survival shows that
  // the pending event is not matched by name alone.
  ASSERT_TRUE(dlg.Serialize(ProjectStreamBytes(30, WithSelf())));
  RunEvents(30);
  EXPECT_NE(Page("Start").FindObject("Self", false), nullptr);
  // Without a replacement the same event deletes it.
  dlg.PostDeleteObject(Page("Start"), ObjectOf("Start", "Self"));
  RunEvents(30);
  EXPECT_EQ(Page("Start").FindObject("Self", false), nullptr);
}

TEST_F(MessagesTest, ObjectEventActions) {
  CPlayerDlg& dlg = Open(WithSelf());
  CPageObject& self = ObjectOf("Start", "Self");
  SetScript(self.m_pressScript, "Message(\"press\",\"\")");
  SetScript(self.m_clickScript, "Message(\"click\",\"\")");
  SetScript(self.Script(AnyObjectFields::kFourthScript), "Message(\"fourth\",\"\")");
  SetScript(self.Script(AnyObjectFields::kFifthScript), "Message(\"fifth\",\"\")");
  // Seven events give four messages, so three of them start no script here. The messages come in
  // event order, and 6 is the one that runs the click script.
  for (int event : {1, 4, 5, 6, 7, 8, 9}) dlg.DoObjectAction(event, self);
  EXPECT_EQ(messages, (std::vector<std::string>{"press", "click", "fourth", "fifth"}));
  EXPECT_EQ(m_hooks.runs, (std::vector<std::string>(4, "Self")));
  // Events 2 and 3 need no script: 2 hides the object, 3 moves on from Start to Second.
  dlg.DoObjectAction(2, self);
  EXPECT_EQ(self.m_hidden, 1);
  dlg.DoObjectAction(3, self);
  EXPECT_EQ(Current(), "Second");
}

TEST_F(MessagesTest, TheErrorVariableAndItsObject) {
  WindowSettingsSpec project = ThreePages();
  project.document.masterLayer.objects.push_back(Object(kRectangleKind, "CBK_Error"));
  CPlayerDlg& dlg = Open(project);
  dlg.SetErrorVariable(-7);
  // The variable holds the number and the object of the same name shows it as text, hence -7 here
  // and "-7" below.
  EXPECT_EQ(Number("CBK_Error"), -7);
  EXPECT_EQ(ObjectOf("Master Layer", "CBK_Error").m_text, "-7");
  EXPECT_EQ(dlg.GetObjectValue("Nowhere"), Size{});
}

TEST_F(MessagesTest, OnlyACloseTheUserAskedForConsultsCbkExit) {
  WindowSettingsSpec project = ThreePages();
  project.document.masterLayer.objects.push_back(Object(kRectangleKind, "CBK_EXIT"));
  CPlayerDlg& dlg = Open(project, true);
  SetScript(ObjectOf("Master Layer", "CBK_EXIT").m_clickScript, "Message(\"kept\",\"\")");
  // The click script of CBK_EXIT runs in place of closing, so the window stays open.
  dlg.OnCloseRequest();
  EXPECT_EQ(messages, std::vector<std::string>{"kept"});
  EXPECT_FALSE(dlg.Window()->HasEnded());
  dlg.OnSystemClose();
  // Still a single "kept": the system close ended the window without running the script again.
  EXPECT_EQ(messages, std::vector<std::string>{"kept"});
  EXPECT_TRUE(dlg.Window()->HasEnded());
}

TEST_F(MessagesTest, MinimisingWithABackdropHidesTheWindowAndRestoringBringsItBack) {
  WindowSettingsSpec project = ThreePages();
  project.backdropOn = 1;
  project.border = 1;
  CPlayerDlg& dlg = Open(project, true);
  ASSERT_NE(dlg.WindowState().backdrop, nullptr);
  // The arguments are the state being left and the state being entered. The next call reports a
  // plain restore, so the maximised state must have been remembered from this one.
  dlg.OnWindowStateChange(Qt::WindowMaximized, Qt::WindowMinimized);
  EXPECT_FALSE(dlg.Window()->isVisible());
  dlg.OnWindowStateChange(Qt::WindowMinimized, Qt::WindowNoState);
  EXPECT_TRUE(dlg.Window()->isVisible());
  EXPECT_TRUE(dlg.Window()->isMaximized());  // as it was before
  // Leaving the maximised state repaints the border strips once the frame is redrawn.
  dlg.OnWindowStateChange(Qt::WindowMaximized, Qt::WindowNoState);
  RunEvents(20);
}

TEST(ShutdownSignals, ArriveOnTheEventLoopAndGoAwayWithTheNotifier) {
  std::vector<int> received;
  {
    ShutdownSignals handlers([&](int signal) { received.push_back(signal); });
    // The default action of these signals would end the test process, so nothing may be raised
    // unless the handlers are in place.
    ASSERT_TRUE(handlers.IsActive());
    raise(SIGHUP);
    raise(SIGINT);
    raise(SIGTERM);
    EXPECT_TRUE(received.empty());  // nothing runs inside the handler
    QElapsedTimer clock;
    clock.start();
    // Waits for all three signals, but gives up after two seconds so that a lost one fails the
    // test and does not hang it.
    while (received.size() < 3 && clock.elapsed() < 2000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGINT, SIGTERM}));
  // The previous (default) disposition is back.
  struct sigaction now = {};
  // With a null new action, sigaction only reads the current one. The inner scope has already
  // destroyed the notifier.
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(MessageBoxTimeout, EndsOnlyItsOwnBoxWithOne) {
  QtDialogService dialogs;
  QDialog beside;
  beside.show();
  QElapsedTimer clock;
  clock.start();
  bool timedOut = false;
  // A Yes/No box has no OK button, so kIdOk marks the time-out and cannot be confused with an
  // answer.
  EXPECT_EQ(dialogs.MessageBoxWithTimeout("Waiting", "Title", kMbYesNo, 200, timedOut), kIdOk);
  EXPECT_TRUE(timedOut);
  // Ten milliseconds of slack below the requested 200 allow for timer inaccuracy.
  EXPECT_GE(clock.elapsed(), 190);
  EXPECT_TRUE(beside.isVisible());

  RecordingDialogService recording;
  recording.QueueTimeout();
  recording.QueueAnswer(kIdNo);
  EXPECT_EQ(recording.MessageBoxWithTimeout("a", "", kMbYesNo, 100, timedOut), kIdOk);
  EXPECT_TRUE(timedOut);
  // Queued results are used up in order, and the flag left true by the first call has to be reset
  // by this one.
  EXPECT_EQ(recording.MessageBoxWithTimeout("b", "", kMbYesNo, 100, timedOut), kIdNo);
  EXPECT_FALSE(timedOut);
}

}  // namespace
}  // namespace kov
