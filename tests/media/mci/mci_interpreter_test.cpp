// The MCI interpreter over fake media graphs: the command grammar with its answers and
// failures, the devices' modes, positions and windows, nested waits, and the strings an
// MCI media object sends through it.
#include "media/mci/mci_interpreter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "player/pages/page_object.h"
#include "script/path_macro_expander.h"
#include "tests/support/fake_media_graph.h"
#include "tests/support/fake_video_host.h"

namespace kov {
namespace {

// The one handle that findWindow knows. The command strings below spell it out as "parent 4242",
// so the number has to be changed in both places.
constexpr uint64_t kParentHandle = 4242;

// Stands in for the real macro expander: it replaces "<SrcDir>" at the very start of the text and
// returns anything else unchanged.
class FolderMacros : public IPathMacroExpander {
 public:
  std::string ExpandPathMacros(std::string_view text) const override {
    std::string out(text);
    // 8 is the length of "<SrcDir>". With the folder /tmp/x, "<SrcDir>\media\clip.avi" becomes
    // "/tmp/x\media\clip.avi"; the backslashes stay until resolvePath turns them round.
    if (out.starts_with("<SrcDir>")) out = folder + out.substr(8);
    return out;
  }
  std::string folder;
};

// Wires an interpreter to fake graphs, a fake wait and a folder of dummy files. The services hold
// pointers to these members, so mci is declared after them and is also reset first in the
// destructor.
class MciTest : public testing::Test {
 protected:
  MciTest() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process reuse the name, which works because the destructor removes the
    // folder.
    dir = std::filesystem::temp_directory_path() / ("kov_mci_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "media");
    // The files hold a single byte, as the fake graph decides what a path contains and only
    // existence matters. "missing.avi" is left out on purpose for the file-not-found cases.
    for (const char* name :
         {"clip.avi", "My Clip.avi", "song.wav", "broken.avi", "a.wav", "media/clip.avi", "media/song.wav"})
      std::ofstream(dir / name) << "x";
    macros.folder = dir.string();
    // Adjusts the fake source by path: a .wav has no picture and no frame rate, which is why it
    // gets no window and refuses the frames time format, and broken.avi fails to open.
    graphs.sourceFor = [](test::FakeMediaSource& source, const std::string& path) {
      if (path.ends_with(".wav")) {
        source.hasVideo = false;
        source.frameRate = 0;
      }
      if (path.ends_with("broken.avi")) source.openCode = kMediaNotPlayable;
    };
    MciServices services;
    services.graphs = graphs.Factory();
    services.wait = &wait;
    // Expands macros, turns backslashes into slashes and puts relative names under the test
    // folder. "clip.avi" becomes dir/clip.avi, while "<SrcDir>\media\clip.avi" already starts with
    // a slash after expansion and is returned as it is.
    services.resolvePath = [this](std::string_view element) {
      std::string path = macros.ExpandPathMacros(element);
      for (char& c : path)
        if (c == '\\') c = '/';
      return path.starts_with("/") ? path : (dir / path).string();
    };
    // Any other handle finds no window, which is how "parent 999" comes to fail with
    // kMciErrorNoWindow.
    services.findWindow = [this](uint64_t handle) { return handle == kParentHandle ? &parent : nullptr; };
    mci = std::make_unique<MciInterpreter>(std::move(services));
  }
  // The order matters. The interpreter goes first, while the graphs, the wait service and the
  // parent widget still exist. Its deferred deletions are then run by hand, since no event loop is
  // running here, and last the files are removed.
  ~MciTest() override {
    mci.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::filesystem::remove_all(dir);
  }

  // Leaves the answer in the fixture's member, so a later Send overwrites it. Code that sends from
  // inside a wait and needs its own result must pass a string of its own.
  int Send(const std::string& command) { return mci->SendString(command, answer); }
  // Drops the result code; use Send where success itself has to be checked.
  std::string Answer(const std::string& command) {
    Send(command);
    return answer;
  }
  // The downcast holds because the interpreter gets its graphs from graphs.Factory(). Take the
  // pointer again after a close and reopen, as the name then belongs to another graph.
  test::FakeMediaGraph* Graph(std::string_view name) {
    return static_cast<test::FakeMediaGraph*>(mci->GraphOf(name));
  }

