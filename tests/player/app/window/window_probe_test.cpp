// The player in real windows on an X server: run by app_appwindow_tests on an Xvfb server
// of its own, with the xcb platform. Each test runs the whole start-up in this process
// (or the stand-alone player as a child process) and looks at the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <array>
#include <csignal>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>

#include "platform/qt/dc.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/pages/object_kind.h"
#include "script/cpu_info.h"
#include "script/expr_evaluator.h"
#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "writers/emf_file_writer.h"
#include "writers/gif_file_writer.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kRectangleKind = 2;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
// A screen showing the demo holds its page colour, the header band, texts and buttons;
// a blank screen holds one colour.
constexpr size_t kNotBlankColours = 5;

QImage GrabScreen() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(test::WriteFileBytes(path, bytes));
}

// Hooks that record script runs and, once the window is set up, run `onShown` from the
// event loop after the window has had time to appear.
class ProbeHooks : public RecordingWindowHooks {
 public:
  void OnMainWindowCreated(CPlayerDlg& dlg) override {
    window = &dlg;
    QTimer::singleShot(700, [this] {
      if (onShown) onShown(*window);
    });
  }
  CPlayerDlg* window = nullptr;
  std::function<void(CPlayerDlg&)> onShown;
};

// The in-process start-up beside the child player of the shared fixture.
class PlayerOnScreen : public test::ChildPlayerTest {
 protected:
  // Runs the start-up with `words` as the command line of the stand-alone program
  // `program`; returns what InitInstance returned.
  bool Run(const QString& program, const std::vector<std::string>& words) {
    PlayerAppFolders folders;
    folders.programFile = program.toStdString();
    CPlayerApp app(folders);
    PlayerRunServices services;
    services.dialogs = &m_dialogs;
    services.hooks = &m_hooks;
    services.variables = &m_variables;
    services.instanceFolder = m_dir.path();
    return app.InitInstance(words, services);
  }

  std::string Variable(const std::string& name) {
    std::string value;
    m_variables.GetStringVariable(name, value);
    return value;
  }

  RecordingDialogService m_dialogs;
  ProbeHooks m_hooks;
  CExprEvaluator m_variables;
};

// A captionless, shaped window: a disc in a 240 × 160 client area; the start page is red
// with a blue square.
WindowSettingsSpec ShapedProject() {
  WindowSettingsSpec s = TwoPageProject("Shaped show");
  s.caption = 0;
  s.shapedWindow = 1;
  s.clientWidth = 240;
  s.clientHeight = 160;
  s.document.pages[0].color = kRed;
  ObjectRecordSpec square = NamedObject(kRectangleKind, "Square", 100, 60);
  square.colors = {kBlue, kBlue, kBlue};
  s.document.pages[0].objects.push_back(square);
  s.document.hasMask = 1;
  s.document.maskWidth = 240;
  s.document.maskHeight = 160;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 240; ++x) {
      const int dx = x - 120;
      const int dy = y - 80;
      s.document.mask.push_back(dx * dx + dy * dy < 75 * 75 ? 0 : 255);
    }
  }
  return s;
}

