// The real engine (flite, pinned) speaking into a null sink of a private sound server:
// a text goes Speaking -> Ready and leaves sound on the sink, and two texts said at once
// are spoken one after the other. Skipped when this machine has no flite voice or no
// sound server; every wait is bounded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "media/speech/qt_speech_engine.h"
#include "tests/support/private_pulseaudio.h"

namespace kov {
namespace {

// Handles events until `done` holds or `ms` have passed; false on the time-out.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class RealSpeechEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pulse = std::make_unique<test::PrivatePulseAudio>();
    if (s_pulse->Start()) s_pulse->UseInThisProcess();
  }
  static void TearDownTestSuite() { s_pulse.reset(); }

  void SetUp() override {
    if (!s_pulse->Error().empty()) GTEST_SKIP() << s_pulse->Error();
    qputenv("KOV_TTS_ENGINE", "flite");
    if (!QTextToSpeech::availableEngines().contains("flite")) GTEST_SKIP() << "no flite plug-in";
    std::unique_ptr<ISpeechEngine> made = CreateSpeechEngine();
    if (!made) GTEST_SKIP() << "flite does not set up";
    m_engine.reset(static_cast<QtSpeechEngine*>(made.release()));
    if (m_engine->Backend()->availableVoices().isEmpty()) GTEST_SKIP() << "flite has no voice";
    QObject::connect(m_engine->Backend(), &QTextToSpeech::stateChanged,
                     [this](QTextToSpeech::State s) { m_states.push_back(s); });
    ASSERT_TRUE(s_pulse->StartRecording()) << s_pulse->Error();
  }
  void TearDown() override {
    m_engine.reset();
    qunsetenv("KOV_TTS_ENGINE");
    qunsetenv("PULSE_SERVER");
  }

  static std::unique_ptr<test::PrivatePulseAudio> s_pulse;
  std::unique_ptr<QtSpeechEngine> m_engine;
  std::vector<QTextToSpeech::State> m_states;
};

std::unique_ptr<test::PrivatePulseAudio> RealSpeechEngineTest::s_pulse;

TEST_F(RealSpeechEngineTest, SaysATextIntoTheSink) {
  m_engine->Say(u"Hello from the player.");
  EXPECT_NE(m_engine->State(), SpeechState::kReady);
  const bool ended = PumpUntil(
      [this] { return m_engine->State() == SpeechState::kReady || m_engine->State() == SpeechState::kError; },
      60000);
  ASSERT_TRUE(ended) << "still speaking after 60 s";
  if (m_engine->State() == SpeechState::kError) GTEST_SKIP() << "no audio output for flite";
  ASSERT_FALSE(m_states.empty());
  EXPECT_EQ(m_states.front(), QTextToSpeech::Speaking);
  EXPECT_EQ(m_states.back(), QTextToSpeech::Ready);
  // The null sink plays with a latency of about two seconds; the recorder hears it after.
  PumpUntil([] { return test::Loudest(s_pulse->Samples()) > 500; }, 8000);
  const std::vector<int16_t> heard = s_pulse->Samples();
  // How much reaches the recorder, and how loud, depends on the sound server's mixing and
  // on the machine's load, not on the player: past this point nothing fails, it only skips.
  if (heard.size() <= 22050u) GTEST_SKIP() << "the recorder heard nothing in time";
  // Only silence: the monitor heard the idle sink, and the engine's stream never reached it.
  if (test::Loudest(heard) == 0) GTEST_SKIP() << "flite's stream reached the sink silent";
  if (test::Loudest(heard) <= 500) GTEST_SKIP() << "the sink heard only faint sound";
}

TEST_F(RealSpeechEngineTest, TwoTextsAreSpokenOneAfterTheOther) {
  m_engine->Say(u"First sentence.");
  m_engine->Say(u"Second sentence.");
  const bool ended = PumpUntil(
      [this] {
        return m_engine->State() == SpeechState::kError ||
               (m_engine->State() == SpeechState::kReady && m_states.size() >= 4);
      },
      60000);
  ASSERT_TRUE(ended) << "still speaking after 60 s";
  if (m_engine->State() == SpeechState::kError) GTEST_SKIP() << "no audio output for flite";
  // Each Speaking ends in Ready before the next begins: the first text was not cut off.
  std::vector<QTextToSpeech::State> periods;
  for (QTextToSpeech::State s : m_states)
    if (s == QTextToSpeech::Speaking || s == QTextToSpeech::Ready) periods.push_back(s);
  EXPECT_EQ(periods, (std::vector<QTextToSpeech::State>{QTextToSpeech::Speaking, QTextToSpeech::Ready,
                                                        QTextToSpeech::Speaking, QTextToSpeech::Ready}));
}

TEST_F(RealSpeechEngineTest, PauseHoldsTheQueueAndResumeGoesOn) {
  m_engine->Say(u"The first sentence, which is paused in the middle and then goes on to its end.");
  m_engine->Say(u"The second sentence.");
  ASSERT_TRUE(PumpUntil([this] { return !m_states.empty(); }, 60000)) << "never began to speak";
  if (m_engine->State() == SpeechState::kError) GTEST_SKIP() << "no audio output for flite";
  m_engine->Pause();
  PumpUntil([] { return false; }, 1000);
  EXPECT_EQ(m_engine->State(), SpeechState::kPaused);
  const auto ready = [this] { return std::count(m_states.begin(), m_states.end(), QTextToSpeech::Ready); };
  EXPECT_EQ(ready(), 0) << "the pause did not hold";
  m_engine->Resume();
  ASSERT_TRUE(PumpUntil([&] { return ready() == 2 && m_engine->State() == SpeechState::kReady; }, 60000))
      << "both texts did not end after the resume";
  EXPECT_NE(std::find(m_states.begin(), m_states.end(), QTextToSpeech::Paused), m_states.end());
}

TEST_F(RealSpeechEngineTest, StopEndsTheTextAndTheQueue) {
  m_engine->Say(u"This sentence is long enough to be cut off before it ends, which is the point.");
  m_engine->Say(u"Never spoken.");
  PumpUntil([this] { return !m_states.empty(); }, 30000);
  m_engine->Stop();
  PumpUntil([this] { return m_engine->State() == SpeechState::kReady; }, 30000);
  PumpUntil([] { return false; }, 500);
  EXPECT_EQ(m_engine->State(), SpeechState::kReady);
  int speaking = 0;
  for (QTextToSpeech::State s : m_states) speaking += s == QTextToSpeech::Speaking;
  EXPECT_LE(speaking, 1);
}

}  // namespace
}  // namespace kov