  std::filesystem::path dir;
  FolderMacros macros;
  QWidget parent;
  test::FakeMediaGraphs graphs;
  test::HookedWaitService wait;
  std::unique_ptr<MciInterpreter> mci;
  std::string answer;
};

constexpr const char* kOpenMovie = "open clip.avi alias movie style child parent 4242";
constexpr const char* kOpenSong = "open song.wav alias song";

// Each row runs its preparing commands and then checks the result code and answer of one more. The
// fake clip lasts 2000 ms and counts 50 frames, so 25 frames make a second: after "seek movie to
// 25" in frames the position reads 25, which is 1000 ms.
TEST_F(MciTest, Grammar) {
  struct Case {
    std::vector<std::string> before;  // their results are not looked at
    std::string command;
    int result;
    std::string answer;
  } cases[] = {
      {{}, kOpenMovie, 0, ""},
      {{}, "OPEN clip.avi ALIAS movie TYPE mpegvideo STYLE CHILD PARENT 4242 SHAREABLE WAIT", 0, ""},
      {{}, "open clip.avi alias movie style popup notify", 0, ""},
      {{}, "", kMciErrorUnrecognizedCommand, ""},
      {{}, "open", kMciErrorMissingParameter, ""},
      {{}, "open \"clip.avi alias movie", kMciErrorMissingParameter, ""},
      {{}, "open clip.avi alias", kMciErrorMissingParameter, ""},
      {{}, "open clip.avi alias movie style round", kMciErrorUnrecognizedKeyword, ""},
      {{}, "open clip.avi alias movie parent abc", kMciErrorBadInteger, ""},
      {{}, "open clip.avi alias movie style child parent 999", kMciErrorNoWindow, ""},
      {{}, "open clip.avi alias movie wait loudly", kMciErrorUnrecognizedKeyword, ""},
      {{"open clip.avi alias movie loudly"}, "status movie loudly mode", 0, "stopped"},
      {{}, "open missing.avi alias movie", kMciErrorFileNotFound, ""},
      {{}, "open broken.avi alias movie", kMciErrorInvalidFile, ""},
      {{"open broken.avi alias movie"}, "status movie mode", kMciErrorInvalidDeviceName, ""},
      {{}, "open cdaudio", kMciErrorFileNotFound, ""},
      {{}, "status cdaudio mode", kMciErrorInvalidDeviceName, ""},
      {{kOpenMovie}, "open song.wav alias MOVIE", kMciErrorDuplicateAlias, ""},
      {{kOpenMovie}, "spin movie", kMciErrorUnrecognizedCommand, ""},
      {{kOpenMovie}, "play movie fast", kMciErrorUnrecognizedKeyword, ""},
      {{kOpenMovie}, "play", kMciErrorMissingParameter, ""},
      // Names with blanks, as aliases and as elements.
      {{"open clip.avi alias My Movie"}, "status my movie mode", 0, "stopped"},
      {{"open clip.avi alias My Movie", kOpenMovie}, "close my movie", 0, ""},
      {{"open clip.avi alias My"}, "status my movie mode", kMciErrorUnrecognizedKeyword, ""},
      {{"open \"My Clip.avi\" alias clip"}, "status clip ready", 0, "true"},
      {{"open My Clip.avi alias clip"}, "status clip ready", 0, "true"},
      {{"open My Clip.avi"}, "status My Clip.avi mode", 0, "stopped"},
      {{"open <SrcDir>\\media\\clip.avi alias clip"}, "status clip length", 0, "2000"},
      // Status.
      {{kOpenMovie}, "status movie mode", 0, "stopped"},
      {{kOpenMovie}, "STATUS MOVIE MODE", 0, "stopped"},
      {{kOpenMovie, "play movie"}, "status movie mode", 0, "playing"},
      {{kOpenMovie, "play movie", "pause movie"}, "status movie mode", 0, "paused"},
      {{kOpenMovie, "play movie", "pause movie", "resume movie"}, "status movie mode", 0, "playing"},
      {{kOpenMovie, "play movie", "stop movie"}, "status movie mode", 0, "stopped"},
      {{kOpenMovie}, "status movie ready", 0, "true"},
      {{kOpenMovie}, "status movie length", 0, "2000"},
      {{kOpenMovie}, "status movie position", 0, "0"},
      {{kOpenMovie}, "status movie time format", 0, "milliseconds"},
      {{kOpenMovie}, "status movie volume", kMciErrorUnrecognizedKeyword, ""},
      {{kOpenMovie}, "status movie", kMciErrorMissingParameter, ""},
      {{kOpenMovie}, "status movie mode now", kMciErrorUnrecognizedKeyword, ""},
      {{kOpenMovie, "close movie"}, "status movie mode", kMciErrorInvalidDeviceName, ""},
      {{kOpenMovie, kOpenSong, "close all"}, "status song mode", kMciErrorInvalidDeviceName, ""},
      // Time formats.
      {{kOpenMovie}, "set movie time format frames", 0, ""},
      {{kOpenMovie, "set movie time format frames"}, "status movie time format", 0, "frames"},
      {{kOpenMovie, "set movie time format frames"}, "status movie length", 0, "50"},
      {{kOpenMovie, "set movie time format frames", "seek movie to 25"}, "status movie position", 0, "25"},
      {{kOpenMovie, "set movie time format frames", "set movie time format ms"},
       "status movie length",
       0,
       "2000"},
      {{kOpenMovie}, "set movie time format milliseconds", 0, ""},
      {{kOpenMovie}, "set movie time format smpte", kMciErrorBadTimeFormat, ""},
      {{kOpenSong}, "set song time format frames", kMciErrorBadTimeFormat, ""},
      {{kOpenMovie}, "set movie volume to 5", kMciErrorUnrecognizedKeyword, ""},
      // Seek and play positions.
      {{kOpenMovie, "seek movie to 500"}, "status movie position", 0, "500"},
      {{kOpenMovie, "seek movie to end"}, "status movie position", 0, "2000"},
      {{kOpenMovie, "seek movie to 500", "seek movie to start"}, "status movie position", 0, "0"},
      {{kOpenMovie, "play movie", "seek movie to 500"}, "status movie mode", 0, "stopped"},
      {{kOpenMovie}, "seek movie to 5000", kMciErrorOutOfRange, ""},
      {{kOpenMovie}, "seek movie to abc", kMciErrorBadInteger, ""},
      {{kOpenMovie}, "seek movie to -5", kMciErrorBadInteger, ""},
      {{kOpenMovie}, "seek movie", kMciErrorMissingParameter, ""},
      {{kOpenMovie, "play movie from 500 to 1500 notify"}, "status movie position", 0, "500"},
      {{kOpenMovie}, "play movie from 1500 to 500", kMciErrorOutOfRange, ""},
      {{kOpenMovie}, "play movie from x", kMciErrorOutOfRange, ""},
      // Windows.
      {{kOpenMovie}, "put movie window at 10 20 160 120", 0, ""},
      {{kOpenMovie}, "put movie window at -10 -20 160 120", 0, ""},
      {{kOpenMovie}, "put movie window at 10 20 160", kMciErrorMissingParameter, ""},
      {{kOpenMovie}, "put movie window at 10 20 a 120", kMciErrorBadInteger, ""},
      {{kOpenMovie}, "put movie window at 10 20 -1 120", kMciErrorOutOfRange, ""},
      {{kOpenMovie}, "put movie destination at 1 2 3 4", kMciErrorUnrecognizedKeyword, ""},
      {{kOpenSong}, "put song window at 1 2 3 4", kMciErrorNoWindow, ""},
      {{kOpenMovie}, "window movie state show", 0, ""},
      {{kOpenMovie}, "window movie state hide", 0, ""},
      {{kOpenMovie}, "window movie state maximized", kMciErrorUnrecognizedKeyword, ""},
      {{"open clip.avi alias movie"}, "window movie state show", kMciErrorNoWindow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Closes what the previous row opened, since the rows reuse the same aliases and would
    // otherwise fail with kMciErrorDuplicateAlias.
    mci->CloseAll();
    for (const std::string& command : c.before) Send(command);
    // Filled with junk beforehand, so a row that expects "" proves that the command cleared the
    // answer and did not just leave it untouched.
    answer = "left over";
    EXPECT_EQ(Send(c.command), c.result);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(MciTest, AFailedOpenRegistersNothing) {
  // The three opens fail for different reasons: no such file, a file the graph rejects although
  // the window is valid, and a playable file whose parent window is unknown. Each must undo
  // whatever was set up before the failure.
  for (const char* command :
       {"open missing.avi alias movie", "open broken.avi alias movie style child parent 4242",
        "open clip.avi alias movie style child parent 999"}) {
    SCOPED_TRACE(command);
    EXPECT_NE(Send(command), 0);
    EXPECT_TRUE(mci->DeviceNames().empty());
    // Widgets removed with deleteLater stay children of the parent until this event is delivered,
    // so the child list can only be checked afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent.children().isEmpty());
    EXPECT_EQ(graphs.alive, 0);
  }
}

// Graph positions count in units of 100 ns, 10,000 to the millisecond, so 7,000,000 is answered as
// "700".
TEST_F(MciTest, StopKeepsThePositionAndPlayGoesOn) {
  ASSERT_EQ(Send(kOpenMovie), 0);
  test::FakeMediaGraph* graph = Graph("movie");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->openedPath, (dir / "clip.avi").string());
  ASSERT_EQ(Send("play movie"), 0);
  graph->position = 7'000'000;
  EXPECT_EQ(Answer("status movie position"), "700");
  // Cleared after the first play, so the log compared below holds just what the stop and the
  // second play did.
  graph->log.clear();
  ASSERT_EQ(Send("stop movie"), 0);
  EXPECT_EQ(Answer("status movie position"), "700");
  ASSERT_EQ(Send("play movie"), 0);
  // Rested and run again; the back end's rewinding stop and a seek are never used.
  EXPECT_EQ(graph->log, (std::vector<std::string>{"rest", "run"}));
  EXPECT_EQ(Answer("status movie mode"), "playing");
}

TEST_F(MciTest, PlaysEndRepeatAndStopAtTheirEndPoint) {
  ASSERT_EQ(Send(kOpenMovie), 0);
  test::FakeMediaGraph* graph = Graph("movie");
  // To the end of the media: stopped at its length; a further play has nothing to play.
  ASSERT_EQ(Send("play movie"), 0);
  // Plays the part of the back end reporting that the media has run out.
  graph->DeliverEnd();
  EXPECT_EQ(Answer("status movie mode"), "stopped");
  EXPECT_EQ(Answer("status movie position"), "2000");
  // The device rests at its end point, so this play succeeds with 0 and yet leaves the mode at
  // "stopped". Playing again needs a "from" or a seek.
  ASSERT_EQ(Send("play movie"), 0);
  EXPECT_EQ(Answer("status movie mode"), "stopped");
  // Repeating: back to the start point and on.
  ASSERT_EQ(Send("play movie from 200 repeat"), 0);
  // With "repeat" the end leads back to the "from" point, not to the beginning: 200 ms times
  // 10,000 is the 2,000,000 expected below.
  graph->DeliverEnd();
  EXPECT_EQ(Answer("status movie mode"), "playing");
  EXPECT_EQ(graph->position, 2'000'000);
  EXPECT_TRUE(graph->running);
  // Up to a point: stopped there once the position passes it.
  ASSERT_EQ(Send("play movie from 0 to 1200"), 0);
  // 1250 ms, just past the end point of 1200 ms. No events are processed before the next command,
  // so the status query itself has to notice the overrun and stop the graph. The position then
  // reads 1200, the point asked for, and not 1250.
  graph->position = 12'500'000;
  EXPECT_EQ(Answer("status movie mode"), "stopped");
  EXPECT_EQ(Answer("status movie position"), "1200");
  EXPECT_FALSE(graph->running);
}

// A command with "wait" does not return until its play is over. The onPump hook runs inside that
// wait and so acts as whatever happens meanwhile, including commands sent to the same interpreter.
TEST_F(MciTest, PlayWaitReturnsWhenThePlayEndsOrTheDeviceGoes) {
  ASSERT_EQ(Send(kOpenMovie), 0);
  wait.onPump = [this] { Graph("movie")->DeliverEnd(); };
  EXPECT_EQ(Send("play movie wait"), 0);
  EXPECT_EQ(Answer("status movie mode"), "stopped");

  wait.onPump = [this] { Send("stop movie"); };
  // "from 0" is needed, as the play before ended at the end of the media, where a plain play would
  // have nothing to do and no wait would be tested.
  EXPECT_EQ(Send("play movie from 0 wait"), 0);
  EXPECT_EQ(Answer("status movie mode"), "stopped");

  // Closed and opened again under the same name while waiting: the wait ends, and the
  // new device is left as it is.
  wait.onPump = [this] {
    Send("close movie");
    Send(kOpenMovie);
  };
  // The waiting command must not recognise its device by name alone: "movie" exists again when the
  // wait resumes, but it is a different device. Being freshly opened and never played, it has to
  // read "stopped".
  EXPECT_EQ(Send("play movie from 0 wait"), 0);
  EXPECT_EQ(Answer("status movie mode"), "stopped");
  EXPECT_EQ(mci->DeviceNames(), (std::vector<std::string>{"movie"}));
}

TEST_F(MciTest, AnOpenWaitsForTheOutcome) {
  // The graph now withholds the outcome of an open until FinishOpen is called, so the open command
  // has to wait for it.
  graphs.source.deferOpen = true;
  // Asked while it opens, the device is not ready; its outcome ends the wait.
  std::string mode, ready;
  wait.onPump = [&] {
    // The nested commands answer into strings of their own. The fixture's answer is in use by the
    // outer open at this moment and would be overwritten.
    mci->SendString("status movie mode", mode);
    mci->SendString("status movie ready", ready);
    graphs.Last()->FinishOpen();
  };
  EXPECT_EQ(Send(kOpenMovie), 0);
  EXPECT_EQ(mode, "not ready");
  EXPECT_EQ(ready, "false");
  EXPECT_EQ(Answer("status movie mode"), "stopped");
  // Frees the alias, so the next open can fail for the missing outcome alone and not for a
  // duplicate name.
  mci->CloseAll();

  // An outcome that never comes fails the open.
  EXPECT_NE(Send(kOpenMovie), 0);
  EXPECT_TRUE(mci->DeviceNames().empty());
  wait.pumps = 0;

  // Closed while it opens: the open fails; opened again under its name meanwhile: the
  // new device stays, the old open fails.
  wait.onPump = [this] { Send("close movie"); };
  EXPECT_NE(Send(kOpenMovie), 0);
  EXPECT_TRUE(mci->DeviceNames().empty());
  wait.onPump = [this] {
    Send("close movie");
    // Lets the second open finish at once, so that it needs no wait of its own inside the wait of
    // the first.
    graphs.source.deferOpen = false;
    Send("open song.wav alias movie");
  };
  EXPECT_NE(Send(kOpenMovie), 0);
  EXPECT_EQ(mci->DeviceNames(), (std::vector<std::string>{"movie"}));
  // The name alone could belong to either device; the path shows that the survivor is the song
  // opened during the wait.
  EXPECT_EQ(Graph("movie")->openedPath, (dir / "song.wav").string());
}

// Follows a child window from open to close: it starts hidden, takes the geometry given by "put",
// appears on "play" and is deleted with the device. The later opens check which style and parent
// combinations create a window at all.
TEST_F(MciTest, DeviceWindows) {
  ASSERT_EQ(Send(kOpenMovie), 0);
  QWidget* window = mci->WindowOf("movie");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), &parent);
  EXPECT_FALSE(window->isWindow());
  EXPECT_TRUE(window->isHidden());
  EXPECT_EQ(window->size(), QSize(160, 120));
  ASSERT_EQ(Send("put movie window at 10 20 80 60"), 0);
  EXPECT_EQ(window->geometry(), QRect(10, 20, 80, 60));
  // The graph receives the size only; the offset 10, 20 places the widget inside its parent.
  EXPECT_EQ(Graph("movie")->area, (Size{80, 60}));
  // Hidden as asked, shown when the play starts.
  parent.show();
  ASSERT_EQ(Send("window movie state hide"), 0);
  ASSERT_EQ(Send("play movie"), 0);
  // isVisible is true only when the ancestors are shown as well, which is why the parent had to be
  // shown first.
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(Send("window movie state hide"), 0);
  EXPECT_FALSE(window->isVisible());
  ASSERT_EQ(Send("close movie"), 0);
  // The window is deleted through a posted event, so the parent keeps it as a child until the
  // event is sent here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(parent.children().isEmpty());

  // Popup and overlapped windows are windows of their own; sound alone and a video
  // without a parent get none.
  ASSERT_EQ(Send("open clip.avi alias pop style popup parent 4242"), 0);
  ASSERT_NE(mci->WindowOf("pop"), nullptr);
  EXPECT_TRUE(mci->WindowOf("pop")->isWindow());
  ASSERT_EQ(Send("open song.wav alias song style child parent 4242"), 0);
  EXPECT_EQ(mci->WindowOf("song"), nullptr);
  ASSERT_EQ(Send("open clip.avi alias bare"), 0);
  EXPECT_EQ(mci->WindowOf("bare"), nullptr);
  // Parent 0 counts as no parent: the open succeeds without a window, whereas an unknown handle
  // such as 999 makes it fail.
  ASSERT_EQ(Send("open clip.avi alias zero style child parent 0"), 0);
  EXPECT_EQ(mci->WindowOf("zero"), nullptr);
}

// The main window's interpreter goes with the window, and its devices with it.
TEST_F(MciTest, DevicesCloseWithTheInterpreter) {
  ASSERT_EQ(Send(kOpenMovie), 0);
  ASSERT_EQ(Send(kOpenSong), 0);
  ASSERT_EQ(Send("play movie"), 0);
  // One graph for each open device. The counter has to fall back to 0 although no close command is
  // ever sent.
  EXPECT_EQ(graphs.alive, 2);
  mci.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(graphs.alive, 0);
  EXPECT_TRUE(parent.children().isEmpty());
}

// Names may contain blanks, so "set a b time format frames" could mean device "a" followed by a
// stray "b". The longer name must win even though the shorter one was opened first, and letter
// case must not matter.
TEST_F(MciTest, TheLongestOpenNameWins) {
  ASSERT_EQ(Send("open clip.avi alias a"), 0);
  ASSERT_EQ(Send("open song.wav alias a b"), 0);
  ASSERT_EQ(Send("set a time format frames"), 0);
  // "a b" is the song, which has no frame rate; "a" alone is the clip.
  EXPECT_EQ(Send("set a b time format frames"), kMciErrorBadTimeFormat);
  EXPECT_EQ(Answer("status a time format"), "frames");
  EXPECT_EQ(Answer("status a b time format"), "milliseconds");
  EXPECT_EQ(Answer("status A B time format"), "milliseconds");
}

// --- the strings an MCI media object sends ---

class RecordingMci : public IMciService {
 public:
  explicit RecordingMci(IMciService& inner) : m_inner(inner) {}
  // Notes the command before passing it on, so commands that fail are recorded too. The object
  // still gets the interpreter's real result and reacts to it.
  int SendString(std::string_view command, std::string& answer) override {
    sent.emplace_back(command);
    return m_inner.SendString(command, answer);
  }
  std::vector<std::string> sent;

