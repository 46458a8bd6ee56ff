// The command sets the main window registers at set-up, reached through its executor:
// LoadText on a page object, the project's profile section, the song list the evaluator
// reads, and the video commands on an object without a video.
#include <QFile>
#include <QTimer>

#include "media/panorama/panorama_view.h"
#include "media/video/video_wnd.h"
#include "player/app/expr_queries_impl.h"
#include "player/app/launch_target.h"
#include "player/app/page_runtime_host.h"
#include "player/app/player_dlg_wiring.h"
#include "player/app/video_host_impl.h"
#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;

// Commands are exercised the way a user would trigger them: Run() puts the text on the "Runner"
// object's click script and fires that object's action. The script has finished when Run()
// returns, so results can be checked straight away, apart from work that is posted to the event
// loop.
class WiringTest : public ScriptWindowTest {
 protected:
  WindowSettingsSpec WithText() {
    WindowSettingsSpec project = ThreePages();
    project.profileSection = "Wired Show";
    project.document.pages[0].objects.push_back(Object(kTextKind, "Title"));
    // Placed at 100,100 so that it does not overlap "Title", which covers 10 to 30 in both
    // directions.
    project.document.pages[0].objects.push_back(Object(kRectangleKind, "Runner", 100, 100));
    return project;
  }
  // The previous click script is replaced, so repeated calls do not accumulate commands. Runner is
  // looked up on "Start", so that page must still own it.
  void Run(const std::string& text) {
    CPageObject& runner = ObjectOf("Start", "Runner");
    SetScript(runner.m_clickScript, text);
    m_dlg->DoObjectAction(6, runner);
  }
  void Touch(const std::string& name) {
    QFile file(QString::fromStdString(Path(name)));
    // The file is created empty and closed when the QFile leaves scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
};

TEST_F(WiringTest, LoadTextStoresThePageObjectsText) {
  Open(WithText(), true);
  Run("LoadText(\"Title\",\"STRING:Hello\")");
  // The "STRING:" prefix marks the rest as literal text and is not stored.
  EXPECT_EQ(ObjectOf("Start", "Title").m_text, "Hello");
}

TEST_F(WiringTest, SaveVariableWritesTheProjectsSection) {
  Open(WithText());
  m_variables.SetStringVariable("name$", "Ann");
  Run("SaveVariable(\"who\",\"name$\")");
  // The section comes from the project's profileSection, and what is saved is the variable's
  // value, not the name "name$" given in the command.
  EXPECT_EQ(m_registry.GetProfileString("Wired Show", "who", "?"), "Ann");
}

TEST_F(WiringTest, TheEvaluatorReadsTheSongListTheCommandsFill) {
  // Created in reverse order, so the list checked below cannot simply be following the order of
  // creation.
  Touch("b.ogg");
  Touch("a.ogg");
  Open(WithText());
  Run("SearchForFiles(\"\",\"*.ogg\")");
  IExprOwner* owner = m_variables.GetOwner();
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(owner->GetSongListSize(), 2);
  // Joined as project text.
  const std::string folder = m_dir.path().toStdString();
  EXPECT_EQ(owner->GetSongListItem(0), folder + "\\a.ogg");
  EXPECT_EQ(owner->GetSongListItem(1), folder + "\\b.ogg");
}

// The messages on both sides show that the video and sound commands neither interrupt the script
// nor stop it from reaching its end.
TEST_F(WiringTest, VideoCommandsOnAnObjectWithoutAVideoDoNothing) {
  Open(WithText(), true);
  Run("Message(\"before\",\"\")\nVideoPlay(\"Title\",\"\")\nVideoStop(\"Title\",\"\")\nWavePlay(\"x.wav\","
      "\"\")\nMessage(\"after\",\"\")");
  EXPECT_EQ(messages, (std::vector<std::string>{"before", "after"}));
}

TEST_F(WiringTest, TheVideoHostReachesTheWindow) {
  CPlayerDlg& dlg = Open(WithText(), true);
  ASSERT_NE(dlg.Wiring(), nullptr);
  PlayerVideoHost& host = dlg.Wiring()->VideoHost();

  host.SetVideoTimer(true);
  EXPECT_EQ(dlg.WindowState().timers.Period(kTimerVideo), 500);
  host.SetVideoTimer(false);
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(kTimerVideo));

