// Speech in the real player on an X server, with a sound server of the probe's own: a
// click script sets up the engine and says a text, and without an engine the set-up
// message shows once, in a real message box that the probe closes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <memory>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "tests/support/private_pulseaudio.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kHotSpotKind = 4;
constexpr int32_t kRectangleKind = 2;
constexpr int32_t kShow = 1;
constexpr int32_t kInitTts = 55;
constexpr int32_t kSay = 56;
constexpr uint32_t kRedRecord = 0x0000FF;
constexpr uint32_t kGreenRecord = 0x00FF00;
constexpr QRgb kGreen = 0x00FF00;
constexpr const char* kMessageBoxTitle = "KOVRAN Player";
constexpr int kSpeechGuardMs = 30000;

ScriptCommandSpec Command(int32_t id, std::string target = {}) {
  ScriptCommandSpec c;
  c.id = id;
  c.target = std::move(target);
  return c;
}

// A hot spot at (left, 20) whose click runs `commands`, and a hidden green mark below it
// that the script shows last.
void AddButton(PageRecordSpec& page, const std::string& name, int32_t left,
               std::vector<ScriptCommandSpec> commands) {
  ObjectRecordSpec button = NamedObject(kHotSpotKind, name, left, 20);
  button.right = left + 60;
  button.bottom = 60;
  button.reactsToMouse = 1;
  commands.push_back(Command(kShow, name + "Mark"));
  ScriptSpec script;
  script.commands = std::move(commands);
  button.scripts[1] = ScriptBytes(script);
  ObjectRecordSpec mark = NamedObject(kRectangleKind, name + "Mark", left, 100);
  mark.right = left + 60;
  mark.bottom = 140;
  mark.colors = {kGreenRecord, kGreenRecord, kGreenRecord};
  mark.hidden = mark.hiddenAtEntry = 1;
  page.objects.push_back(button);
  page.objects.push_back(mark);
}

class SpeechOnScreen : public test::ChildPlayerTest {
 protected:
  static void SetUpTestSuite() {
    s_pulse = std::make_unique<test::PrivatePulseAudio>();
    s_pulse->Start();
  }
  static void TearDownTestSuite() { s_pulse.reset(); }

  void SetUp() override {
    test::ChildPlayerTest::SetUp();
    if (!test::HaveXdoTool()) GTEST_SKIP() << "xdotool is not installed";
    if (!s_pulse->Error().empty()) GTEST_SKIP() << s_pulse->Error();
  }

  // Starts the player on a red page of two buttons, speaking through `engine`.
  xcb_window_t StartWith(const std::string& title, const std::string& engine, PageRecordSpec page) {
    WindowSettingsSpec project = TwoPageProject(title);
    page.color = kRedRecord;
    project.document.pages[0] = std::move(page);
    QProcessEnvironment extra;
    extra.insert("PULSE_SERVER", s_pulse->Server());
    extra.insert("KOV_TTS_ENGINE", QString::fromStdString(engine));
    Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project)), {}, extra);
    const xcb_window_t window = WaitForWindow(m_x, title);
    if (window) WaitForPixel(window, {5, 5}, [](QRgb c) { return c == 0xFF0000; });
    return window;
  }

  void Click(xcb_window_t window, int x, int y) {
    ASSERT_TRUE(test::XdoTool({"mousemove", "--window", QString::number(window), QString::number(x),
                               QString::number(y), "click", "1"}));
  }

  // Whether the sound server holds a playback stream of the player's.
  bool PlayerIsPlaying() {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", s_pulse->Server());
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"list", "sink-inputs"});
    if (!pactl.waitForFinished(5000)) return false;
    const QByteArray pid = "application.process.id = \"" + QByteArray::number(m_player.processId()) + "\"";
    return pactl.readAllStandardOutput().contains(pid);
  }

  bool MessageBoxShows() {
    const xcb_window_t box = m_x.FindWindowTitled(kMessageBoxTitle);
    return box && m_x.IsViewable(box);
  }

  static std::unique_ptr<test::PrivatePulseAudio> s_pulse;
  test::XClient m_x;
};

std::unique_ptr<test::PrivatePulseAudio> SpeechOnScreen::s_pulse;

TEST_F(SpeechOnScreen, AClickScriptSetsUpTheEngineAndSpeaksIntoTheSoundServer) {
  PageRecordSpec page = NamedPage("Start");
  AddButton(page, "Speak", 20,
            {Command(kInitTts), Command(kSay, "Hello from the player, speaking a sentence.")});
  const xcb_window_t window = StartWith("Speaking", "flite", page);
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  ASSERT_TRUE(s_pulse->StartRecording()) << s_pulse->Error();
  Click(window, 50, 40);
  EXPECT_TRUE(WaitForPixel(window, {50, 120}, [](QRgb c) { return c == kGreen; }))
      << "the script never ended";
  EXPECT_FALSE(MessageBoxShows()) << "flite did not set up";

  // The text reaches the sound server as a stream of the player's.
  QElapsedTimer clock;
  clock.start();
  bool playing = false;
  while (!(playing = PlayerIsPlaying()) && clock.elapsed() < kSpeechGuardMs) QThread::msleep(50);
  EXPECT_TRUE(playing) << "the player never played into the sound server";
  // The null sink plays in real time; its monitor hears the sentence within seconds.
  clock.restart();
  while (test::Loudest(s_pulse->Samples()) <= 500 && clock.elapsed() < kSpeechGuardMs / 3)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const std::vector<int16_t> heard = s_pulse->Samples();
  s_pulse->StopRecording();
  EXPECT_GT(test::Loudest(heard), 500) << "the monitor heard no speech in " << heard.size() << " samples";
  ExpectNormalEnd();
}

TEST_F(SpeechOnScreen, WithoutAnEngineTheSetUpMessageShowsOnceInAMessageBox) {
  PageRecordSpec page = NamedPage("Start");
  AddButton(page, "First", 20, {Command(kInitTts), Command(kSay, "Not spoken.")});
  AddButton(page, "Again", 120, {Command(kInitTts), Command(kSay, "Not spoken either.")});
  const xcb_window_t window = StartWith("Silent", "none", page);
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();

  Click(window, 50, 40);
  QElapsedTimer clock;
  clock.start();
  while (!MessageBoxShows() && clock.elapsed() < kSpeechGuardMs) QThread::msleep(30);
  ASSERT_TRUE(MessageBoxShows()) << "no message box";
  // The box holds the script until it is closed: the mark is not shown yet.
  EXPECT_NE(Grab(window).pixel(50, 120) & 0xFFFFFF, kGreen);
  const xcb_window_t box = m_x.FindWindowTitled(kMessageBoxTitle);
  m_x.SendKey(box, 36);  // Return presses OK
  EXPECT_TRUE(WaitForPixel(window, {50, 120}, [](QRgb c) { return c == kGreen; }))
      << "the first script never ended";
  EXPECT_FALSE(MessageBoxShows());

  // A second set-up asks nothing and the script runs through.
  Click(window, 150, 40);
  EXPECT_TRUE(WaitForPixel(window, {150, 120}, [](QRgb c) { return c == kGreen; }))
      << "the second script never ended";
  EXPECT_FALSE(MessageBoxShows()) << "the message showed twice";
  EXPECT_FALSE(PlayerIsPlaying());
  ExpectNormalEnd();
}

}  // namespace
}  // namespace kov
