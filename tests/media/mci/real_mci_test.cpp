// The MCI interpreter over the real media graph (GStreamer), playing into the null sink
// of a sound server of the test's own. The media are made here: a 2-second tone as PCM
// WAV, and a red MJPEG AVI with sound (gst-launch-1.0). Skipped only when this machine
// cannot play at all (no sound server, no GStreamer tools); every wait is bounded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>

#include "media/mci/mci_interpreter.h"
#include "media/video/gst_media_graph.h"
#include "platform/base/numbers.h"
#include "platform/qt/services/qt_wait_service.h"
#include "tests/support/private_pulseaudio.h"

namespace kov {
namespace {

// Processes Qt events until the condition holds or the time is up. The condition is tested before
// the clock, so one that already holds succeeds at once. A condition that is always false turns
// the call into a plain pause that keeps events flowing.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A short sleep keeps the loop from taking a whole core when processEvents has nothing to do
    // and returns at once.
    QThread::msleep(5);
  }
  return true;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 goes
// out as 34 12.
void Put16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}
// The low half goes first, so the four bytes are little-endian as well.
void Put32(std::ofstream& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// Two seconds of a 440 Hz tone, 16-bit mono at 22,050 Hz.
void WriteToneWav(const std::string& path) {
  // 22,050 samples a second for two seconds make 44,100 samples, or 88,200 bytes at two bytes
  // each.
  constexpr uint32_t kRate = 22050, kSamples = kRate * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
  // 88,200 of data give 88,236.
  Put32(out, 36 + kSamples * 2);
  out.write("WAVEfmt ", 8);
  // The format chunk is 16 bytes long, and its fields have a fixed order: PCM, one channel, sample
  // rate, bytes per second (44,100), bytes per sample frame (2) and bits per sample (16).
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, kRate);
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, kSamples * 2);
  // The peak of 12,000 fits a signed 16-bit sample and lies well above the 2,000 that the
  // recording test listens for. The cast to unsigned keeps the bit pattern of negative samples.
  for (uint32_t i = 0; i < kSamples; ++i)
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / kRate))));
}

// The sound server and the media files are made once for the suite because they are slow to set
// up; each test gets its own interpreter and main window.
class RealMciTest : public testing::Test {
 protected:
  // Failures here are only noted in s_skip; SetUp then turns the note into a skip for each test.
  static void SetUpTestSuite() {
    s_pulse = std::make_unique<test::PrivatePulseAudio>();
    if (!s_pulse->Start()) {
      s_skip = s_pulse->Error();
      return;
    }
    // Has to happen before a test opens its first graph, so that the sound goes to the private
    // server.
    s_pulse->UseInThisProcess();
    s_dir = std::make_unique<QTemporaryDir>();
    WriteToneWav(s_dir->filePath("tone.wav").toStdString());
    const QString gst = QStandardPaths::findExecutable("gst-launch-1.0");
    if (gst.isEmpty()) {
      s_skip = "gst-launch-1.0 is not installed";
      return;
    }
    // Picture and sound are equally long: 50 frames at 25 a second are 2 s, and 50 buffers of 1764
    // samples are 88,200 samples, 2 s at 44,100 Hz.
    const QString pipeline =
        "videotestsrc pattern=red num-buffers=50 ! video/x-raw,width=160,height=120,framerate=25/1 ! jpegenc "
        "! "
        "queue ! avimux name=m ! filesink location=" +
        s_dir->filePath("red.avi") +
        " audiotestsrc num-buffers=50 samplesperbuffer=1764 ! audio/x-raw,rate=44100,channels=1 ! "
        "audioconvert ! queue ! m.";
    QProcess p;
    // The program is started directly, without a shell, so the "!" separators reach it as ordinary
    // arguments.
    p.start(gst, QStringList{"-q"} + QProcess::splitCommand(pipeline));
    // waitForFinished also returns false when the process did not start or ran past 60 seconds, so
    // these cases end in a skip too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) s_skip = "gst-launch-1.0 made no AVI";
  }
  static void TearDownTestSuite() {
    s_dir.reset();
    s_pulse.reset();
    // The server is gone by now, so the process must not go on pointing at it.
    qunsetenv("PULSE_SERVER");
  }