  m_dialogs.QueueFileName("/films/a.mpg");
  EXPECT_EQ(host.ChooseOpenFile({"Open Video", "Videos|*.mpg||", "mpg", ""}), "/films/a.mpg");
  ASSERT_EQ(m_dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(m_dialogs.fileRequests[0].filter, "Videos|*.mpg||");
  // The one queued name was consumed by the call above, so this request gets no file and the host
  // reports that as nullopt.
  EXPECT_EQ(host.ChooseOpenFile({"Open Video", "Videos|*.mpg||", "mpg", "b.mpg"}), std::nullopt);

  m_variables.SetNumberVariable("scale", 4);
  // The host evaluates against the fixture's own variables: scale is 4, so scale*2 gives 8.
  EXPECT_EQ(host.EvaluateNumber("scale*2"), 8.0);

  host.SetErrorVariable(7);
  EXPECT_EQ(Number("CBK_Error"), 7);

  // The changes are relative and add up: 1 + 1 - 1 leaves 1. The window's input state has to show
  // the same count, since both are checked against it.
  host.ChangeFullScreenCount(1);
  host.ChangeFullScreenCount(1);
  host.ChangeFullScreenCount(-1);
  EXPECT_EQ(host.FullScreenCount(), 1);
  EXPECT_EQ(dlg.Input().fullScreenVideoCount, 1);
  host.ChangeFullScreenCount(-1);
  EXPECT_EQ(dlg.Input().fullScreenVideoCount, 0);
}

TEST_F(WiringTest, ThePlayingMediaObjectIsForgottenWhenItGoes) {
  CPlayerDlg& dlg = Open(WithText(), true);
  PlayerVideoHost& host = dlg.Wiring()->VideoHost();
  host.SetPlayingMediaObject(&ObjectOf("Start", "Title"));
  EXPECT_EQ(host.PlayingMediaObject(), &ObjectOf("Start", "Title"));
  dlg.PostDeleteObject(Page("Start"), ObjectOf("Start", "Title"));
  // The deletion is only posted, so the object exists until the event loop has run. The host must
  // drop its pointer at that point, or it would be left pointing at a destroyed object.
  RunEvents(30);
  ASSERT_EQ(Page("Start").FindObject("Title", false), nullptr);
  EXPECT_EQ(host.PlayingMediaObject(), nullptr);
  host.UpdateVideoInfoVariables();  // nothing to read, nothing touched
}

TEST_F(WiringTest, AnEndActionRunsTheObjectsScript) {
  CPlayerDlg& dlg = Open(WithText(), true);
  CPageObject& title = ObjectOf("Start", "Title");
  // A video's end runs the object's fifth script, not its click script, so the text has to be
  // attached here.
  SetScript(title.Script(AnyObjectFields::kFifthScript), "Message(\"ended\",\"\")");
  dlg.Wiring()->VideoHost().DoObjectAction(kActionVideoEnded, title);
  EXPECT_EQ(messages, std::vector<std::string>{"ended"});
}

// One event takes one text from the queue, so two queued texts need two events. After the first
// event only "one" has run; the second runs "two", and the third has nothing left to take.
TEST_F(WiringTest, EachQueuedScriptEventRunsOneText) {
  CPlayerDlg& dlg = Open(WithText(), true);
  dlg.GetDeferredScriptQueue().Enqueue("Message(\"one\",\"\")");
  dlg.GetDeferredScriptQueue().Enqueue("Message(\"two\",\"\")");
  dlg.PostRunQueuedScript();
  RunEvents(20);
  EXPECT_EQ(messages, std::vector<std::string>{"one"});
  dlg.PostRunQueuedScript();
  dlg.PostRunQueuedScript();  // finds the queue empty
  RunEvents(20);
  EXPECT_EQ(messages, (std::vector<std::string>{"one", "two"}));
}

// The launch waits about 300 ms for the program. Both scripts are posted at 30 ms and the messages
// are sampled at 150 ms, inside that wait, when neither may have run. Once the wait is over they
// run in the order they were posted.
TEST_F(WiringTest, PrivateEventsPostedDuringAWaitRunAfterIt) {
  CPlayerDlg& dlg = Open(WithText(), true);
  ASSERT_NE(dlg.Wiring()->Launcher(), nullptr);
  std::vector<std::string> seenDuring;
  QTimer::singleShot(30, [&] {
    dlg.PostRunScriptText("Message(\"text\",\"\")", false);
    dlg.GetDeferredScriptQueue().Enqueue("Message(\"queued\",\"\")");
    dlg.PostRunQueuedScript();
  });
  QTimer::singleShot(150, [&] { seenDuring = messages; });
  dlg.Wiring()->Launcher()->LaunchTarget("/bin/sleep", "WAIT 0.3", kLaunchProgram);
  EXPECT_TRUE(seenDuring.empty());
  RunEvents(30);
  EXPECT_EQ(messages, (std::vector<std::string>{"text", "queued"}));
}

TEST_F(WiringTest, ThePanoramaOfTheFirstPageGetsAViewOnTheWindow) {
  constexpr int32_t kPanoramaKind = 18;
  WindowSettingsSpec project = ThreePages();
  ObjectRecordSpec panorama = Object(kPanoramaKind, "Pano", 20, 20);
  panorama.right = 220;
  panorama.bottom = 120;
  project.document.pages[0].objects.push_back(panorama);
  CPlayerDlg& dlg = Open(project, true);
  // Lets the events posted while the page was being shown run before the view is looked for.
  RunEvents(20);
  EXPECT_NE(dlg.Document().PanoramaView(), nullptr);
  // The view has no meta-object of its own, so it is found by its name.
  const QList<QWidget*> views = dlg.Window()->findChildren<QWidget*>("vr");
  ASSERT_EQ(views.size(), 1);
  dlg.WindowState().pageRuntime->ShowPanoramaView(false);
  EXPECT_FALSE(views[0]->isVisible());
}

// The query object is given no window, so it has to find the running script through the main
// window by itself. The name is captured inside a replaced command 30 because it must be read
// while the script is still running.
TEST_F(WiringTest, CurrentObjectNamesTheMainWindowsRunningScript) {
  CPlayerDlg& dlg = Open(WithText());
  const PlayerExprQueries queries;
  std::optional<std::string> during;
  dlg.Executor().Commands().Set(30, [&](ScriptCommandContext&) {
    during = queries.CurrentScriptOwnerName();
    return ScriptCommandOutcome::kContinue;
  });
  Run("Message(\"x\",\"\")");
  EXPECT_EQ(during, "Runner");
}

}  // namespace
}  // namespace kov
