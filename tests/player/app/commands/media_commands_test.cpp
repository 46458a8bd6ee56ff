// The executor fixture names a member "slots", which Qt defines as a macro: it comes first.
#include "tests/script/script_executor_fixture.h"
// (its own block)
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include "media/video/video_wnd.h"
#include "platform/base/mci_service.h"
#include "player/app/commands/media_commands.h"
#include "script/script_command_table.h"
#include "tests/support/fake_media_graph.h"
#include "tests/support/fake_video_host.h"

namespace kov {
namespace {

// The executor's host with real objects behind the names "Vid" and "Pic".
class ObjectScriptHost : public FakeScriptHost {
 public:
  // Any other name gives null, which is how the tests name an object that does not exist.
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    if (reference == "Vid") return video;
    if (reference == "Pic") return picture;
    return nullptr;
  }
  CPageObject* video = nullptr;
  CPageObject* picture = nullptr;
};

// The main window evaluates the scale texts with the player's evaluator.
class EvaluatingVideoHost : public test::FakeVideoHost {
 public:
  // An empty text counts as -1 and is not evaluated. The evaluator pointer must be set before a
  // scale command runs; the fixture does so.
  std::optional<double> EvaluateNumber(const std::string& text) override {
    return text.empty() ? -1.0 : evaluator->EvaluateNumber(text);
  }
  CExprEvaluator* evaluator = nullptr;
};

// Gives the media commands what they need from the player, with a source folder and an MCI service
// that a test can exchange.
class MediaHost : public IMediaCommandHost {
 public:
  explicit MediaHost(IVideoWindowMaker& maker) : m_maker(maker) {}
  IVideoWindowMaker* VideoWindowMaker() override { return &m_maker; }
  // Replaces <SrcDir> at the start of the text, where its 8 characters are cut off; anywhere else
  // it stays.
  std::string ExpandPathMacros(std::string_view text) override {
    std::string out(text);
    if (out.starts_with("<SrcDir>")) out = srcDir + out.substr(8);
    return out;
  }
  IMciService* Mci() override { return mci; }
  // A fixed number, which the MCI test expects to find in place of <This>.
  uint64_t MainWindowHandle() override { return 62914567; }
  std::string srcDir;
  IMciService* mci = nullptr;

