/*
 * Drives the video window of a page object through its numbered commands, with a fake media graph
 * and a fake host around it, and checks the states, rectangles, graph settings and host calls that
 * follow. A command enters at the object, which uses the maker when it needs a new window; the
 * window then works on its graph and reports to the host. The graph's own events, such as the
 * first frame or the end, are delivered by the tests by hand. Windows may go by a deferred delete,
 * so tests flush those before they count the graphs still alive. Tests with many cases call
 * TearDown and SetUp between them, so both must stand being repeated.
 */
#include "media/video/video_wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/fake_media_graph.h"
#include "tests/support/fake_video_host.h"

namespace kov {
namespace {

using test::FakeMediaGraph;
using test::FakeMediaGraphs;
using test::FakeVideoHost;

// Deferred deletes wait for an event loop, and none runs in these tests. The null receiver sends
// them for all objects of this thread.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class VideoWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    m_dir = std::filesystem::temp_directory_path() / ("kov_video_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    clip = (m_dir / "clip.avi").string();
    other = (m_dir / "other.avi").string();
    // One byte is enough: the fake graph does not need a real clip, but the file must exist, as a
    // missing one fails without an error code.
    std::ofstream(clip) << "x";
    std::ofstream(other) << "x";
    parent.resize(640, 480);
    // Fresh values clear the errors, counters and source settings of the case before. A test must
    // therefore change host or graphs after SetUp, not before.
    host = FakeVideoHost();
    graphs = FakeMediaGraphs();
    object = std::make_unique<CPageObject>();
    object->m_kind = ObjectKind::VIDEO;
    object->m_id = 7;
    // Left, top, right, bottom: 100 by 80. Opening the fake's 160 by 120 clip makes it {10, 20,
    // 170, 140}, so a size taken from the clip can be told from this one.
    object->m_rect = {10, 20, 110, 100};
    object->m_text = clip;
    object->Param(VideoFields::kKeepSound) = 1;
    object->Param(VideoFields::kRateTimes1000) = 1000;
    maker = std::make_unique<VideoWindowMaker>(host, &parent, graphs.Factory());
  }
  void TearDown() override {
    // The object lets go of its window first, then the flush finishes the deferred deletes, before
    // the next SetUp resets the host and the graphs. An object already reset by the test does no
    // harm here.
    object.reset();
    FlushDeletes();
    std::filesystem::remove_all(m_dir);
  }

  int Send(int code, VideoCommandArgument* argument = nullptr) {
    return object->VideoCommand(code, maker.get(), argument);
  }
  // The argument holds a pointer to the path, so the string must live until Send returns.
  int Load(const std::string& path) {
    VideoCommandArgument a;
    a.text = &path;
    return Send(0, &a);
  }
  int Seek(int code, int64_t amount) {
    VideoCommandArgument a;
    a.amount = amount;
    return Send(code, &a);
  }
  int Switch(int code, bool on) {
    VideoCommandArgument a;
    a.on = on;
    return Send(code, &a);
  }
  CVideoWnd* Window() const { return VideoWindowOf(*object); }
  // No window counts as closed, so a freed window gives 6 in the state tables.
  int State() const { return Window() ? Window()->State() : kVideoClosed; }
  // The cast holds because the maker builds its graphs with the fakes' factory. The result is null
  // without a window.
  FakeMediaGraph* Graph() const {
    return Window() ? static_cast<FakeMediaGraph*>(Window()->Graph()) : nullptr;
  }

  // Brings a new window to `state` (0 to 5).
  void BringTo(int state) {
    // Command 17 makes the window without loading a file; the other states need a load first.
    if (state == kVideoCreated) {
      Send(17);
      return;
    }
    Load(clip);
    if (state == kVideoOpened) return;
    Send(1);
    if (state == kVideoPaused) Send(2);
    if (state == kVideoStopped) Send(3);
    // The end comes from the graph, not from a command. The window stays in the ended state only
    // with end action 0 and no loop; with end action 1 it would be stopped, and with a loop
    // playing again.
    if (state == kVideoEnded) Graph()->DeliverEnd();
  }

  std::filesystem::path m_dir;
  std::string clip, other;
  // The parent, the host and the graphs stand before the object and the maker, so they are
  // destroyed after them; the maker is built on all three.
  QWidget parent;
  FakeVideoHost host;
  FakeMediaGraphs graphs;
  std::unique_ptr<CPageObject> object;
  std::unique_ptr<VideoWindowMaker> maker;
};