TEST_F(PlayerOnScreen, ShapedWindowShowsTheStartPageAndClosesOnTheCloseBox) {
  const QString program = MakeStandalone("kovplayer", ProjectStreamBytes(30, TwoPageProject()), "");
  WriteBytes(Path("shaped.kov"), ProjectStreamBytes(30, ShapedProject()));

  QImage grab;
  QRect geometry;
  QString title;
  QImage rendered;
  m_hooks.onShown = [&](CPlayerDlg& dlg) {
    geometry = dlg.Window()->geometry();
    title = dlg.Window()->windowTitle();
    grab = GrabScreen();
    // The same page painted off screen, as the painting tests paint it.
    const BitmapPtr surface = Bitmap::Create(240, 160, Bitmap::Format::TrueColor);
    Dc dc(surface);
    dlg.PaintPage(dc);
    rendered = surface->Image().copy();
    dlg.Window()->close();
  };
  EXPECT_FALSE(Run(program, {Path("shaped.kov").toStdString()}));
  ASSERT_FALSE(grab.isNull()) << "the window never came up";

  EXPECT_EQ(geometry.size(), QSize(240, 160));
  EXPECT_EQ(title, "Shaped show");
  const QPoint origin = geometry.topLeft();
  int inside = 0;
  int differing = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 240; ++x) {
      const int dx = x - 120;
      const int dy = y - 80;
      const QRgb screen = grab.pixel(origin + QPoint(x, y)) | 0xFF000000;
      if (dx * dx + dy * dy < 70 * 70) {
        ++inside;
        differing += screen != (rendered.pixel(x, y) | 0xFF000000);
      } else if (dx * dx + dy * dy > 80 * 80) {
        // Outside the shape the screen behind the window shows (Xvfb's black root).
        differing += screen == (rendered.pixel(x, y) | 0xFF000000);
      }
    }
  }
  EXPECT_GT(inside, 10000);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(grab.pixel(origin + QPoint(120, 80)) & 0xFFFFFF, 0x0000FFu);  // the blue square
  EXPECT_EQ(grab.pixel(origin + QPoint(80, 80)) & 0xFFFFFF, 0xFF0000u);   // the red page
}

TEST_F(PlayerOnScreen, CbkExitKeepsTheWindowOpenAndRunsItsScript) {
  WindowSettingsSpec project = TwoPageProject("Exit guard");
  project.document.masterLayer.objects.push_back(NamedObject(kRectangleKind, "CBK_EXIT"));
  const QString program = MakeStandalone("kovplayer", ProjectStreamBytes(30, project), "");
  bool stillVisible = false;
  m_hooks.onShown = [&](CPlayerDlg& dlg) {
    dlg.Window()->close();
    QTimer::singleShot(200, [&] {
      stillVisible = dlg.Window()->isVisible() && !dlg.Window()->HasEnded();
      dlg.OnOK();
    });
  };
  EXPECT_FALSE(Run(program, {}));
  EXPECT_TRUE(stillVisible);
  EXPECT_EQ(m_hooks.runs, std::vector<std::string>{"CBK_EXIT"});
}

TEST_F(PlayerOnScreen, ASecondStartHandsItsCommandLineToTheFirst) {
  WindowSettingsSpec first = TwoPageProject("First");
  first.document.pages = {NamedPage("One")};
  first.document.masterLayer.objects.push_back(NamedObject(kRectangleKind, "CBK_CMDLINE"));
  const QString program = MakeStandalone("kovplayer", ProjectStreamBytes(30, first), "ONEINSTANCE");
  WindowSettingsSpec second = TwoPageProject("Second");
  second.document.pages = {NamedPage("Two")};
  WriteBytes(Path("second.kov"), ProjectStreamBytes(30, second));

  int secondExit = -1;
  bool secondFinished = false;
  std::string pageAfter;
  std::string countAfter;
  QProcess other;
  m_hooks.onShown = [&](CPlayerDlg& dlg) {
    m_hooks.runs.clear();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A sanitizer build: what a library sets up once (the web engine's OpenGL driver) is
    // not a leak of the player's.
    QFile suppressions(m_dir.filePath("lsan.supp"));
    if (suppressions.open(QIODevice::WriteOnly)) suppressions.write("leak:__pthread_once_slow\n");
    suppressions.close();
    env.insert("LSAN_OPTIONS", "fast_unwind_on_malloc=0:suppressions=" + suppressions.fileName());
    other.setProcessEnvironment(env);
    other.setWorkingDirectory(m_dir.path());
    QObject::connect(&other, &QProcess::finished, [&](int code) {
      secondExit = code;
      secondFinished = true;
    });
    // A relative project path, found from the second start's working folder.
    other.start(program, {"second.kov", "hello"});
    auto* poll = new QTimer(dlg.Window());
    QElapsedTimer* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [&, poll, clock] {
      const bool switched =
          dlg.Document().GetCurrentPage() && dlg.Document().GetCurrentPage()->m_name == "Two";
      if ((secondFinished && switched) || clock->elapsed() > 15000) {
        poll->stop();
        delete clock;
        pageAfter = dlg.Document().GetCurrentPage() ? dlg.Document().GetCurrentPage()->m_name : "";
        countAfter = Variable("CmdLineParam$[0]");
        dlg.OnOK();
      }
    });
    poll->start(50);
  };
  EXPECT_FALSE(Run(program, {}));
  // The second start showed nothing and ended at once; the first ran its command-line
  // object with the new command line and switched to the project it names.
  EXPECT_TRUE(secondFinished);
  EXPECT_EQ(secondExit, 0) << other.readAllStandardError().toStdString();
  ASSERT_FALSE(m_hooks.runs.empty());
  EXPECT_EQ(m_hooks.runs.front(), "CBK_CMDLINE");
  EXPECT_EQ(pageAfter, "Two");
  EXPECT_EQ(countAfter, "2");
  EXPECT_EQ(Variable("CmdLineParam$[1]"), "second.kov");
}

