// The speech commands run through the executor, over a fake engine and a fake main window:
// set-up once, the value ranges of pitch and speed, the queue, the code page, and the
// installer questions.
#include "player/app/commands/speech_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/app/commands/main_window_speech.h"
#include "player/pages/page_object.h"
#include "tests/script/script_executor_fixture.h"
#include "tests/support/fake_speech.h"

namespace kov {
namespace {

// Resolves one object name, "Text1", to an object the tests fill in directly. Any other name gives
// null, which is how a command meets a missing object.
class SpeechHost : public FakeScriptHost {
 public:
  CPageObject* FindObjectByName(std::string_view reference, bool) override {
    return reference == "Text1" ? &object : nullptr;
  }
  CPageObject object;
};

// Wires the speech commands to fakes that record what they are asked to do. The speech object uses
// the fake service and the host's dialogs, so both have to be declared before it, as they are
// here. The lambdas registered with the executor point back into the fixture.
class SpeechCommandsTest : public ::testing::Test {
 public:
  SpeechCommandsTest() {
    host.executor = &executor;
    SpeechCommandServices services;
    services.speech = &speech;
    // Only the "<SrcDir>\" macro is replaced, with a fixed folder, so the expected installer paths
    // can be written out in full.
    services.expandPathMacros = [](std::string_view path) {
      std::string s(path);
      ReplaceAll(s, "<SrcDir>\\", "C:\\Show\\");
      return s;
    };
    // Answers from the list the test sets and notes each path asked for, so no real file is
    // needed.
    services.fileExists = [this](const std::string& path) {
      checked.push_back(path);
      for (const std::string& f : presentFiles)
        if (f == path) return true;
      return false;
    };
    // Records the command line and starts nothing.
    services.runProgramAndWait = [this](const std::string& commandLine) { programs.push_back(commandLine); };
    RegisterSpeechCommands(executor.Commands(), std::move(services));
  }