TEST_F(VideoWindowTest, NoMakerAndNoWindowGivesZero) {
  EXPECT_EQ(object->VideoCommand(1, nullptr), 0);
  VideoInfo info;
  EXPECT_EQ(object->GetVideoTime(info, true), 0);
  // 18 is one past the last command, so it gives 0 even with a maker, while 17 makes the window.
  EXPECT_EQ(Send(18), 0);
  EXPECT_EQ(Send(17), 1);
  EXPECT_EQ(State(), kVideoCreated);
  EXPECT_EQ(Window()->objectName(), QString::number(kVideoWindowId));
}

// Every code in every state: the state the window is in afterwards (6: the window was
// freed, its slot cleared).
TEST_F(VideoWindowTest, StateMachine) {
  // after[code] is the state that follows the command. Play from created gives 2 because it loads
  // the object's own text; pause on a paused window plays again; a load while playing goes on
  // playing with the new file, and from the other states ends opened.
  struct Row {
    int state;
    int after[18];
  };
  //            code: 0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17
  const Row rows[] = {
      {kVideoCreated, {5, 2, 4, 4, 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
      {kVideoOpened, {5, 2, 1, 5, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 1, 5}},
      {kVideoPlaying, {2, 2, 1, 0, 6, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2}},
      {kVideoPaused, {5, 2, 2, 0, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {kVideoStopped, {5, 2, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {kVideoEnded, {5, 2, 1, 0, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 3}},
  };
  for (const Row& row : rows) {
    for (int code = 0; code < 18; ++code) {
      SCOPED_TRACE(testing::Message() << "state " << row.state << " code " << code);
      // SetUp has already run once, so each of the 6 * 18 = 108 cases begins by clearing away the
      // last and gets a window of its own.
      TearDown();
      SetUp();
      BringTo(row.state);
      ASSERT_EQ(State(), row.state);
      const std::string path = other;
      const std::string scale = "200,150";
      VideoCommandArgument a;
      // Command 0 takes a path and 10 a "width,height" text; the rest get no text. Both strings
      // are locals of this round, so the pointers hold through Send.
      a.text = code == 0 ? &path : code == 10 ? &scale : nullptr;
      a.amount = 500;
      a.rate = 1.5;
      a.on = code == 16;
      EXPECT_EQ(Send(code, &a), 1);
      EXPECT_EQ(State(), row.after[code]);
      if (code == 4) {
        EXPECT_EQ(object->m_videoWindow, nullptr);
      }
    }
  }
}

TEST_F(VideoWindowTest, AClosedWindowIsFreedAndTheNextPlayMakesANewOne) {
  BringTo(kVideoPlaying);
  // QPointer turns null when the window is deleted, so it can be asked after the flush without
  // touching freed memory.
  QPointer<CVideoWnd> first = Window();
  EXPECT_EQ(Send(4), 1);
  EXPECT_EQ(object->m_videoWindow, nullptr);
  EXPECT_EQ(object->m_hidden, 1);
  EXPECT_EQ(host.playing, nullptr);
  EXPECT_FALSE(host.timerRunning);
  FlushDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(graphs.alive, 0);
  // The slot is empty, so play makes a new window and loads the object's text again.
  EXPECT_EQ(Send(1), 1);
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_EQ(Graph()->openedPath, clip);
}

TEST_F(VideoWindowTest, PlayWithAnEmptyTextAsksForAFile) {
  object->m_text.clear();
  // An empty answer stands for a cancelled dialog. The window exists afterwards but has no file,
  // so the next play asks again.
  host.dialogAnswers.push_back(std::nullopt);
  Send(1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].title, "Open Video");
  EXPECT_EQ(host.dialogs[0].initialName, "*.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v; *.asf; *.wmv");
  // rfind with position 0 returns 0 only when the filter begins with this text.
  EXPECT_EQ(host.dialogs[0].filter.rfind("Video Files (*.avi;", 0), 0u);
  EXPECT_NE(host.dialogs[0].filter.find("|All Files (*.*)|*.*||"), std::string::npos);
  EXPECT_EQ(State(), kVideoCreated);  // cancelled: nothing loaded
  host.dialogAnswers.push_back(clip);
  Send(1);
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_EQ(Window()->File(), clip);
}

TEST_F(VideoWindowTest, PlayExpandsThePathMacrosOfTheText) {
  host.srcDir = m_dir.string();
  // The macro becomes the host's folder and the backslash a slash, so the path opened equals clip.
  object->m_text = "<SrcDir>\\clip.avi";
  Send(1);
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_EQ(Graph()->openedPath, clip);
  EXPECT_EQ(object->m_hidden, 0);
  EXPECT_EQ(host.playing, object.get());
  EXPECT_TRUE(host.timerRunning);
}

TEST_F(VideoWindowTest, LoopRestartsAtZeroWithoutEndAction) {
  object->Param(VideoFields::kLoop) = 1;
  // The loop goes before the end action: with 3 set, an end without a loop would ask for the next
  // page.
  object->Param(VideoFields::kEndAction) = 3;
  BringTo(kVideoPlaying);
  Graph()->log.clear();
  Graph()->DeliverEnd();
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_EQ(Graph()->position, 0);
  EXPECT_TRUE(Graph()->running);
  EXPECT_TRUE(host.actions.empty());
}

TEST_F(VideoWindowTest, PauseTwiceReturnsToPlaying) {
  BringTo(kVideoPlaying);
  Send(2);
  EXPECT_EQ(State(), kVideoPaused);
  EXPECT_FALSE(Graph()->running);
  Send(2);
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_TRUE(Graph()->running);
}

TEST_F(VideoWindowTest, SeeksAreClampedAndRelativeOnesMoveFromThePosition) {
  // Positions count 100 ns and amounts ms, so 1 ms is 10'000: from 10'000'000, -300 ms leads to
  // 7'000'000. The clip lasts 2 s, so the upper limit is 20'000'000.
  struct Case {
    int code;
    int64_t start;   // 100-ns
    int64_t amount;  // ms
    int64_t expected;
  } cases[] = {
      {5, 5'000'000, -300, 0},            // absolute negative: 0
      {6, 10'000'000, -300, 7'000'000},   // relative negative moves back
      {6, 10'000'000, 500, 15'000'000},   // "500,RELATIVE"
      {5, 10'000'000, 500, 5'000'000},    // "500"
      {6, 2'000'000, -5000, 0},           // relative past the start
      {5, 0, 99'000, 20'000'000},         // past the end: the end
      {5, 0, INT64_MAX / 2, 20'000'000},  // amounts are multiplied in 64-bit
      {6, 10'000'000, INT64_MIN / 2, 0},
  };
  // The huge amounts catch a product that wraps. INT64_MAX / 2 times 10'000 would wrap to -10'000
  // and end at 0 instead of the clip's end; INT64_MIN / 2 would wrap to 0 and leave the position
  // where it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.amount);
    TearDown();
    SetUp();
    BringTo(kVideoPlaying);
    Graph()->position = c.start;
    Seek(c.code, c.amount);
    EXPECT_EQ(Graph()->position, c.expected);
    EXPECT_EQ(State(), kVideoPlaying);
    EXPECT_TRUE(Graph()->running);
  }
}

TEST_F(VideoWindowTest, StepsMoveOneFrameAndNothingWithoutAFrameDuration) {
  BringTo(kVideoPlaying);
  Graph()->position = 10'000'000;
  Switch(16, true);
  // At 25 frames a second one frame is 400'000 units. The step also pauses; two steps back then go
  // through 10'000'000 to 9'600'000.
  EXPECT_EQ(Graph()->position, 10'400'000);
  EXPECT_EQ(State(), kVideoPaused);
  Switch(16, false);
  Switch(16, false);
  EXPECT_EQ(Graph()->position, 9'600'000);

  TearDown();
  SetUp();
  // Set after SetUp, which resets the source, and before the load that reads it. Without a rate
  // there is no frame duration to step by.
  graphs.source.frameRate = 0;
  BringTo(kVideoPlaying);
  Graph()->position = 10'000'000;
  Switch(16, true);
  EXPECT_EQ(Graph()->position, 10'000'000);
  EXPECT_EQ(Window()->FrameCount(), 0);
  EXPECT_NE(Window()->SetTimeFormat(true), 0);  // frames need a known rate
}

TEST_F(VideoWindowTest, FrameFormatSeeksAndReportsInFrames) {
  BringTo(kVideoOpened);
  EXPECT_EQ(Window()->FrameCount(), 50);
  Switch(15, true);
  EXPECT_TRUE(Window()->UsesFrames());
  Seek(5, 10);
  // Frame 10 at 400'000 units a frame. In frame format the seconds stay 0, and in time format the
  // frame number does.
  EXPECT_EQ(Graph()->position, 4'000'000);
  VideoInfo info;
  EXPECT_EQ(object->GetVideoTime(info, false), 1);
  EXPECT_EQ(info.currentFrame, 10);
  EXPECT_EQ(info.currentSeconds, 0);
  Switch(15, false);
  // 1.5 s is reported as 1: the seconds are cut, not rounded.
  Graph()->position = 15'000'000;
  object->GetVideoTime(info, false);
  EXPECT_EQ(info.currentSeconds, 1);
  EXPECT_EQ(info.currentFrame, 0);
  // With true the name and the totals are filled in too; the name comes without folder and
  // extension.
  EXPECT_EQ(object->GetVideoTime(info, true), 1);
  EXPECT_EQ(info.name, "clip");
  EXPECT_EQ(info.totalSeconds, 2);
  EXPECT_EQ(info.totalFrames, 50);
}

TEST_F(VideoWindowTest, SoundAndSize) {
  // Without this flag the sound is muted as the clip opens; command 14 with off brings it back.
  object->Param(VideoFields::kKeepSound) = 0;
  BringTo(kVideoOpened);
  EXPECT_TRUE(Graph()->muted);
  EXPECT_TRUE(Window()->IsMuted());
  Switch(14, false);
  EXPECT_FALSE(Graph()->muted);
  VideoCommandArgument size;
  Send(11, &size);
  EXPECT_EQ(size.width, 160);
  EXPECT_EQ(size.height, 120);
  EXPECT_EQ(object->m_rect, (Rect{10, 20, 170, 140}));
  EXPECT_EQ(Graph()->area, (Size{160, 120}));
}

TEST_F(VideoWindowTest, AudioOnlyStaysHiddenAndTakesNoSize) {
  // Without a picture the window plays but is never wanted on screen, its size is reported as 0,
  // and full screen is refused.
  graphs.source.hasVideo = false;
  Send(1);
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_TRUE(Window()->IsAudioOnly());
  EXPECT_FALSE(Window()->IsWanted());
  EXPECT_EQ(host.focus, 1);
  VideoCommandArgument size;
  Send(11, &size);
  EXPECT_EQ(size.width, 0);
  Switch(12, true);
  EXPECT_FALSE(Window()->IsFullScreen());
}

// A scale keeps the left top corner: "200,150" at (10, 20) ends at (210, 170). A refused one
// leaves the clip's own size, {10, 20, 170, 140}. The largest side taken is 32767, which puts the
// right edge at 32777.
TEST_F(VideoWindowTest, ScaleNeedsTwoSidesWithinTheImageLimits) {
  struct Case {
    const char* text;
    Rect expected;
  } cases[] = {
      {"200,150", {10, 20, 210, 170}},   {"0,150", {10, 20, 170, 140}},
      {"200,0", {10, 20, 170, 140}},     {"200", {10, 20, 170, 140}},  // the missing side counts -1
      {"32768,100", {10, 20, 170, 140}}, {"32767,100", {10, 20, 32777, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TearDown();
    SetUp();
    BringTo(kVideoOpened);
    const std::string text = c.text;
    VideoCommandArgument a;
    a.text = &text;
    Send(10, &a);
    EXPECT_EQ(object->m_rect, c.expected);
    EXPECT_EQ(Window()->Placement(), c.expected);
  }
  TearDown();
  SetUp();
  // Adding 100 to this left edge would pass INT32_MAX, so the scale must leave the rectangle as it
  // is. The window is only created, so no load has changed the rectangle before.
  object->m_rect = {INT32_MAX - 50, 0, INT32_MAX - 10, 40};
  BringTo(kVideoCreated);
  const std::string text = "100,100";
  VideoCommandArgument a;
  a.text = &text;
  Send(10, &a);
  EXPECT_EQ(object->m_rect, (Rect{INT32_MAX - 50, 0, INT32_MAX - 10, 40}));
}

TEST_F(VideoWindowTest, AFailedLoadLeavesAnEmptyRectangleAtTheCorner) {
  Load((m_dir / "missing.avi").string());
  // Right and bottom fall back on left and top. The corner survives, so the next good load opens
  // at the same place.
  EXPECT_EQ(object->m_rect, (Rect{10, 20, 10, 20}));
  EXPECT_TRUE(host.errors.empty());  // a missing file fails without an error code
  EXPECT_EQ(State(), kVideoCreated);
  ASSERT_FALSE(host.invalidated.empty());
  // The area held before the failure is the one to repaint; the new rectangle is empty and would
  // clear nothing.
  EXPECT_EQ(host.invalidated.back(), (Rect{10, 20, 110, 100}));
  Load(clip);
  EXPECT_EQ(object->m_rect, (Rect{10, 20, 170, 140}));
  EXPECT_EQ(State(), kVideoOpened);
  // The still is the first frame.
  const PictureBuffer& still = object->Picture(VideoFields::kStill);
  ASSERT_EQ(still.width, 160u);
  ASSERT_EQ(still.height, 120u);
  EXPECT_EQ(still.pixels[0], 255);
  EXPECT_EQ(still.pixels[1], 0);
}

TEST_F(VideoWindowTest, AnOpenThatCannotPlayFailsWithItsCode) {
  const int32_t codes[] = {kMediaNotPlayable, kMediaAccessDenied, kMediaFailed};
  for (int32_t code : codes) {
    SCOPED_TRACE(code);
    TearDown();
    SetUp();
    BringTo(kVideoOpened);
    FakeMediaGraph* old = Graph();
    ASSERT_NE(old, nullptr);
    // Set after the first clip has opened, so the failure hits a window that already has a graph.
    graphs.source.openCode = code;
    Load(other);
    EXPECT_EQ(State(), kVideoCreated);
    EXPECT_FALSE(Window()->HasGraph());
    // No flush comes before this: the window stays, and its graph must be gone as soon as the load
    // returns.
    EXPECT_EQ(graphs.alive, 0);  // the old file released
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], code);
    EXPECT_EQ(object->m_rect, (Rect{10, 20, 10, 20}));
  }
  EXPECT_LT(kMediaNotPlayable, 0);
  EXPECT_EQ(kMediaNotPlayable, -2147220891);
}

TEST_F(VideoWindowTest, AnOpenWhoseOutcomeNeverComesEndsAsAFailure) {
  // The fake never reports the outcome here, so only the pump's answer can end the wait.
  graphs.source.deferOpen = true;
  host.wait.quit = true;  // the pump reports a close of the main window
  Load(clip);
  EXPECT_EQ(State(), kVideoCreated);
  EXPECT_FALSE(Window()->HasGraph());
  EXPECT_EQ(host.errors, std::vector<int32_t>{kMediaFailed});
}

TEST_F(VideoWindowTest, ADeferredOpenWaitsThroughThePump) {
  graphs.source.deferOpen = true;
  graphs.source.frameOnOpen = false;
  int pumped = 0;
  host.wait.onPump = [&] {
    ++pumped;
    // This command arrives while Load is still waiting. It is answered with 1 but not kept for
    // later: the window ends opened, not playing.
    EXPECT_EQ(Send(1), 1);  // commands meanwhile do nothing
    EXPECT_TRUE(Window()->IsOpening());
    Graph()->FinishOpen();
    host.wait.onPump = [&] { Graph()->DeliverFirstFrame(); };
  };
  Load(clip);
  // The second hook, which delivers the first frame, does not count, so one pump means the open
  // finished at the first turn.
  EXPECT_EQ(pumped, 1);
  EXPECT_EQ(State(), kVideoOpened);
  EXPECT_TRUE(object->Picture(VideoFields::kStill).HasPixels());
}

TEST_F(VideoWindowTest, RatesBelowOrAtZeroAreRefused) {
  // A rate of 0 stored in the object is passed over without an error and the clip opens at 1.0,
  // while a command with such a rate reports one.
  object->Param(VideoFields::kRateTimes1000) = 0;
  BringTo(kVideoOpened);
  EXPECT_EQ(Window()->Rate(), 1.0);
  EXPECT_TRUE(host.errors.empty());
  // NaN is neither below nor equal to zero, so a plain comparison with 0 would let it through.
  const double refused[] = {0.0, -1.0, std::nan(""), INFINITY};
  for (double r : refused) {
    VideoCommandArgument a;
    a.rate = r;
    Send(7, &a);
  }
  EXPECT_EQ(Graph()->rate, 1.0);
  EXPECT_EQ(host.errors.size(), 4u);
  EXPECT_EQ(host.errors[0], kMediaInvalidArgument);
  VideoCommandArgument change;
  change.rate = -1.0;
  Send(8, &change);  // 1.0 - 1.0 would freeze the graph
  EXPECT_EQ(Graph()->rate, 1.0);
  // Command 8 adds to the current rate, so 1.0 becomes 1.5; command 7 sets it outright.
  change.rate = 0.5;
  Send(8, &change);
  EXPECT_EQ(Graph()->rate, 1.5);
  VideoCommandArgument get;
  Send(9, &get);
  EXPECT_EQ(get.rate, 1.5);
}

TEST_F(VideoWindowTest, TheObjectsRateIsSetOnOpen) {
  // The field holds thousandths, so 2500 is 2.5.
  object->Param(VideoFields::kRateTimes1000) = 2500;
  BringTo(kVideoOpened);
  EXPECT_EQ(Graph()->rate, 2.5);
}

TEST_F(VideoWindowTest, ShowWhenReadyWaitsForTheFirstFrameWithoutBlocking) {
  graphs.source.frameOnOpen = false;
  graphs.source.deferOpen = true;
  // The open finishes in the pump but no frame comes, so play has to return with the show still
  // pending.
  host.wait.onPump = [&] { Graph()->FinishOpen(); };
  Send(1);
  EXPECT_EQ(State(), kVideoPlaying);
  EXPECT_FALSE(Window()->IsWanted());
  Graph()->DeliverFirstFrame();
  EXPECT_TRUE(Window()->IsWanted());
  // A hide before the first frame cancels the pending show.
  Window()->ShowWhenReady(false);
  // The fake is put back to having no frame, or the next show would take effect at once.
  Graph()->frame = false;
  Window()->ShowWhenReady(true);
  Window()->ShowWhenReady(false);
  Graph()->DeliverFirstFrame();
  EXPECT_FALSE(Window()->IsWanted());
}

TEST_F(VideoWindowTest, FullScreenCountsEachWindowOnceAndGivesItBack) {
  BringTo(kVideoPlaying);
  Switch(12, true);
  // The second switch on must not count again, or one switch off would leave the host's count at
  // 1.
  Switch(12, true);
  EXPECT_TRUE(Window()->IsFullScreen());
  EXPECT_EQ(host.fullScreenCount, 1);
  Switch(12, false);
  EXPECT_EQ(host.fullScreenCount, 0);
  EXPECT_FALSE(Window()->IsFullScreen());
  // Back from full screen the window must be a child of the main window again.
  EXPECT_EQ(Window()->parentWidget(), &parent);
  Switch(12, false);
  EXPECT_EQ(host.fullScreenCount, 0);

  Switch(12, true);
  Send(4);  // closed in full screen
  EXPECT_EQ(host.fullScreenCount, 0);
  Send(1);
  Switch(12, true);
  EXPECT_EQ(host.fullScreenCount, 1);
  // Nothing switches full screen off here, so letting go of the window has to give the count back
  // itself.
  object.reset();  // deleted in full screen
  FlushDeletes();
  EXPECT_EQ(host.fullScreenCount, 0);
}

TEST_F(VideoWindowTest, FullScreenFromTheObjectWhenPlayStarts) {
  object->Param(VideoFields::kFullScreen) = 1;
  Send(1);
  EXPECT_TRUE(Window()->IsFullScreen());
  EXPECT_EQ(host.fullScreenCount, 1);
}

// End actions: the main window's events, timer 502, and what is left of the window.
TEST_F(VideoWindowTest, EndActions) {
  // Actions 0 to 3 each have their own outcome, while 4 and the 9 tried here report the window's
  // events to the host. Opened and playing are reported under these two as well, before the end.
  struct Case {
    int param;
    int state;  // after the end; 6: freed
    std::vector<int> actions;
    bool hidden;
  } cases[] = {
      {0, kVideoEnded, {}, false},
      {1, kVideoStopped, {}, false},
      {2, kVideoClosed, {}, true},
      {3, kVideoEnded, {kActionNextPage}, true},
      {4, kVideoEnded, {kActionVideoOpened, kActionVideoPlaying, kActionVideoEnded}, false},
      {9, kVideoEnded, {kActionVideoOpened, kActionVideoPlaying, kActionVideoEnded}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    TearDown();
    SetUp();
    object->Param(VideoFields::kEndAction) = c.param;
    BringTo(kVideoPlaying);
    EXPECT_TRUE(host.timerRunning);
    Graph()->DeliverEnd();
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(host.actions, c.actions);
    if (c.param == 1) {
      EXPECT_FALSE(host.timerRunning);
      EXPECT_EQ(Graph()->position, 0);
    }
    // After end action 2 the window is freed, so there is nothing to ask about its visibility.
    if (Window()) {
      EXPECT_EQ(!Window()->IsWanted(), c.hidden);
    }
  }
}

TEST_F(VideoWindowTest, EndActionFourReportsStopAndResumeIsNotANewPlay) {
  object->Param(VideoFields::kEndAction) = 4;
  BringTo(kVideoPlaying);
  Send(2);
  Send(1);  // resumes from pause
  Send(3);
  // Playing appears once: the play after the pause resumes and must not report a second start.
  EXPECT_EQ(host.actions, (std::vector<int>{kActionVideoOpened, kActionVideoPlaying, kActionVideoStopped}));
  EXPECT_FALSE(host.timerRunning);
}

TEST_F(VideoWindowTest, EndActionThreeLeavingThePageDeletesTheObject) {
  object->Param(VideoFields::kEndAction) = 3;
  BringTo(kVideoPlaying);
  // The object goes while the window is still handling the end event, so the window's code may not
  // touch the object once the action returns.
  host.onAction = [&](int, CPageObject&) { object.reset(); };
  // Taken beforehand, because Graph() goes through the object, which is gone after the end.
  FakeMediaGraph* graph = Graph();
  graph->DeliverEnd();
  EXPECT_EQ(object, nullptr);
  FlushDeletes();
  EXPECT_EQ(graphs.alive, 0);
}

TEST_F(VideoWindowTest, EndScriptDeletingTheObject) {
  object->Param(VideoFields::kEndAction) = 4;
  BringTo(kVideoPlaying);
  host.onAction = [&](int event, CPageObject&) {
    // The earlier events pass by untouched; the object goes at the last one, from inside
    // DeliverEnd.
    if (event == kActionVideoEnded) object.reset();
  };
  Graph()->DeliverEnd();
  EXPECT_EQ(object, nullptr);
  FlushDeletes();
  EXPECT_EQ(graphs.alive, 0);
}

TEST_F(VideoWindowTest, PlayingScriptDeletingTheObject) {
  object->Param(VideoFields::kEndAction) = 4;
  BringTo(kVideoOpened);
  host.onAction = [&](int event, CPageObject&) {
    if (event == kActionVideoPlaying) object.reset();
  };
  CPageObject* raw = object.get();
  // The object is deleted inside its own VideoCommand, so that call must come back without using
  // any of its members.
  raw->VideoCommand(1, maker.get());
  EXPECT_EQ(object, nullptr);
  FlushDeletes();
}

TEST_F(VideoWindowTest, LeavingThePageWhileAnOpenWaits) {
  graphs.source.deferOpen = true;
  // The page is left: its videos are closed, then its objects go.
  host.wait.onPump = [&] { EXPECT_EQ(Send(4), 1); };
  Load(clip);
  EXPECT_EQ(object->m_videoWindow, nullptr);
  FlushDeletes();
  EXPECT_EQ(graphs.alive, 0);

  TearDown();
  SetUp();
  graphs.source.deferOpen = true;
  // Here the object itself goes while its play still waits for the open, so the wait must notice
  // that before it goes on.
  host.wait.onPump = [&] { object.reset(); };
  CPageObject* raw = object.get();
  raw->VideoCommand(1, maker.get());
  EXPECT_EQ(object, nullptr);
  FlushDeletes();
  EXPECT_EQ(graphs.alive, 0);
}

TEST_F(VideoWindowTest, AWindowGoneWithItsParentAnswersZero) {
  BringTo(kVideoOpened);
  // Deletes the window directly, as a Qt parent does with its children. Unlike after a close, play
  // then makes no new window but answers 0.
  delete Window();
  EXPECT_EQ(Send(1), 0);
  VideoInfo info;
  EXPECT_EQ(object->GetVideoTime(info, true), 0);
}

TEST_F(VideoWindowTest, ReplaceTakesTheObjectsRectangle) {
  BringTo(kVideoOpened);
  object->m_rect = {50, 60, 210, 180};
  // Command 17 moves an existing window to the object's rectangle, so a changed m_rect takes
  // effect once it is sent.
  Send(17);
  EXPECT_EQ(Window()->Placement(), (Rect{50, 60, 210, 180}));
}

}  // namespace
}  // namespace kov
