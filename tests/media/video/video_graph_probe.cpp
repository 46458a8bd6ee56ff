// The video window over the real media graph, on an X server: clips are made here with
// gst-launch-1.0, opened, grabbed and played to their end. video_graph_test runs this on an
// Xvfb of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "media/video/gst_media_graph.h"
#include "media/video/video_wnd.h"
#include "tests/support/fake_video_host.h"

namespace kov {
namespace {

// Pumps the real event loop, as the main window's wait service does.
class EventLoopWait : public IWaitService {
 public:
  bool PumpOnce() override {
    QCoreApplication::processEvents();
    return true;
  }
  bool PumpUntil(Clock::time_point deadline, const bool& stop) override {
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (stop) return true;
      QThread::msleep(2);
    } while (Clock::now() < deadline);
    return true;
  }
};

class RealHost : public test::FakeVideoHost {
 public:
  IWaitService& Wait() override { return loop; }
  EventLoopWait loop;
};

bool Pump(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class RealGraphTest : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    const QString gst = QStandardPaths::findExecutable("gst-launch-1.0");
    if (gst.isEmpty()) return;
    s_dir = new QTemporaryDir;
    const QString red =
        "videotestsrc pattern=red num-buffers=50 ! video/x-raw,width=160,height=120,framerate=25/1";
    const QString tone =
        "audiotestsrc num-buffers=50 samplesperbuffer=1764 ! audio/x-raw,rate=44100,channels=1";
    const QString avi =
        red + " ! jpegenc ! queue ! avimux name=m ! filesink location=" + s_dir->filePath("red.avi") + " " +
        tone + " ! audioconvert ! queue ! m.";
    // Video alone: with a second stream this machine's ASF muxer writes video payloads its
    // demuxer cannot find.
    const QString wmv =
        red + " ! videoconvert ! avenc_wmv2 ! asfmux ! filesink location=" + s_dir->filePath("red.wmv");
    for (const QString& pipeline : {avi, wmv}) {
      QProcess p;
      p.start(gst, QStringList{"-q"} + QProcess::splitCommand(pipeline));
      p.waitForFinished(60000);
    }
    std::ofstream(s_dir->filePath("notes.avi").toStdString()) << "this is a text file, not a video\n";
    ::mkfifo(s_dir->filePath("pipe.avi").toStdString().c_str(), 0600);
    // The clip cut off in its middle, as an interrupted copy leaves it.
    QFile whole(s_dir->filePath("red.avi"));
    if (whole.open(QIODevice::ReadOnly)) {
      QFile cut(s_dir->filePath("cut.avi"));
      if (cut.open(QIODevice::WriteOnly)) cut.write(whole.read(whole.size() / 2));
    }
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  void SetUp() override {
    if (s_dir == nullptr) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    main.resize(400, 300);
    QPalette palette = main.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    main.setPalette(palette);
    main.setAutoFillBackground(true);
    main.show();
    object.m_kind = ObjectKind::VIDEO;
    object.m_id = 3;
    object.m_rect = {20, 30, 120, 100};
    object.Param(VideoFields::kKeepSound) = 1;
    object.Param(VideoFields::kRateTimes1000) = 1000;
    maker = std::make_unique<VideoWindowMaker>(host, &main, &MakeGstMediaGraph);
  }
  void TearDown() override {
    object.m_videoWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The load command on a file of the clips' folder; the window it made.
  CVideoWnd* Load(const char* name) {
    const std::string path = s_dir->filePath(name).toStdString();
    VideoCommandArgument load;
    load.text = &path;
    object.VideoCommand(0, maker.get(), &load);
    return VideoWindowOf(object);
  }

  static QTemporaryDir* s_dir;
  QWidget main;
  RealHost host;
  CPageObject object;
  std::unique_ptr<VideoWindowMaker> maker;
};
QTemporaryDir* RealGraphTest::s_dir = nullptr;

TEST_P(RealGraphTest, OpensGrabsAStillAndPlaysToTheEnd) {
  const std::string path = s_dir->filePath(GetParam()).toStdString();
  VideoCommandArgument load;
  load.text = &path;
  ASSERT_EQ(object.VideoCommand(0, maker.get(), &load), 1);
  CVideoWnd* window = VideoWindowOf(object);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->State(), kVideoOpened) << "errors: " << testing::PrintToString(host.errors);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(object.m_rect, (Rect{20, 30, 180, 150}));
  EXPECT_NEAR(window->DurationMs(), 2000, 40);
  EXPECT_EQ(window->FrameCount(), 50);
  const PictureBuffer& still = object.Picture(VideoFields::kStill);
  ASSERT_EQ(still.width, 160u);
  ASSERT_EQ(still.height, 120u);
  const size_t centre = (60 * 160 + 80) * 3;
  EXPECT_GT(still.pixels[centre], 200);
  EXPECT_LT(still.pixels[centre + 1], 60);
  EXPECT_LT(still.pixels[centre + 2], 60);

  // On screen, clipped by the painter around an object drawn over the video: the frame
  // shows where the region lets it, the main window through the hole.
  window->ShowWhenReady(true);
  const QRegion shape = QRegion(0, 0, 160, 120) - QRegion(40, 30, 40, 30);
  EXPECT_TRUE(window->ApplyRegion(Region(shape), true));
  ASSERT_TRUE(Pump([&] { return window->isVisible(); }, 2000));
  Pump([] { return false; }, 500);
  const QImage screen = main.screen()->grabWindow(main.winId()).toImage();
  const QColor video = screen.pixelColor(20 + 100, 30 + 90);
  const QColor hole = screen.pixelColor(20 + 60, 30 + 45);
  EXPECT_GT(video.red(), 200) << video.name().toStdString();
  EXPECT_LT(video.green(), 60);
  EXPECT_EQ(hole, QColor(Qt::blue)) << hole.name().toStdString();

  ASSERT_EQ(object.VideoCommand(1, maker.get()), 1);
  EXPECT_EQ(window->State(), kVideoPlaying);
  EXPECT_TRUE(Pump([&] { return window->isVisible(); }, 6000));
  EXPECT_TRUE(Pump([&] { return window->State() == kVideoEnded; }, 15000)) << "state " << window->State();
}

INSTANTIATE_TEST_SUITE_P(Clips, RealGraphTest, testing::Values("red.avi", "red.wmv"));

TEST_F(RealGraphTest, ATextFileFailsWithItsCode) {
  CVideoWnd* window = Load("notes.avi");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->State(), kVideoCreated);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_LT(host.errors[0], 0);
  EXPECT_TRUE(object.m_rect.IsEmpty());
}