 private:
  // Borrowed, not owned: the wrapped service has to outlive the recorder.
  IMciService& m_inner;
};

// Runs words such as "play" on a page object and compares the command strings it sends. The first
// word other than "close" opens the device, then places and hides its window, and only then is the
// word itself sent. A .wav path from position 2 on is opened without a window, but in "a.wav" the
// extension starts at position 1, so that file gets the child style, put and hide like a video.
TEST_F(MciTest, ObjectCommands) {
  const std::string folder = dir.string();
  // The macro is expanded before sending, but the backslashes are still there; turning them round
  // is left to resolvePath.
  const std::string clip = "open " + folder + "\\media\\clip.avi alias Movie style child parent 4242";
  const std::string put = "put Movie window at 20 30 160 120";
  const std::string hide = "window Movie state hide";
  // "text" is the object's media path, "commands" the words given to it, "sent" the exact strings
  // expected in order, and "opened" the kOpened value after the last word: 0 if the device was
  // never opened, failed to open or was closed again.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> commands;
    std::vector<std::string> sent;
    int opened;
  } cases[] = {
      {"PLAY as play", "<SrcDir>\\media\\clip.avi", {"PLAY"}, {clip, put, hide, "play Movie"}, 1},
      {"play", "<SrcDir>\\media\\clip.avi", {"play"}, {clip, put, hide, "play Movie"}, 1},
      {"play after stop does not reopen",
       "<SrcDir>\\media\\clip.avi",
       {"play", "stop", "play"},
       {clip, put, hide, "play Movie", "stop Movie", "play Movie"},
       1},
      {"pause", "<SrcDir>\\media\\clip.avi", {"pause"}, {clip, put, hide, "pause Movie"}, 1},
      {"close never opened", "<SrcDir>\\media\\clip.avi", {"close"}, {}, 0},
      {"close after play",
       "<SrcDir>\\media\\clip.avi",
       {"play", "Close"},
       {clip, put, hide, "play Movie", "stop Movie", "close Movie"},
       0},
      {"wave file in a folder",
       "<SrcDir>\\media\\song.wav",
       {"play"},
       {"open " + folder + "\\media\\song.wav alias Movie", "play Movie"},
       1},
      {"wave test from position 2",
       "a.wav",
       {"play"},
       {"open a.wav alias Movie style child parent 4242", put, hide, "play Movie"},
       1},
      {"any other word opens only", "<SrcDir>\\media\\clip.avi", {"rewind"}, {clip, put, hide}, 1},
      {"empty text", "", {"play", "close"}, {}, 0},
      {"failed open sends nothing more",
       "<SrcDir>\\missing.avi",
       {"play", "play"},
       {"open " + folder + "\\missing.avi alias Movie style child parent 4242",
        "open " + folder + "\\missing.avi alias Movie style child parent 4242"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A device left by the previous case would make this open fail, since the objects share the
    // name "Movie".
    mci->CloseAll();
    // Made anew for each case so that "sent" starts empty.
    RecordingMci recording(*mci);
    CPageObject object;
    object.m_kind = ObjectKind::MCIMEDIA;
    object.m_name = "Movie";
    object.m_text = c.text;
    // Left, top, right and bottom. "put" wants width and height instead: 180 - 20 = 160 and 150 -
    // 30 = 120 give "at 20 30 160 120".
    object.m_rect = {20, 30, 180, 150};
    for (const std::string& command : c.commands)
      object.MciCommand(recording, &macros, kParentHandle, command);
    EXPECT_EQ(recording.sent, c.sent);
    EXPECT_EQ(object.Param(MciMediaFields::kOpened), c.opened);
  }
}

// Two objects of one name: the second's open fails on the name in use, so it neither
// plays nor closes the first one's device.
TEST_F(MciTest, ASecondObjectOfTheSameNameLeavesTheFirstDeviceAlone) {
  CPageObject first, second;
  for (CPageObject* o : {&first, &second}) {
    o->m_kind = ObjectKind::MCIMEDIA;
    o->m_name = "Movie";
    o->m_rect = {0, 0, 160, 120};
  }
  first.m_text = "<SrcDir>\\clip.avi";
  second.m_text = "<SrcDir>\\media\\clip.avi";
  // Goes straight to the interpreter, so the recorder created next sees the second object's
  // commands alone.
  first.MciCommand(*mci, &macros, kParentHandle, "play");
  RecordingMci recording(*mci);
  // The second object has not opened anything, so even "stop" tries to open first. That fails on
  // the name in use, and the stop is not sent.
  second.MciCommand(recording, &macros, kParentHandle, "stop");
  // As the open failed, "close" has nothing to close and sends nothing, leaving the failed open as
  // the one recorded command. No window handle is needed for it.
  second.MciCommand(recording, &macros, std::nullopt, "close");
  EXPECT_EQ(recording.sent.size(), 1u);
  EXPECT_EQ(second.Param(MciMediaFields::kOpened), 0);
  EXPECT_EQ(Answer("status Movie mode"), "playing");
  EXPECT_EQ(Graph("Movie")->openedPath, (dir / "clip.avi").string());
}

}  // namespace
}  // namespace kov