using test::XClient;

class ChildPlayer : public PlayerOnScreen {};

TEST_F(ChildPlayer, AnEndlessLoopInTheFirstEnterScriptLeavesTheWindowClosable) {
  WindowSettingsSpec project = TwoPageProject("Endless");
  ScriptSpec endless;
  auto record = [](int32_t id, std::string argument, std::string bound = {}) {
    ScriptCommandSpec c;
    c.id = id;
    c.argument = std::move(argument);
    c.bound = std::move(bound);
    return c;
  };
  endless.commands = {record(102, "i=1", "infinity"), record(99, "x=i"), record(103, "i")};
  project.document.pages[0].enterScript = ScriptBytes(endless);
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), ""));
  XClient x;
  const xcb_window_t window = WaitForWindow(x, "Endless");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  QThread::msleep(300);
  ASSERT_EQ(m_player.state(), QProcess::Running);
  // The close must get through the running loop; the wait is only a hang guard.
  x.SendDeleteWindow(window);
  const bool ended = m_player.waitForFinished(15000);
  EXPECT_TRUE(ended);
  EXPECT_EQ(m_player.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(m_player.exitCode(), 0) << m_player.readAll().toStdString();
  if (!ended) m_player.kill();
}

TEST_F(ChildPlayer, EscWithAnExitObjectKeepsTheWindowAndShowsTheObject) {
  WindowSettingsSpec project = TwoPageProject("Guarded");
  ObjectRecordSpec guard = NamedObject(kRectangleKind, "CBK_EXIT", 100, 60);
  guard.colors = {kBlue, kBlue, kBlue};
  guard.hidden = 1;
  project.document.masterLayer.objects.push_back(guard);
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), ""));
  XClient x;
  const xcb_window_t window = WaitForWindow(x, "Guarded");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  QThread::msleep(400);
  const QPoint centre(110, 70);
  const QRgb before = QGuiApplication::primaryScreen()->grabWindow(window).toImage().pixel(centre);
  x.SendKey(window, 9);
  QThread::msleep(400);
  const QRgb after = QGuiApplication::primaryScreen()->grabWindow(window).toImage().pixel(centre);
  EXPECT_NE(before & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(after & 0xFFFFFF, 0x0000FFu);  // "CBK_EXIT" was shown
  EXPECT_EQ(m_player.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
  EXPECT_TRUE(m_player.waitForFinished(5000));
  EXPECT_EQ(m_player.exitCode(), 0) << m_player.readAll().toStdString();
}

TEST_F(ChildPlayer, SigtermClosesNormallyWritesThePositionAndLeavesNoExtractedFile) {
  WindowSettingsSpec project = TwoPageProject("Terminated");
  project.rememberPosition = 1;
  project.profileSection = "TermShow";
  project.document.files = {FileRecord(10, "tune.wav", {5, 6, 7})};
  // "CBK_EXIT" would keep a close the user asked for; a signal is not one.
  project.document.masterLayer.objects.push_back(NamedObject(kRectangleKind, "CBK_EXIT"));
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), ""));
  XClient x;
  ASSERT_NE(WaitForWindow(x, "Terminated"), 0u) << m_player.readAll().toStdString();
  QThread::msleep(300);
  EXPECT_FALSE(FilesUnder(m_runtime.path(), "tune.wav").empty()) << "nothing was extracted";
  ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
  const bool ended = m_player.waitForFinished(5000);
  EXPECT_TRUE(ended);
  EXPECT_EQ(m_player.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(m_player.exitCode(), 0) << m_player.readAll().toStdString();
  if (!ended) m_player.kill();
  EXPECT_TRUE(FilesUnder(m_runtime.path(), "tune.wav").empty());
  bool positionWritten = false;
  for (const QString& file : FilesUnder(m_config.path(), "*")) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains("TermShow")) positionWritten = true;
  }
  EXPECT_TRUE(positionWritten);
}