  void SetUp() override {
    // Leaves SetUp before an interpreter exists. TearDown still runs after a skip, and resetting
    // the empty pointer there does nothing.
    if (!s_skip.empty()) GTEST_SKIP() << s_skip;
    // No resolvePath is set, so the tests pass absolute paths.
    MciServices services;
    services.graphs = &MakeGstMediaGraph;
    services.wait = &m_wait;
    services.findWindow = [this](uint64_t handle) { return handle == 1 ? &m_main : nullptr; };
    m_mci = std::make_unique<MciInterpreter>(std::move(services));
    m_main.resize(320, 240);
    m_main.show();
  }
  void TearDown() override {
    // The interpreter goes before m_main, the parent of its windows, and the deferred deletions
    // are run while that parent still exists.
    m_mci.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::string Answer(const std::string& command) {
    std::string answer;
    m_mci->SendString(command, answer);
    return answer;
  }
  int64_t Number(const std::string& command) { return ParseInt(Answer(command)); }
  int Send(const std::string& command) {
    std::string answer;
    return m_mci->SendString(command, answer);
  }
  // Quoted, so that blanks in the temporary folder's path do not split the element into several
  // words.
  static std::string File(const char* name) { return "\"" + s_dir->filePath(name).toStdString() + "\""; }

  static std::unique_ptr<test::PrivatePulseAudio> s_pulse;
  static std::unique_ptr<QTemporaryDir> s_dir;
  static std::string s_skip;
  QtWaitService m_wait;
  QWidget m_main;
  std::unique_ptr<MciInterpreter> m_mci;
};

std::unique_ptr<test::PrivatePulseAudio> RealMciTest::s_pulse;
std::unique_ptr<QTemporaryDir> RealMciTest::s_dir;
std::string RealMciTest::s_skip;

TEST_F(RealMciTest, AToneReachesTheSinkAndStopSeekAndPositionsHold) {
  ASSERT_EQ(Send("open " + File("tone.wav") + " alias tone"), 0);
  EXPECT_EQ(Answer("status tone ready"), "true");
  EXPECT_NEAR(static_cast<double>(Number("status tone length")), 2000, 50);
  EXPECT_EQ(Answer("status tone mode"), "stopped");
  // Started before the play, so the beginning of the tone cannot be missed.
  ASSERT_TRUE(s_pulse->StartRecording()) << s_pulse->Error();

  ASSERT_EQ(Send("play tone"), 0);
  EXPECT_EQ(Answer("status tone mode"), "playing");
  // A position beyond 300 ms shows that the media clock is really moving, and it gives the lower
  // bound for the stopped position below.
  EXPECT_TRUE(PumpUntil([&] { return Number("status tone position") > 300; }, 10000)) << "the position stood";
  ASSERT_EQ(Send("stop tone"), 0);
  EXPECT_EQ(Answer("status tone mode"), "stopped");
  // Stopped, it stays where it was.
  PumpUntil([] { return false; }, 200);
  const int64_t stopped = Number("status tone position");
  EXPECT_GT(stopped, 300);
  // Half a second is a quarter of the tone, so a device that was still playing would show a
  // clearly different position.
  PumpUntil([] { return false; }, 500);
  EXPECT_EQ(Number("status tone position"), stopped);
  ASSERT_EQ(Send("seek tone to start"), 0);
  // Polled instead of compared once, as the real pipeline may need a moment before it reports the
  // new position.
  EXPECT_TRUE(PumpUntil([&] { return Number("status tone position") == 0; }, 5000))
      << Answer("status tone position");

  // The null sink's monitor heard the tone.
  EXPECT_TRUE(PumpUntil([] { return test::Loudest(s_pulse->Samples()) > 2000; }, 8000))
      << "loudest sample " << test::Loudest(s_pulse->Samples());
  // Recording ends only after the samples were polled, because the sound can reach the monitor
  // later than the position suggests.
  s_pulse->StopRecording();
  EXPECT_EQ(Send("close tone"), 0);
  EXPECT_EQ(Send("status tone mode"), kMciErrorInvalidDeviceName);
}

// Only the second half is played. The command returns when it is over, so no pumping is needed
// before the mode and position are checked.
TEST_F(RealMciTest, PlayWaitReturnsAfterTheEnd) {
  ASSERT_EQ(Send("open " + File("tone.wav") + " alias tone wait"), 0);
  ASSERT_EQ(Send("play tone from 1000 wait"), 0);
  EXPECT_EQ(Answer("status tone mode"), "stopped");
  EXPECT_NEAR(static_cast<double>(Number("status tone position")), 2000, 50);
}

TEST_F(RealMciTest, AVideoPlaysInItsWindowToTheEnd) {
  ASSERT_EQ(Send("open " + File("red.avi") + " alias movie style child parent 1"), 0);
  QWidget* window = m_mci->WindowOf("movie");
  ASSERT_NE(window, nullptr) << "the video got no window";
  ASSERT_EQ(Send("put movie window at 20 30 160 120"), 0);
  // Hidden explicitly first, so the visibility checked below can only come from the play command.
  ASSERT_EQ(Send("window movie state hide"), 0);
  ASSERT_EQ(Send("set movie time format frames"), 0);
  // Comes from the 50 buffers the test pattern was made with; from here on positions are counted
  // in frames as well.
  EXPECT_EQ(Number("status movie length"), 50);
  ASSERT_EQ(Send("play movie"), 0);
  EXPECT_EQ(Answer("status movie mode"), "playing");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->geometry(), QRect(20, 30, 160, 120));
  // The clip lasts 2 seconds; the 20 seconds allow for a slow machine and still end the test if
  // playback hangs.
  EXPECT_TRUE(PumpUntil([&] { return Answer("status movie mode") == "stopped"; }, 20000))
      << "still " << Answer("status movie mode");
  EXPECT_EQ(Number("status movie position"), 50);
}

// The extension says video but the content is plain text, so the failure must come from the
// decoder and not from a missing file. The failed open has to leave no device behind.
TEST_F(RealMciTest, AFileThatDoesNotDecodeFailsTheOpen) {
  const std::string path = s_dir->filePath("notes.avi").toStdString();
  std::ofstream(path) << "this is a text file, not a video\n";
  EXPECT_NE(Send("open \"" + path + "\" alias notes"), 0);
  EXPECT_TRUE(m_mci->DeviceNames().empty());
}

}  // namespace
}  // namespace kov