// A cut clip either opens and plays what it holds to its end, or fails; it never hangs.
TEST_F(RealGraphTest, ACutClipPlaysWhatItHoldsOrFails) {
  CVideoWnd* window = Load("cut.avi");
  ASSERT_NE(window, nullptr);
  if (window->State() != kVideoOpened) {
    EXPECT_EQ(host.errors.size(), 1u);
    return;
  }
  ASSERT_EQ(object.VideoCommand(1, maker.get()), 1);
  EXPECT_TRUE(Pump([&] { return window->State() == kVideoEnded || !host.errors.empty(); }, 15000))
      << "state " << window->State();
}

// What a graph alone tells its listener.
struct GraphEvents : IMediaGraphListener {
  void OnOpenFinished(int32_t c) override { code = c; }
  void OnFirstFrame() override { ++frames; }
  void OnEndOfMedia() override { ended = true; }
  void OnGraphError(int32_t c) override { error = c; }
  std::optional<int32_t> code;
  int frames = 0;
  bool ended = false;
  std::optional<int32_t> error;
};

// The graph alone: what it reports of a clip, seeking, rate, mute and the frame it shows.
TEST_F(RealGraphTest, AGraphReportsSeeksAndChangesRate) {
  GraphEvents listener;
  const std::unique_ptr<IMediaGraph> graph = MakeGstMediaGraph(listener, nullptr);
  ASSERT_NE(graph, nullptr);
  graph->Open(s_dir->filePath("red.avi").toStdString());
  ASSERT_TRUE(Pump([&] { return listener.code.has_value(); }, 10000));
  ASSERT_EQ(*listener.code, 0);
  EXPECT_TRUE(graph->HasVideo());
  EXPECT_TRUE(graph->HasAudio());
  EXPECT_TRUE(graph->IsSeekable());
  EXPECT_EQ(graph->NativeSize(), (Size{160, 120}));
  EXPECT_DOUBLE_EQ(graph->FrameRate(), 25.0);
  EXPECT_NEAR(graph->DurationMs(), 2000, 40);
  ASSERT_TRUE(Pump([&] { return graph->HasFrame(); }, 5000));
  EXPECT_EQ(listener.frames, 1);
  const std::optional<GraphFrame> frame = graph->CurrentFrame();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->header.biWidth, 160);
  EXPECT_EQ(frame->header.biHeight, -120);
  const size_t centre = (60 * 160 + 80) * 4;  // blue, green, red, unused
  EXPECT_GT(frame->bits[centre + 2], 200);
  EXPECT_LT(frame->bits[centre + 1], 60);

  EXPECT_TRUE(graph->SetPosition(10'000'000));  // one second
  ASSERT_TRUE(Pump([&] { return std::llabs(graph->Position() - 10'000'000) < 500'000; }, 5000))
      << graph->Position();
  EXPECT_FALSE(graph->SetRate(0));
  EXPECT_FALSE(graph->SetRate(-1));
  EXPECT_TRUE(graph->SetRate(2.0));
  EXPECT_DOUBLE_EQ(graph->Rate(), 2.0);
  EXPECT_TRUE(graph->SetMuted(true));
  EXPECT_TRUE(graph->Run());
  EXPECT_TRUE(Pump([&] { return listener.ended; }, 10000));
  EXPECT_FALSE(listener.error.has_value());
  // At the end, a stop goes back to the start.
  EXPECT_TRUE(graph->Stop());
  EXPECT_TRUE(Pump([&] { return graph->Position() < 500'000; }, 5000)) << graph->Position();
}

// The graph itself, as MCI devices use it: a named pipe nobody writes to would hold the
// source's open, and the window's thread with it, until somebody did.
TEST_F(RealGraphTest, AGraphRefusesANamedPipeAtOnce) {
  GraphEvents listener;
  const std::unique_ptr<IMediaGraph> graph = MakeGstMediaGraph(listener, nullptr);
  ASSERT_NE(graph, nullptr);
  graph->Open(s_dir->filePath("pipe.avi").toStdString());
  ASSERT_TRUE(Pump([&] { return listener.code.has_value(); }, 5000));
  EXPECT_EQ(*listener.code, kMediaNotPlayable);
}

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