TEST_F(ChildPlayer, APageTimerGoesToThePageItNames) {
  WindowSettingsSpec project = TwoPageProject("Timed");
  project.document.pages.push_back(NamedPage("Third"));
  project.document.pages[0].color = kRed;
  project.document.pages[1].color = kBlue;
  project.document.pages[2].color = 0x00FF00;
  ScriptCommandSpec timer;
  timer.id = 28;  // PageTimer
  timer.target = "300";
  timer.argument = "Third";
  ScriptSpec enter;
  enter.commands = {timer};
  project.document.pages[0].enterScript = ScriptBytes(enter);
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), ""));
  XClient x;
  const xcb_window_t window = WaitForWindow(x, "Timed");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  std::set<QRgb> seen;
  const bool third = WaitForPixel(window, {160, 100}, [&](QRgb c) {
    seen.insert(c);
    return c == 0x00FF00;
  });
  EXPECT_TRUE(third) << "the third page never showed";
  EXPECT_EQ(seen.count(0x0000FF), 0u) << "the second page showed";
  EXPECT_EQ(m_player.state(), QProcess::Running);
  Terminate();
}

// Four green frames then a blue one, 40 × 40, 100 ms each (the last 500 ms).
std::vector<uint8_t> GreenThenBlueGif() {
  test::GifWriter gif(40, 40, {{0, 255, 0}, {0, 0, 255}});
  test::GifImageSpec frame;
  frame.width = frame.height = 40;
  for (int i = 0; i < 5; ++i) {
    frame.indices.assign(40 * 40, i == 4 ? 1 : 0);
    gif.Control(0, i == 4 ? 50 : 10).Image(frame);
  }
  return gif.Trailer().WithPrefix();
}

TEST_F(ChildPlayer, AGifPlaysToItsLastFrameAndHides) {
  WindowSettingsSpec project = TwoPageProject("Animated");
  project.document.pages[0].color = kRed;
  ObjectRecordSpec gif = NamedObject(static_cast<int32_t>(ObjectKind::ANIMATEDGIF), "Gif", 100, 60);
  gif.right = 140;
  gif.bottom = 100;
  gif.gifBytes = GreenThenBlueGif();
  gif.params[0] = 5;     // frames
  gif.params[5] = 0;     // no loop
  gif.params[8] = 100;   // speed in percent
  gif.flagWords[1] = 1;  // animates from entry
  gif.flagWords[2] = 1;  // hides when finished
  project.document.pages[0].objects.push_back(gif);
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), ""));
  XClient x;
  const xcb_window_t window = WaitForWindow(x, "Animated");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  const QPoint centre(120, 80);
  EXPECT_TRUE(WaitForPixel(window, centre, [](QRgb c) { return c == 0x0000FF; }))
      << "the last frame never showed";
  EXPECT_TRUE(WaitForPixel(window, centre, [](QRgb c) { return c == 0xFF0000; })) << "the GIF never hid";
  EXPECT_EQ(m_player.state(), QProcess::Running);
  Terminate();
}