 private:
  IVideoWindowMaker& m_maker;
};

// Records the strings and answers from a table.
class RecordingMci : public IMciService {
 public:
  // A command that is not in the table is answered with an empty text. The result is 0 for every
  // string, so no test here sees a failing device.
  int SendString(std::string_view command, std::string& answer) override {
    sent.emplace_back(command);
    const auto it = answers.find(std::string(command));
    answer = it != answers.end() ? it->second : "";
    return 0;
  }
  std::vector<std::string> sent;
  std::map<std::string, std::string> answers;
};

// Runs media commands on a real video window over a fake media graph. No file is decoded, and the
// tests read the effects from the graph's fields and the window's state.
class MediaCommandsTest : public testing::Test {
 protected:
  // Members are built in the order of their declaration: the maker exists before media takes a
  // reference to it, and the host before the executor.
  MediaCommandsTest() : executor(host), media(maker) {
    host.executor = &executor;
    videoHost.evaluator = &host.evaluator;
    host.video = &video;
    host.picture = &picture;
    RegisterMediaCommands(executor.Commands(), media);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir = std::filesystem::temp_directory_path() / ("kov_media_cmd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    clip = (dir / "clip.avi").string();
    // One byte is enough, as the file has to exist but the fake graph does not read a video from
    // it.
    std::ofstream(clip) << "x";
    media.srcDir = dir.string();
    video.m_kind = ObjectKind::VIDEO;
    video.m_id = 4;
    video.m_rect = {0, 0, 80, 60};
    // The object already names its clip, so a test can begin with VideoPlay and needs no
    // VideoLoad.
    video.m_text = clip;
    video.Param(VideoFields::kKeepSound) = 1;
    // The rate is stored in thousandths, so 1000 is normal speed.
    video.Param(VideoFields::kRateTimes1000) = 1000;
    picture.m_kind = ObjectKind::IMAGE;
    picture.m_id = 5;
  }
  ~MediaCommandsTest() override {
    // The window is destroyed while the video host, the graphs and the parent are alive, and
    // deletions Qt has postponed are carried out before the folder goes.
    video.m_videoWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::filesystem::remove_all(dir);
  }

  // "|" separates script lines, as a shorter way to write a line break, and so cannot appear in an
  // argument. Messages from parsing fail the test, but the script still runs.
  int Run(const std::string& text) {
    std::string lines = text;
    ReplaceAll(lines, "|", "\n");
    RecordingDialogService quiet;
    script = std::make_unique<CScript>();
    script->ParseText(lines, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    EXPECT_TRUE(quiet.boxes.empty()) << text;
    script->m_ownerName = "Owner";
    return executor.RunScript(*script);
  }
  // Null as long as the object has no video window, and again after VideoClose.
  CVideoWnd* Window() { return VideoWindowOf(video); }
  // The cast holds because the maker gets its graphs from the fake factory. The result is null
  // without a window, so a test that reads the graph has to load or play first.
  test::FakeMediaGraph* Graph() {
    return Window() ? static_cast<test::FakeMediaGraph*>(Window()->Graph()) : nullptr;
  }

  ObjectScriptHost host;
  CScriptExecutor executor;
  QWidget parent;
  EvaluatingVideoHost videoHost;
  test::FakeMediaGraphs graphs;
  VideoWindowMaker maker{videoHost, &parent, graphs.Factory()};
  MediaHost media;
  std::filesystem::path dir;
  std::string clip;
  CPageObject video;
  CPageObject picture;
  std::unique_ptr<CScript> script;
};

TEST_F(MediaCommandsTest, LoadPlayPauseStopClose) {
  Run("VideoLoad(\"Vid\", \"<SrcDir>/clip.avi\")");
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->State(), kVideoOpened);
  EXPECT_EQ(Graph()->openedPath, clip);
  Run("VideoPlay(\"Vid\")");
  EXPECT_EQ(Window()->State(), kVideoPlaying);
  Run("VideoPause(\"Vid\")");
  EXPECT_EQ(Window()->State(), kVideoPaused);
  Run("VideoStop(\"Vid\")");
  EXPECT_EQ(Window()->State(), kVideoStopped);
  // Closing removes the window itself, whereas stopping keeps it with its clip.
  Run("VideoClose(\"Vid\")");
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(MediaCommandsTest, RewindAndSpeed) {
  Run("VideoPlay(\"Vid\")");
  // The graph counts in units of 100 nanoseconds and the script in milliseconds, a factor of
  // 10,000. 500 with RELATIVE moves 3,000,000 by 5,000,000 to 8,000,000; without it, 500 is the
  // place itself, 5,000,000.
  Graph()->position = 3'000'000;
  Run("VideoRewind(\"Vid\", \"500,RELATIVE\")");
  EXPECT_EQ(Graph()->position, 8'000'000);
  Run("VideoRewind(\"Vid\", \"500\")");
  EXPECT_EQ(Graph()->position, 5'000'000);
  // The argument may name a string variable: 250 ms become 2,500,000.
  Run("where$ = '250'|VideoRewind(\"Vid\", \"where$\")");
  EXPECT_EQ(Graph()->position, 2'500'000);
  // Speed is given in thousandths, so 1500 means 1.5. RELATIVE adds to the present rate: 1.5 + 0.5
  // = 2.0.
  Run("VideoSpeed(\"Vid\", \"1500\")");
  EXPECT_DOUBLE_EQ(Graph()->rate, 1.5);
  Run("VideoSpeed(\"Vid\", \"500,RELATIVE\")");
  EXPECT_DOUBLE_EQ(Graph()->rate, 2.0);
}

TEST_F(MediaCommandsTest, Param) {
  Run("VideoPlay(\"Vid\")");
  // Without "=" the word switches to the opposite state, so the same line twice ends where it
  // began.
  Run("VideoParam(\"Vid\", \"FULLSCREEN\")");
  EXPECT_TRUE(Window()->IsFullScreen());
  Run("VideoParam(\"Vid\", \"FULLSCREEN\")");
  EXPECT_FALSE(Window()->IsFullScreen());
  // With a value the state is set and not switched, so "off" on a normal window changes nothing.
  Run("VideoParam(\"Vid\", \"fullscreen=off\")");
  EXPECT_FALSE(Window()->IsFullScreen());
  // Spaces around "=" and after the value are allowed.
  Run("VideoParam(\"Vid\", \"fullscreen = on  \")");
  EXPECT_TRUE(Window()->IsFullScreen());
  Run("VideoParam(\"Vid\", \"fullscreen=off\")");
  // The host's count is back at 0, so each entry into full screen was matched by leaving it.
  EXPECT_EQ(videoHost.fullScreenCount, 0);

  Run("VideoParam(\"Vid\", \"loop=ON\")");
  EXPECT_TRUE(Window()->IsLooping());
  // As with full screen, the bare word turns the state round, here from on to off.
  Run("VideoParam(\"Vid\", \"loop\")");
  EXPECT_FALSE(Window()->IsLooping());
  Run("VideoParam(\"Vid\", \"mute=on\")");
  EXPECT_TRUE(Graph()->muted);
  Run("VideoParam(\"Vid\", \"mute=off\")");
  EXPECT_FALSE(Graph()->muted);
  // These two words choose the unit and take no value; each one undoes the other.
  Run("VideoParam(\"Vid\", \"frame\")");
  EXPECT_TRUE(Window()->UsesFrames());
  Run("VideoParam(\"Vid\", \"time\")");
  EXPECT_FALSE(Window()->UsesFrames());
  Run("VideoParam(\"Vid\", \"volume=on\")");  // unknown: nothing
  EXPECT_FALSE(Graph()->muted);
}

TEST_F(MediaCommandsTest, ScaleThroughTheEvaluator) {
  Run("VideoLoad(\"Vid\", \"" + clip + "\")");
  // Both parts are expressions: with w at 100, "w*2,w" gives a width of 200 and a height of 100.
  // The upper left corner stays at 0, 0.
  Run("w = 100|VideoScale(\"Vid\", \"w*2,w\")");
  EXPECT_EQ(video.m_rect, (Rect{0, 0, 200, 100}));
}

TEST_F(MediaCommandsTest, NoTargetOrANonVideoTargetDoesNothing) {
  for (const char* text : {"VideoPlay(\"Pic\")", "VideoPlay(\"none\")", "VideoLoad(\"Pic\", \"x\")",
                           "VideoParam(\"Pic\", \"fullscreen\")", "VideoRewind(\"Pic\", \"5\")"}) {
    Run(text);
    EXPECT_EQ(picture.m_videoWindow, nullptr) << text;
  }
  // None of the lines above reached the point of making a graph, not even the load with a file
  // name.
  EXPECT_EQ(graphs.made.size(), 0u);
  // Without a window, "fullscreen" toggles to off; the window is made, nothing opens.
  Run("VideoParam(\"Vid\", \"fullscreen\")");
  ASSERT_NE(Window(), nullptr);
  EXPECT_FALSE(Window()->IsFullScreen());
  EXPECT_EQ(Window()->State(), kVideoCreated);
}

TEST_F(MediaCommandsTest, InertCommandsChangeNothing) {
  // Ties the test to the size of the table, so adding or removing an inert command shows up here.
  ASSERT_EQ(std::size(kInertMediaCommands), 36u);
  Run("VideoPlay(\"Vid\")");
  // A copy of what the graph has recorded so far; the playing clip gives every inert command
  // something it could disturb.
  const auto log = Graph()->log;
  const Rect rect = video.m_rect;
  // s$ must hold a text before the loop, because the second argument passed below would change it
  // if it were carried out as an assignment.
  Run("n = 1|s$ = 'a'");
  for (std::string_view name : kInertMediaCommands) {
    const ScriptCommandDef* def = FindScriptCommand(name);
    // Each name must also be in the script command table, whose argument count decides how many
    // arguments the line gets.
    ASSERT_NE(def, nullptr) << name;
    std::string text = std::string(name) + "(";
    if (def->argumentCount >= 1) text += "\"Vid\"";
    if (def->argumentCount >= 2) text += ", \"s$ = 5\"";
    text += ")";
    // Counted again for each command, so that a new variable is blamed on the command that made
    // it.
    const size_t variables = host.evaluator.Variables().Size();
    host.invalidations.clear();
    Run(text);
    SCOPED_TRACE(text);
    EXPECT_EQ(host.evaluator.Variables().Size(), variables);
    std::string s;
    host.evaluator.GetStringVariable("s$", s);
    EXPECT_EQ(s, "a");
    EXPECT_TRUE(host.invalidations.empty());
    EXPECT_EQ(Graph()->log, log);
    EXPECT_EQ(video.m_rect, rect);
    EXPECT_EQ(Window()->State(), kVideoPlaying);
  }
}

TEST_F(MediaCommandsTest, MciCommandPutsTheAnswerInMciResult) {
  RecordingMci mci;
  media.mci = &mci;
  // The answer becomes a number in MCIResult: the word "playing" arrives as -2 and the digits
  // "1500" as 1500.
  mci.answers = {{"status Movie mode", "playing"}, {"status Movie position", "1500"}};
  const auto result = [this] {
    double value = 0;
    host.evaluator.GetNumberVariable("MCIResult", value);
    return value;
  };
  Run("MCICommand(\"status Movie mode\")");
  EXPECT_EQ(result(), -2);
  Run("what$ = 'status Movie position'|MCICommand(\"what$\")");
  EXPECT_EQ(result(), 1500);
  // <SrcDir> and <This> are replaced before sending, as the recorded string at the end shows. The
  // table has no answer for it, and the empty text becomes 0.
  Run("MCICommand(\"<SrcDir> at <This>\")");
  EXPECT_EQ(result(), 0);
  // An empty first argument sends nothing and leaves the variable as it was.
  Run("MCIResult = 7|MCICommand(\"\")");
  EXPECT_EQ(result(), 7);
  EXPECT_EQ(mci.sent, (std::vector<std::string>{"status Movie mode", "status Movie position",
                                                dir.string() + " at 62914567"}));
}

TEST_F(MediaCommandsTest, MciObjectSendsTheObjectsStrings) {
  RecordingMci mci;
  media.mci = &mci;
  // Any kind of object will do.
  picture.m_name = "Pic";
  picture.m_text = "<SrcDir>\\song.wav";
  // The first play sends two strings: one opens the object's file under the object's name as
  // alias, the next plays that alias.
  Run("MCIObject(\"Pic\", \"play\")");
  // The command is sent in lower case whatever its spelling in the script, and the file is not
  // opened a second time.
  Run("cmd$ = 'STOP'|MCIObject(\"Pic\", \"cmd$\")");
  Run("MCIObject(\"Pic\", \"\")");
  Run("MCIObject(\"Nobody\", \"play\")");
  EXPECT_EQ(mci.sent, (std::vector<std::string>{"open " + dir.string() + "\\song.wav alias Pic", "play Pic",
                                                "stop Pic"}));
  // Stopping does not close the device, so the object still counts as opened.
  EXPECT_EQ(picture.Param(MciMediaFields::kOpened), 1);
}

// The program window of an external program object, recording the menu commands it gets.
struct RecordingProgram : IExternalAppWindow {
  void CloseHosted() override {}
  void TerminateHosted() override {}
  // All three numbers are kept, so a test sees a left-out third part as the 0 that the command
  // fills in.
  void SendMenuCommand(int position, int item, int subItem) override {
    sent.push_back({position, item, subItem});
  }
  std::vector<std::array<int, 3>> sent;
};

TEST_F(MediaCommandsTest, SendCommandTakesTwoOrThreeNumbers) {
  struct Case {
    const char* script;
    std::vector<std::array<int, 3>> sent;
  };
  // Two numbers are the least that is sent, the missing third one then being 0. A single number or
  // an empty argument sends nothing.
  const Case cases[] = {
      {"SendCommand(\"Pic\", \"2,5,1\")", {{2, 5, 1}}},
      {"SendCommand(\"Pic\", \"2,5\")", {{2, 5, 0}}},
      {"SendCommand(\"Pic\", \"273,7,9\")", {{273, 7, 9}}},
      // What follows the third part is not read.
      {"SendCommand(\"Pic\", \"1,2,3,4\")", {{1, 2, 3}}},
      {"m$ = '4,6'|SendCommand(\"Pic\", \"m$\")", {{4, 6, 0}}},
      {"SendCommand(\"Pic\", \"2\")", {}},
      {"SendCommand(\"Pic\", \"\")", {}},
      {"SendCommand(\"Vid\", \"2,5\")", {}},
  };
  // The command looks at the kind as well as at the window, which is why "Vid" gets nothing in the
  // last case.
  picture.m_kind = ObjectKind::EXTERNALAPP;
  for (const Case& c : cases) {
    // A new program for each case starts with nothing recorded. The plain pointer is needed
    // because the object takes ownership, and it is valid until the next case replaces the window.
    auto program = std::make_unique<RecordingProgram>();
    RecordingProgram* p = program.get();
    picture.m_programWindow = std::move(program);
    Run(c.script);
    EXPECT_EQ(p->sent, c.sent) << c.script;
  }
  // Without its window, or on an object of another kind, nothing is sent.
  picture.m_programWindow.reset();
  Run("SendCommand(\"Pic\", \"2,5\")");
  auto program = std::make_unique<RecordingProgram>();
  RecordingProgram* p = program.get();
  picture.m_programWindow = std::move(program);
  // The object has a program window again, so the changed kind alone must stop the command.
  picture.m_kind = ObjectKind::IMAGE;
  Run("SendCommand(\"Pic\", \"2,5\")");
  EXPECT_TRUE(p->sent.empty());
  picture.m_programWindow.reset();
}

}  // namespace
}  // namespace kov