  // Lets a test write several script lines in one string, separated by bars, so a bar can't be
  // part of an argument. The parser gets its own dialog recorder, so its messages don't mix with
  // those the commands show.
  void Run(const std::string& text) {
    std::string lines = text;
    ReplaceAll(lines, "|", "\n");
    auto script = std::make_unique<CScript>();
    RecordingDialogService quiet;
    script->ParseText(lines, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    ASSERT_TRUE(quiet.Texts().empty()) << text << ": " << quiet.Texts()[0];
    script->m_ownerName = "Owner";
    executor.RunScript(*script);
    // Keeps each script until the fixture ends, so that it outlives its own run.
    runs.push_back(std::move(script));
  }

  FakeSpeechLog& Log() { return service.log; }

  SpeechHost host;
  CScriptExecutor executor{host};
  FakeSpeechService service;
  MainWindowSpeech speech{service, host.dialogs, CodePage()};
  std::vector<std::string> presentFiles;
  std::vector<std::string> checked;
  std::vector<std::string> programs;
  std::vector<std::unique_ptr<CScript>> runs;
};

// Pitch covers 47 to 200 with 100 as zero and speed covers 30 to 449 with 170 as zero. The two
// sides have different slopes: pitch 170 is 70/100 or 0.7, while 47 is -53/53 or -1, and speed 200
// is 30/279 while 100 is -70/140. Values outside give no result and are not moved to the nearest
// limit.
TEST(SpeechMapping, FixedPointsAndRanges) {
  struct Case {
    int value;
    std::optional<double> pitch, speed;
  };
  const Case cases[] = {
      {29, std::nullopt, std::nullopt}, {30, std::nullopt, -1.0},
      {46, std::nullopt, -124.0 / 140}, {47, -1.0, -123.0 / 140},
      {100, 0.0, -70.0 / 140},          {170, 0.7, 0.0},
      {200, 1.0, 30.0 / 279},           {201, std::nullopt, 31.0 / 279},
      {449, std::nullopt, 1.0},         {450, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto pitch = PitchToEngine(c.value);
    const auto speed = SpeedToEngine(c.value);
    // Stops before the dereferences below when only one side has a value.
    ASSERT_EQ(pitch.has_value(), c.pitch.has_value()) << c.value;
    ASSERT_EQ(speed.has_value(), c.speed.has_value()) << c.value;
    if (pitch) {
      EXPECT_NEAR(*pitch, *c.pitch, 1e-12) << c.value;
    }
    if (speed) {
      EXPECT_NEAR(*speed, *c.speed, 1e-12) << c.value;
    }
  }
  // Every value in range falls inside the engine's range, rising with the script's value.
  double last = -2;
  // A strict rise proves that the two slopes meet at the zero point without a jump back or a flat
  // step.
  for (int v = 47; v <= 200; ++v) {
    const double p = *PitchToEngine(v);
    EXPECT_GT(p, last);
    EXPECT_GE(p, kSpeechMin);
    EXPECT_LE(p, kSpeechMax);
    last = p;
  }
  last = -2;
  for (int v = 30; v <= 449; ++v) {
    const double s = *SpeedToEngine(v);
    EXPECT_GT(s, last);
    EXPECT_GE(s, kSpeechMin);
    EXPECT_LE(s, kSpeechMax);
    last = s;
  }
}

// A value outside the range or an empty argument sends nothing to the engine, so the last setting
// stays in force there.
TEST_F(SpeechCommandsTest, PitchAndSpeedKeepToTheirRanges) {
  struct Case {
    const char* line;
    std::vector<double> pitches, rates;
  };
  const Case cases[] = {
      {"PitchTTS(\"46\")", {}, {}},
      {"PitchTTS(\"201\")", {}, {}},
      {"PitchTTS(\"47\")", {-1.0}, {}},
      {"PitchTTS(\"200\")", {1.0}, {}},
      {"PitchTTS(\"100\")", {0.0}, {}},
      {"PitchTTS(\"\")", {}, {}},
      {"PitchTTS(\"200 and more\")", {1.0}, {}},  // the integer as written
      {"SpeedTTS(\"29\")", {}, {}},
      {"SpeedTTS(\"450\")", {}, {}},
      {"SpeedTTS(\"30\")", {}, {-1.0}},
      {"SpeedTTS(\"449\")", {}, {1.0}},
      {"SpeedTTS(\"170\")", {}, {0.0}},
      {"SpeedTTS(\"\")", {}, {}},
  };
  // Without set-up no value would reach the engine, and the rows that expect silence would prove
  // nothing.
  Run("InitTTS()");
  for (const Case& c : cases) {
    Log().pitches.clear();
    Log().rates.clear();
    Run(c.line);
    EXPECT_EQ(Log().pitches, c.pitches) << c.line;
    EXPECT_EQ(Log().rates, c.rates) << c.line;
  }
}

TEST_F(SpeechCommandsTest, NothingReachesAnEngineBeforeSetUp) {
  Run("Say(\"early\")|SpeakText(\"Text1\")|StopTTS()|PauseTTS()|ResumeTTS()|PitchTTS(\"100\")|SpeedTTS("
      "\"100\")");
  // The commands don't create the engine on demand and show no error either. Only InitTTS sets it
  // up.
  EXPECT_EQ(service.creations, 0);
  EXPECT_EQ(service.waitShown, 0);
  EXPECT_TRUE(host.dialogs.boxes.empty());

  Run("InitTTS()|StopTTS()|PauseTTS()|ResumeTTS()");
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"stop", "pause", "resume"}));
  EXPECT_TRUE(Log().spoken.empty());  // what was said before set-up is gone
}

TEST_F(SpeechCommandsTest, SetUpHappensOnceBehindTheWaitWindow) {
  Run("InitTTS()");
  EXPECT_EQ(service.creations, 1);
  EXPECT_EQ(service.waitShown, 1);
  // The wait window was shown once and must be hidden again by the time the command returns.
  EXPECT_FALSE(service.waitVisible);
  EXPECT_TRUE(speech.Started());
  EXPECT_TRUE(speech.Available());
  // What the engine reported at set-up is kept.
  EXPECT_EQ(speech.PitchAtSetUp(), 0.25);
  EXPECT_EQ(speech.SpeedAtSetUp(), -0.5);

  Run("InitTTS()");
  // The second InitTTS finds speech started and repeats neither the set-up nor the window.
  EXPECT_EQ(service.creations, 1);
  EXPECT_EQ(service.waitShown, 1);
  EXPECT_TRUE(host.dialogs.boxes.empty());
}

// A failure is remembered like a success: the message appears once and later commands stay silent,
// including further InitTTS calls.
TEST_F(SpeechCommandsTest, AFailedSetUpSaysSoOnceAndTurnsSpeechOff) {
  service.engineAvailable = false;
  Run("InitTTS()");
  ASSERT_EQ(host.dialogs.Texts(), (std::vector<std::string>{std::string(kNoSpeechEngineMessage)}));
  EXPECT_EQ(host.dialogs.boxes[0].caption, kApplicationTitle);
  EXPECT_FALSE(service.waitVisible);
  EXPECT_FALSE(speech.Available());

  // The machine gains an engine: speech stays off for the rest of the run all the same.
  service.engineAvailable = true;
  Run("InitTTS()|Say(\"x\")|SpeakText(\"Text1\")|StopTTS()|PauseTTS()|ResumeTTS()|PitchTTS(\"100\")|"
      "SpeedTTS(\"100\")|InitTTS()");
  // Still the one attempt from the first InitTTS, although two more were run after the engine
  // became available.
  EXPECT_EQ(service.creations, 1);
  EXPECT_EQ(service.waitShown, 1);
  EXPECT_EQ(host.dialogs.boxes.size(), 1u);
  EXPECT_EQ(speech.Engine(), nullptr);
  EXPECT_TRUE(Log().calls.empty());
}

TEST_F(SpeechCommandsTest, WhatIsSpoken) {
  host.object.m_text = "Object text";
  host.evaluator.SetStringVariable("t$", "from a variable");
  Run("InitTTS()|SpeakText(\"Text1\")");
  // A text is handed to the engine only when the one before it has finished, so each step ends the
  // current speech first.
  service.engine->Finish();
  Run("SpeakText(\"none\")|Say(\"\")|Say(\"t$\")");
  service.engine->Finish();
  Run("Say(\"caf\xE9\")");
  // An unknown object and an empty text add no entry, and a variable's name is replaced by its
  // value. The byte E9 is converted through the code page and arrives as U+00E9.
  EXPECT_EQ(Log().spoken, (std::vector<std::u16string>{u"Object text", u"from a variable", u"caf\u00E9"}));
}

TEST_F(SpeechCommandsTest, TextsQueueAndStopEmptiesTheQueue) {
  Run("InitTTS()|Say(\"one\")|Say(\"two\")|Say(\"three\")");
  EXPECT_EQ(Log().spoken, std::vector<std::u16string>{u"one"});
  service.engine->Finish();
  EXPECT_EQ(Log().spoken, (std::vector<std::u16string>{u"one", u"two"}));
  // "two" is being spoken and "three" is waiting. Stopping drops both, so the Finish below must
  // not start another text.
  Run("StopTTS()");
  EXPECT_EQ(service.engine->Waiting(), 0u);
  EXPECT_EQ(service.engine->State(), SpeechState::kReady);
  service.engine->Finish();
  EXPECT_EQ(Log().spoken.size(), 2u);
}

// The text reaches the engine in a single call, neither cut nor split into pieces.
TEST_F(SpeechCommandsTest, ALongTextIsSpokenWhole) {
  host.evaluator.SetStringVariable("long$", std::string(40000, 'a'));
  Run("InitTTS()|Say(\"long$\")");
  ASSERT_EQ(Log().spoken.size(), 1u);
  EXPECT_EQ(Log().spoken[0], std::u16string(40000, u'a'));
}

// The installers are handled one after the other, API first. A missing file gives a message but
// doesn't keep the other installer from running, and one that is found is started with " /Q"
// added. An installed engine or the answer No ends the command before any file matters.
TEST_F(SpeechCommandsTest, InstallTtsAsksAndRunsTheInstallersItFinds) {
  const std::string question(kInstallTtsQuestion);
  const std::string api = "C:\\Show\\TTS\\Spchapi.exe";
  const std::string engine = "C:\\Show\\TTS\\msttss22L.exe";
  struct Case {
    const char* name;
    bool installed;
    int answer;
    std::vector<std::string> present;
    std::vector<std::string> boxes;
    std::vector<std::string> programs;
  };
  const Case cases[] = {
      {"installed", true, kIdYes, {api, engine}, {}, {}},
      {"no", false, kIdNo, {api, engine}, {question}, {}},
      {"both missing",
       false,
       kIdYes,
       {},
       {question, "Cannot find API\n" + api, "Cannot find TTS engine\n" + engine},
       {}},
      {"first present", false, kIdYes, {api}, {question, "Cannot find TTS engine\n" + engine}, {api + " /Q"}},
      {"both present", false, kIdYes, {api, engine}, {question}, {api + " /Q", engine + " /Q"}},
  };
  for (const Case& c : cases) {
    host.dialogs.Clear();
    programs.clear();
    service.installed = c.installed;
    presentFiles = c.present;
    // The question isn't asked when an engine is installed, so no answer is queued for that case.
    if (!c.installed) host.dialogs.QueueAnswer(c.answer);
    Run("InstallTTS()");
    EXPECT_EQ(host.dialogs.Texts(), c.boxes) << c.name;
    EXPECT_EQ(programs, c.programs) << c.name;
    if (!c.boxes.empty()) {
      // The low four bits of a message box style select its buttons. The mask leaves the icon and
      // other flags out of the comparison.
      EXPECT_EQ(host.dialogs.boxes[0].style & 0x0F, kMbYesNo) << c.name;
    }
  }
}

}  // namespace
}  // namespace kov