TEST_F(ChildPlayer, TheEnterScriptShowsTheProcessorNameInATextObject) {
  WindowSettingsSpec project = TwoPageProject("Processor");
  project.clientWidth = 640;
  project.document.pages[0].color = kRed;
  ObjectRecordSpec label = NamedObject(1, "Label", 10, 80);
  label.right = 630;
  label.bottom = 120;
  project.document.pages[0].objects.push_back(label);
  ScriptSpec enter;
  ScriptCommandSpec assign;
  assign.id = 99;
  assign.argument = "cpu$=proctype()";
  ScriptCommandSpec display;
  display.id = 29;
  display.target = "Label";
  display.argument = "cpu$";
  enter.commands = {assign, display};
  project.document.pages[0].enterScript = ScriptBytes(enter);
  const QString path = Path("processor.kov");
  WriteBytes(path, ProjectStreamBytes(30, project));
  const std::string name = CCpuInfo().GetProcessorName();
  EXPECT_FALSE(name.empty());

  // The player shows the page; the grab is taken once the screen holds the text.
  Start(KOV_STANDALONE_PLAYER, {path});
  XClient x;
  const xcb_window_t window = WaitForWindow(x, "Processor");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  // One paint draws the whole page, so the first grab that shows the page colour (not the
  // server's black of a window not yet painted) and something else in the label's rows
  // shows the text.
  QImage grab;
  bool drawn = false;
  QElapsedTimer clock;
  clock.start();
  while (!drawn && clock.elapsed() < 15000) {
    grab = QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    const bool painted = grab.width() > 5 && grab.height() > 5 && (grab.pixel(5, 5) & 0xFFFFFF) == 0xFF0000;
    for (int y = 80; painted && y < 120 && y < grab.height() && !drawn; ++y)
      for (int x = 10; x < 630 && x < grab.width() && !drawn; ++x) drawn = (grab.pixel(x, y) & 0xFFFFFF) != 0xFF0000;
    if (!drawn) QThread::msleep(30);
  }
  EXPECT_TRUE(drawn) << "the text never showed";
  ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
  EXPECT_TRUE(m_player.waitForFinished(5000));
  EXPECT_EQ(m_player.exitCode(), 0) << m_player.readAll().toStdString();

  // The same page painted off screen with the name put in the text object here: the
  // start-up in this process records scripts without running them.
  QImage rendered;
  m_hooks.onShown = [&](CPlayerDlg& dlg) {
    CPage* page = dlg.Document().GetCurrentPage();
    if (CPageObject* object = page ? page->FindObject("Label", false) : nullptr) object->m_text = name;
    const BitmapPtr surface = Bitmap::Create(640, 200, Bitmap::Format::TrueColor);
    Dc dc(surface);
    dlg.PaintPage(dc);
    rendered = surface->Image().convertToFormat(QImage::Format_RGB32);
    dlg.Window()->close();
  };
  EXPECT_FALSE(
      Run(MakeStandalone("inprocess", ProjectStreamBytes(30, TwoPageProject()), ""), {path.toStdString()}));
  ASSERT_FALSE(rendered.isNull()) << "the window never came up";
  int textPixels = 0;
  for (int y = 0; y < rendered.height(); ++y)
    for (int x = 0; x < rendered.width(); ++x) textPixels += rendered.pixel(x, y) != rendered.pixel(0, 0);
  EXPECT_GT(textPixels, 0) << "the text object is not drawn";
  EXPECT_EQ(grab.size(), rendered.size());
  EXPECT_TRUE(grab == rendered) << "the screen does not show \"" << name << "\"";
}

using test::WindowPosition;
using test::XdoTool;

TEST_F(ChildPlayer, MouseHoverClickNextPageAndWindowDrag) {
  if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
  constexpr uint32_t kGreen = 0x00FF00;
  WindowSettingsSpec project = TwoPageProject("Clicks");
  project.caption = 0;
  project.document.pages[0].color = kRed;
  project.document.pages[1].color = kBlue;
  ObjectRecordSpec button = NamedObject(4, "Button", 20, 20);
  button.right = 40;
  button.bottom = 40;
  button.reactsToMouse = 1;
  button.hoverTarget = "Tip";
  ObjectRecordSpec tip = NamedObject(kRectangleKind, "Tip", 100, 100);
  tip.right = 120;
  tip.bottom = 120;
  tip.colors = {kGreen, kGreen, kGreen};
  tip.hidden = tip.hiddenAtEntry = 1;
  ObjectRecordSpec next = NamedObject(4, "Next", 60, 20);
  next.right = 80;
  next.bottom = 40;
  next.reactsToMouse = 1;
  next.action = 9;
  project.document.pages[0].objects = {button, tip, next};
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, project), ""));
  XClient x;
  const xcb_window_t window = WaitForWindow(x, "Clicks");
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  QThread::msleep(500);
  const QString id = QString::number(window);
  auto pixel = [&](int px, int py) {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().pixel(px, py) & 0xFFFFFF;
  };
  auto moveTo = [&](int px, int py) {
    ASSERT_TRUE(XdoTool({"mousemove", "--sync", "--window", id, QString::number(px), QString::number(py)}));
    QThread::msleep(250);
  };
  const QRgb red = 0xFF0000;  // as the screen shows the page colour
  const QRgb green = 0x00FF00;
  const QRgb blue = 0x0000FF;
  EXPECT_EQ(pixel(110, 110), red);
  // The hover target shows while the mouse is over the button and goes when it leaves.
  moveTo(30, 30);
  EXPECT_EQ(pixel(110, 110), green);
  moveTo(200, 150);
  EXPECT_EQ(pixel(110, 110), red);
  // A press on the next-page button released elsewhere changes nothing.
  moveTo(70, 30);
  ASSERT_TRUE(XdoTool({"mousedown", "1"}));
  moveTo(200, 150);
  ASSERT_TRUE(XdoTool({"mouseup", "1"}));
  QThread::msleep(300);
  EXPECT_EQ(pixel(300, 190), red);
  // A click on it shows the next page.
  moveTo(70, 30);
  ASSERT_TRUE(XdoTool({"click", "1"}));
  QThread::msleep(400);
  EXPECT_EQ(pixel(300, 190), blue);
  // The captionless window is dragged by its body.
  const QPoint before = WindowPosition(window);
  moveTo(150, 100);
  ASSERT_TRUE(XdoTool({"mousedown", "1"}));
  QThread::msleep(100);
  ASSERT_TRUE(XdoTool({"mousemove_relative", "--sync", "20", "15"}));
  QThread::msleep(100);
  ASSERT_TRUE(XdoTool({"mousemove_relative", "--sync", "20", "15"}));
  QThread::msleep(100);
  ASSERT_TRUE(XdoTool({"mouseup", "1"}));
  QThread::msleep(300);
  EXPECT_EQ(WindowPosition(window), before + QPoint(40, 30));
  EXPECT_EQ(m_player.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(m_player.processId()), SIGTERM);
  EXPECT_TRUE(m_player.waitForFinished(5000));
  EXPECT_EQ(m_player.exitCode(), 0) << m_player.readAll().toStdString();
}

TEST(DemoOnScreen, TheStandAlonePlayerShowsItsDemo) {
  QTemporaryDir runtime;
  QProcess player;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  player.setProcessEnvironment(env);
  player.start(KOV_STANDALONE_PLAYER, {});
  ASSERT_TRUE(player.waitForStarted());
  size_t colours = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 15000 && colours < kNotBlankColours) {
    if (player.waitForFinished(200)) FAIL() << "the player ended with " << player.exitCode();
    const QImage screen = GrabScreen();
    std::set<QRgb> seen;
    for (int y = 0; y < screen.height(); y += 3) {
      for (int x = 0; x < screen.width(); x += 3) seen.insert(screen.pixel(x, y));
    }
    colours = seen.size();
  }
  player.kill();
  player.waitForFinished();
  EXPECT_GE(colours, kNotBlankColours) << "the screen stayed blank";
}

// The stand-alone player run with `arguments` as a process of its own on this X server;
// waits until the screen shows `colour` (0xRRGGBB) over most of `pixels` pixels, or the
// player ends, or 15 s pass. Returns the milliseconds that took, or -1.
qint64 WaitForColour(QProcess& player, const QStringList& arguments, QTemporaryDir& runtime, QRgb colour,
                     int pixels) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  player.setProcessEnvironment(env);
  QElapsedTimer clock;
  clock.start();
  player.start(KOV_STANDALONE_PLAYER, arguments);
  if (!player.waitForStarted()) return -1;
  while (clock.elapsed() < 15000) {
    if (player.waitForFinished(50)) return -1;
    const QImage screen = GrabScreen();
    int matching = 0;
    for (int y = 0; y < screen.height(); y += 2)
      for (int x = 0; x < screen.width(); x += 2) matching += (screen.pixel(x, y) & 0xFFFFFF) == colour;
    if (matching * 4 > pixels * 3 / 4) return clock.elapsed();
  }
  return -1;
}

// The peak resident size of a running process, in kB; -1 when it cannot be read.
long PeakResidentKb(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return -1;
}

// Metafiles that once killed the player from a project of a few hundred bytes: text in a
// font far too wide for any device under an all but flat shear, and a blit whose source
// transform is not finite. The player keeps running and shows the page.
TEST(HostileOnScreen, MetafilesThatOnceCrashedThePlayerDrawTheirPage) {
  const std::array<float, 6> flat = {0.55f, -0.318f, -13.9f, 8.0364f, 0, 0};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<uint8_t> emf;
  } cases[] = {
      {"wide font", test::EmfWriter(0, 0, 1000, 1000)
                        .WorldTransform(flat)
                        .Font(2, -40, 160000)
                        .Record(37, {2})
                        .TextW(10, 10, u"Wide text")
                        .Bytes()},
      {"NaN blit", test::EmfWriter(0, 0, 1000, 1000)
                       .StretchBlt(0, 0, 100, 100, 4, 4, 0x00FF00, {1, nan, 0, 1, 0, 0})
                       .Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir, runtime;
    WindowSettingsSpec project = TwoPageProject("Metafile");
    project.document.pages[0].color = kRed;
    ObjectRecordSpec picture = NamedObject(14, "Picture", 10, 10);
    picture.right = 110;
    picture.bottom = 110;
    MetafileSpec metafile;
    metafile.header[10] = 288 & 0xFF, metafile.header[11] = 288 >> 8;  // a box of 288 units square
    metafile.header[12] = 288 & 0xFF, metafile.header[13] = 288 >> 8;
    metafile.header[14] = 1440 & 0xFF, metafile.header[15] = 1440 >> 8;  // units per inch
    metafile.bits = c.emf;
    picture.metafile = metafile;
    project.document.pages[0].objects.push_back(picture);
    const QString path = dir.filePath("metafile.kov");
    WriteBytes(path, ProjectStreamBytes(30, project));

    QProcess player;
    // The page is 320 × 200 less the picture's 100 × 100.
    const qint64 shown = WaitForColour(player, {path}, runtime, 0xFF0000, 320 * 200 - 100 * 100);
    EXPECT_GE(shown, 0) << "the page never showed: " << player.readAllStandardError().toStdString();
    // Another two seconds of drawing; the player is still there, well under 1 GB.
    EXPECT_FALSE(player.waitForFinished(2000)) << "the player ended with " << player.exitCode();
    const long peakKb = PeakResidentKb(player.processId());
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 512 * 1024);
    std::printf("%s: page shown after %lld ms, peak resident %ld kB\n", c.name, static_cast<long long>(shown),
                peakKb);
    player.kill();
    player.waitForFinished();
  }
}

// A named pipe given as the project would block an ordinary open until a writer came; the
// player instead plays its own appended project at once.
TEST(HostileOnScreen, ANamedPipeAsTheProjectOpensTheAppendedOne) {
  QTemporaryDir dir, runtime;
  const QString pipe = dir.filePath("pipe.kov");
  ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  QProcess player;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  player.setProcessEnvironment(env);
  QElapsedTimer clock;
  clock.start();
  player.start(KOV_STANDALONE_PLAYER, {pipe});
  ASSERT_TRUE(player.waitForStarted());
  size_t colours = 0;
  while (clock.elapsed() < 15000 && colours < kNotBlankColours) {
    if (player.waitForFinished(50)) FAIL() << "the player ended with " << player.exitCode();
    const QImage screen = GrabScreen();
    std::set<QRgb> seen;
    for (int y = 0; y < screen.height(); y += 3) {
      for (int x = 0; x < screen.width(); x += 3) seen.insert(screen.pixel(x, y));
    }
    colours = seen.size();
  }
  const qint64 elapsed = clock.elapsed();
  player.kill();
  player.waitForFinished();
  EXPECT_GE(colours, kNotBlankColours) << "the demo never showed";
  std::printf("the demo showed after %lld ms\n", static_cast<long long>(elapsed));
}

}  // namespace
}  // namespace kov
