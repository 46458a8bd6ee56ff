/*
 * Checks what script functions such as clientwidth() and objectx(), and the CBK_ status variables,
 * report about the player's main window. An expression passes from the evaluator to the built-in
 * functions, from there to PlayerExprQueries, and on to the application's main window, which the
 * queries look up themselves instead of being handed it. The fixture builds this chain and gives
 * the same evaluator to the dialog. A test first loads a project with OpenWithFunctions and then
 * calls OnInitDialog; until that call the queries answer as if there were no window.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <ctime>

#include "platform/qt/region.h"
#include "player/app/backdrop_wnd.h"
#include "player/app/expr_queries_impl.h"
#include "player/app/status_objects.h"
#include "player/pages/draw/video_window_status.h"
#include "player/pages/draw/windowed_host.h"
#include "script/expr_builtin_functions.h"
#include "tests/player/app/startup/window_fixture.h"

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;
constexpr int32_t kRectangleKind = 2;
constexpr int32_t kImageKind = 3;

// The regions the window was asked to repaint, as its paint events bring them.
class PaintRecorder : public QObject {
 public:
  // Returning false lets the event go on to the window, which still paints. Regions are united, so
  // it doesn't matter over how many paint events a repaint is spread.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

ObjectRecordSpec TextObject(std::string name, std::string text, int32_t left, int32_t top) {
  ObjectRecordSpec o = NamedObject(kTextKind, std::move(name), left, top);
  o.text = std::move(text);
  return o;
}

// A project with one of each object the queries read, on the first page.
WindowSettingsSpec ObjectsProject() {
  WindowSettingsSpec project = TwoPageProject();
  project.caption = 0;  // no frame: the outer rectangle is the client area
  ObjectRecordSpec hidden = NamedObject(kRectangleKind, "Box", 40, 50);
  hidden.hidden = 1;
  ObjectRecordSpec picture = NamedObject(kImageKind, "Pic", 70, 80);
  // Scripts read this as a percentage: getimageopacity(Pic) gives 25.
  picture.opacity = 0.25;
  PictureSpec pixels;
  pixels.width = 4;
  pixels.height = 3;
  // Three bytes for each of the 4 x 3 pixels, 36 in all.
  pixels.data.assign(4 * 3 * 3, 0x80);
  picture.pictures[0] = pixels;
  // Fitted, the picture shows resampled to the rectangle; else at its own size, here
  // moved by the view origin.
  ObjectRecordSpec fitted = picture;
  // The copy was made before the changes below, so it keeps the fitted setting and an unmoved
  // origin. With the same pixels, imagewidth() then gives 20 for FitPic, the width of its
  // rectangle, and 4 for Pic.
  fitted.name = "FitPic";
  picture.fitted = 0;
  picture.originX = 2;
  picture.originY = 1;
  project.document.pages[0].objects = {TextObject("OneLine", "abcd", 10, 10),
                                       TextObject("TwoLines", "ab\nabcd", 10, 100), hidden, picture, fitted};
  return project;
}

// Has a fixed width and height, which the test makes unequal to show which of the two is read.
class FakeScrollBar : public IScrollBarWindow {
 public:
  FakeScrollBar(int width, int height) : m_width(width), m_height(height) {}
  int NonClientWidth() const override { return m_width; }
  int NonClientHeight() const override { return m_height; }

 private:
  int m_width, m_height;
};

// One object answers all three interfaces, so placing it in an object's m_videoWindow is enough to
// supply size, times and playback values. The data members are public because a test changes them
// after the page object has taken ownership.
class FakeVideoWindow : public IVideoWindow, public IVideoWindowView, public IVideoWindowStatus {
 public:
  void DestroyWindow() override {}
  int State() const override { return state; }
  bool HasGraph() const override { return true; }
  // Differs from the rectangle in the object's record, so objectwidth(Clip) giving 64 shows that
  // the size came from the video.
  Size CurrentSize() const override { return {64, 48}; }
  std::optional<Region> ShapeRegion() const override { return std::nullopt; }
  VideoTimeRecord GetVideoTime(bool total) const override { return total ? totalTime : currentTime; }
  ExprVideoValues Values() const override { return values; }

  int state = 5;
  // Name, seconds and frames: 75 seconds must show as "01:15", and 1875 is shown as it is.
  VideoTimeRecord totalTime{"clip", 75, 1875};
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which must show as "1:02:05".
  VideoTimeRecord currentTime{"", 3725, 0};
  ExprVideoValues values;
};

class ExprQueriesTest : public WindowTest {
 protected:
  // The functions are built first because the environment holds a plain pointer to them, as the
  // services do to m_queries. The members are declared in the same order, so the evaluator is
  // destroyed before the functions, and those before the queries.
  ExprQueriesTest() {
    ExprFunctionServices services;
    services.queries = &m_queries;
    services.dialogs = &m_dialogs;
    m_functions = std::make_unique<ExprBuiltinFunctions>(std::move(services));
    ExprEnvironment environment;
    environment.functions = m_functions.get();
    m_evaluator = std::make_unique<CExprEvaluator>(environment);
  }

  // The main window over `project` with the evaluator that runs the built-in functions.
  CPlayerDlg& OpenWithFunctions(const WindowSettingsSpec& project) {
    PlayerDlgServices services;
    services.dialogs = &m_dialogs;
    services.programFile = Path("kovplayer");
    m_dlg = std::make_unique<CPlayerDlg>(std::move(services));
    m_dlg->SetWindowServices(MainWindowServices{&m_registry, nullptr, nullptr, &m_hooks, m_evaluator.get()});
    // Reads the project but doesn't set the window up. OnInitDialog is left to the test, which may
    // first need to look at the state before set-up or install a clock.
    EXPECT_TRUE(m_dlg->Serialize(ProjectStreamBytes(30, project)));
    return *m_dlg;
  }

  // Gives the result as a number; a test that cares about errors asks HasError afterwards.
  double Eval(const std::string& expression) { return m_evaluator->EvaluateNumber(expression); }

  PlayerExprQueries m_queries;  // the application's main window, as the player has it
  std::unique_ptr<ExprBuiltinFunctions> m_functions;
  std::unique_ptr<CExprEvaluator> m_evaluator;
};

// What "no window" looks like depends on the query: sizes and colour depth give 0, while
// visibility and processor speed give -1.
TEST_F(ExprQueriesTest, AnswerAsNoWindowUntilTheWindowIsSetUp) {
  CPlayerDlg& dlg = OpenWithFunctions(ObjectsProject());
  EXPECT_EQ(m_queries.ClientSize(), (Size{0, 0}));
  EXPECT_EQ(m_queries.ObjectVisibility("OneLine"), -1);
  EXPECT_EQ(m_queries.ScreenBitsPerPixel(), 0);
  EXPECT_EQ(m_queries.ProcessorSpeedMHz(), -1);
  // Without the window as owner the functions give 0.
  EXPECT_EQ(Eval("len('abc')"), 0);

  ASSERT_TRUE(dlg.OnInitDialog());
  // Set-up makes the window's exprOwner the evaluator's owner, and from then on len('abc') gives 3
  // instead of 0.
  EXPECT_EQ(m_evaluator->GetOwner(), &dlg.WindowState().exprOwner);
  EXPECT_EQ(Eval("len('abc')"), 3);
  EXPECT_EQ(m_queries.ProcessorSpeedMHz(), dlg.ProcessorSpeedMHz());

  // The window's owner goes with it.
  m_dlg.reset();
  EXPECT_EQ(m_evaluator->GetOwner(), nullptr);
  // The queries find the window through the application, so it has to be told that there is none
  // before they are asked again.
  m_app->SetMainWindow(nullptr);
  EXPECT_EQ(m_queries.ClientSize(), (Size{0, 0}));
}

TEST_F(ExprQueriesTest, WindowScreenAndMouseOfAWindowOfKnownGeometry) {
  CPlayerDlg& dlg = OpenWithFunctions(ObjectsProject());
  ASSERT_TRUE(dlg.OnInitDialog());
  PlayerWindow& window = *dlg.Window();
  window.move(100, 50);
  window.show();
  // Gives the window system time to carry out the move and the show before positions are read.
  RunEvents(20);

  // Without a frame the client area and the whole window have the same size, so clientwidth() and
  // pubwidth() must agree.
  EXPECT_EQ(Eval("clientwidth()"), 320);
  EXPECT_EQ(Eval("clientheight()"), 200);
  EXPECT_EQ(Eval("pubx()"), 100);
  EXPECT_EQ(Eval("puby()"), 50);
  EXPECT_EQ(Eval("pubwidth()"), 320);
  EXPECT_EQ(Eval("pubheight()"), 200);
  const QScreen* screen = window.screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Eval("screenwidth()"), screen->size().width());
  EXPECT_EQ(Eval("screenheight()"), screen->size().height());
  EXPECT_EQ(Eval("screencolors()"), screen->depth());
  EXPECT_EQ(Eval("workareawidth()"), screen->availableGeometry().width());
  EXPECT_EQ(Eval("workareaheight()"), screen->availableGeometry().height());
  EXPECT_EQ(Eval("ismaximized()"), 0);
  EXPECT_EQ(Eval("mouselbutton()"), 0);

  QCursor::setPos(130, 70);
  if (QCursor::pos() == QPoint(130, 70)) {  // the platform moves the cursor
    // Mouse positions count from the window's corner: 130 - 100 = 30 across and 70 - 50 = 20 down.
    EXPECT_EQ(Eval("mousex()"), 30);
    EXPECT_EQ(Eval("mousey()"), 20);
  }

  // Comes last, since the checks above need the window at its known place and size.
  window.showMinimized();
  EXPECT_EQ(Eval("isminimized()"), 1);
}

TEST_F(ExprQueriesTest, TheBackdropsStateStandsForTheWindowsWhenItIsOn) {
  // With a backdrop, its minimised state is reported, and maximising the main window goes
  // unnoticed. Without one, the same steps report not minimised and then maximised.
  for (const bool backdropOn : {false, true}) {
    SCOPED_TRACE(backdropOn);
    WindowSettingsSpec project = ObjectsProject();
    project.backdropOn = backdropOn ? 1 : 0;
    CPlayerDlg& dlg = OpenWithFunctions(project);
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_EQ(dlg.WindowState().backdrop != nullptr, backdropOn);
    if (backdropOn) dlg.WindowState().backdrop->showMinimized();
    EXPECT_EQ(m_queries.IsMinimized(), backdropOn);
    dlg.Window()->showMaximized();
    EXPECT_EQ(m_queries.IsMaximized(), !backdropOn);
    // The dialog of this pass goes, and the application forgets it, before the next pass builds
    // another.
    m_dlg.reset();
    m_app->SetMainWindow(nullptr);
  }
}

TEST_F(ExprQueriesTest, ObjectsOfThePage) {
  CPlayerDlg& dlg = OpenWithFunctions(ObjectsProject());
  ASSERT_TRUE(dlg.OnInitDialog());

  // isvisible() has three answers: 1 for shown, 0 for hidden and -1 for an unknown name. The other
  // functions give 0 for an unknown name or an object of the wrong kind. A name may also carry its
  // page, as in 'Start::Box'.
  struct Case {
    const char* expression;
    double value;
  } cases[] = {
      {"objectx(Box)", 40},          {"objecty(Box)", 50},        {"objectx(Nothing)", 0},
      {"isvisible(OneLine)", 1},     {"isvisible(Box)", 0},       {"isvisible(Nothing)", -1},
      {"objectwidth(Box)", 20},      {"objectheight(Box)", 20},   {"objectwidth(Nothing)", 0},
      {"imagewidth(Pic)", 4},        {"imageheight(Pic)", 3},     {"imagewidth(Box)", 0},
      {"imagewidth(FitPic)", 20},    {"imageheight(FitPic)", 20}, {"imagescrollx(Pic)", 2},
      {"imagescrolly(Pic)", 1},      {"imagescrollx(Box)", 0},    {"getimageopacity(Pic)", 25},
      {"getimageopacity(Box)", 0},   {"scrollbarsize(Pic)", 0},   {"getvideoparam(Pic,loop)", 0},
      {"objectx('Start::Box')", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Eval(c.expression), c.value);
    // An unknown name is an ordinary answer for a script and must not leave the evaluator in an
    // error state.
    EXPECT_FALSE(m_evaluator->HasError());
  }

  // A text object's content is its text in its font: the widest line, all lines' height.
  const double oneWidth = Eval("objectwidth(OneLine)");
  const double oneHeight = Eval("objectheight(OneLine)");
  EXPECT_GT(oneWidth, 0);
  EXPECT_GT(oneHeight, 0);
  // The widest line of TwoLines is "abcd", the whole text of OneLine, so the widths are equal in
  // whatever font the platform picks.
  EXPECT_EQ(Eval("objectwidth(TwoLines)"), oneWidth);
  EXPECT_EQ(Eval("objectheight(TwoLines)"), 2 * oneHeight);
}

TEST_F(ExprQueriesTest, ObjectUpdateSetsTheTextAndRepaintsBothRectangles) {
  CPlayerDlg& dlg = OpenWithFunctions(ObjectsProject());
  ASSERT_TRUE(dlg.OnInitDialog());
  PlayerWindow& window = *dlg.Window();
  window.show();
  RunEvents(50);
  // Installed after the first showing has been painted; that full repaint would otherwise cover
  // both rectangles and make the test pass for nothing.
  PaintRecorder recorder;
  window.installEventFilter(&recorder);

  CPageObject* object = FindNamedObject(dlg, "OneLine");
  ASSERT_NE(object, nullptr);
  // A copy, because ShowText changes the object's own rectangle.
  const Rect before = object->m_rect;
  MainWindowStatusObjects objects(dlg);
  EXPECT_TRUE(objects.HasObject("OneLine"));
  EXPECT_FALSE(objects.HasObject("Nothing"));
  objects.ShowText("OneLine", "a much longer text than before");
  // An unknown name is passed over without harm to the other objects.
  objects.ShowText("Nothing", "ignored");
  RunEvents(50);
  window.removeEventFilter(&recorder);

  EXPECT_EQ(object->m_text, "a much longer text than before");
  const Rect after = object->m_rect;
  // If the longer text left the rectangle as it was, the two checks below would be one and the
  // same.
  ASSERT_NE(after, before);
  EXPECT_TRUE(recorder.painted.contains(ToQRect(before)));
  EXPECT_TRUE(recorder.painted.contains(ToQRect(after)));
  // Only the object's rectangles are repainted.
  EXPECT_FALSE(recorder.painted.contains(QPoint(300, 190)));
}

TEST_F(ExprQueriesTest, DateAndTimeGoToTheObjectsNamedAfterThemAtSetUpAndEveryHalfSecond) {
  WindowSettingsSpec project = ObjectsProject();
  project.document.pages[0].objects.push_back(TextObject("CBK_Time24", "", 10, 150));
  // Placed on the master layer while the other is on the page, so both layers have to be searched
  // for objects to fill.
  project.document.masterLayer.objects.push_back(TextObject("CBK_DayNum", "", 200, 150));
  CPlayerDlg& dlg = OpenWithFunctions(project);
  std::tm now{};
  // std::tm counts years from 1900 and months from 0, so this is 4 January 2026.
  now.tm_year = 2026 - 1900;
  now.tm_mon = 0;
  now.tm_mday = 4;  // a Sunday
  now.tm_wday = 0;
  now.tm_hour = 13;
  now.tm_min = 5;
  now.tm_sec = 9;
  // The clock holds `now` by reference, so changing its fields later moves the time on. It must be
  // installed before OnInitDialog, which already writes the first values.
  dlg.WindowState().statusVariables.SetClock([&now] { return now; });
  dlg.WindowState().statusVariables.SetTimeLocale("C");

  ASSERT_TRUE(dlg.OnInitDialog());
  std::string text;
  m_evaluator->GetStringVariable("CBK_Time24", text);
  EXPECT_EQ(text, "13:05:09");
  EXPECT_EQ(FindNamedObject(dlg, "CBK_Time24")->m_text, "13:05:09");
  // Days are numbered from 1 with Sunday first, one more than tm_wday: 0 shows as "1", and below 1
  // shows as "2".
  EXPECT_EQ(FindNamedObject(dlg, "CBK_DayNum")->m_text, "1");
  double number = 0;
  EXPECT_FALSE(m_evaluator->GetNumberVariable("CBK_Hour", number));  // no object: not written

  // The date and time timer writes them again.
  now.tm_sec = 10;
  now.tm_wday = 1;
  // Longer than the half-second period, so the timer comes due within the wait.
  RunEvents(700);
  EXPECT_EQ(FindNamedObject(dlg, "CBK_Time24")->m_text, "13:05:10");
  EXPECT_EQ(FindNamedObject(dlg, "CBK_DayNum")->m_text, "2");
}

TEST_F(ExprQueriesTest, ScrollBarThicknessFromTheObjectsBars) {
  CPlayerDlg& dlg = OpenWithFunctions(ObjectsProject());
  ASSERT_TRUE(dlg.OnInitDialog());
  CPageObject* object = FindNamedObject(dlg, "Pic");
  ASSERT_NE(object, nullptr);
  object->EnsureImageLayout();
  ImageViewSettings& view = object->m_imageView;
  // A vertical bar's thickness is its width, so 15 is expected and not 3.
  view.vScrollBar = std::make_unique<FakeScrollBar>(15, 3);
  EXPECT_EQ(Eval("scrollbarsize(Pic)"), 15);
  // A horizontal bar's thickness is its height, so 17 is expected and not 2. The vertical bar is
  // still there and no longer counts.
  view.hScrollBar = std::make_unique<FakeScrollBar>(2, 17);
  EXPECT_EQ(Eval("scrollbarsize(Pic)"), 17);  // the horizontal bar first
}

TEST_F(ExprQueriesTest, VideoValuesAndVariablesComeFromTheVideoWindow) {
  WindowSettingsSpec project = ObjectsProject();
  // The variables are written where an object bears their name, so each one checked below needs
  // its own text object.
  for (const char* name : {"CBK_VName", "CBK_VTotal", "CBK_VTime", "CBK_VTotalFrames"})
    project.document.pages[0].objects.push_back(TextObject(name, "", 10, 150));
  project.document.pages[0].objects.push_back(NamedObject(12, "Clip", 150, 20));
  CPlayerDlg& dlg = OpenWithFunctions(project);
  ASSERT_TRUE(dlg.OnInitDialog());
  CPageObject* clip = FindNamedObject(dlg, "Clip");
  ASSERT_NE(clip, nullptr);
  // Looks the object up on each call and reads its present text, so the same name can be checked
  // again after an update.
  auto shown = [&](const char* name) { return FindNamedObject(dlg, name)->m_text; };

  // Without a video window: no values, nothing written.
  EXPECT_EQ(Eval("getvideoparam(Clip,loop)"), 0);
  dlg.WindowState().statusVariables.UpdateVideoInfo(clip, false);
  // A null object must be accepted as well, and like the call before it writes nothing.
  dlg.WindowState().statusVariables.UpdateVideoInfo(nullptr, false);
  EXPECT_EQ(shown("CBK_VTotal"), "");

  auto video = std::make_unique<FakeVideoWindow>();
  // Taken before ownership moves to the clip. Moving the pointer doesn't move the window, so the
  // reference stays good and can change its state later.
  FakeVideoWindow& window = *video;
  window.values.loop = true;
  window.values.timeFormat = ExprVideoValues::TimeFormat::Frame;
  clip->m_videoWindow = std::move(video);
  EXPECT_EQ(Eval("getvideoparam(Clip,loop)"), 1);
  EXPECT_EQ(Eval("getvideoparam(Clip,mute)"), 0);
  // "frame" isn't a flag of its own: it gives 1 because the time format is Frame.
  EXPECT_EQ(Eval("getvideoparam(Clip,frame)"), 1);
  EXPECT_EQ(Eval("objectwidth(Clip)"), 64);

  dlg.WindowState().statusVariables.UpdateVideoInfo(clip, false);
  dlg.WindowState().statusVariables.UpdateVideoTime(clip, false);
  EXPECT_EQ(shown("CBK_VName"), "clip");
  EXPECT_EQ(shown("CBK_VTotal"), "01:15");
  EXPECT_EQ(shown("CBK_VTotalFrames"), "1875");
  EXPECT_EQ(shown("CBK_VTime"), "1:02:05");

  // A closed video tells nothing: the values read empty.
  window.state = 6;
  dlg.WindowState().statusVariables.UpdateVideoInfo(clip, false);
  EXPECT_EQ(shown("CBK_VName"), "");
  EXPECT_EQ(shown("CBK_VTotal"), "00:00");
  // The second argument decides how missing values look: with false the total reads "00:00", with
  // true it is blanked.
  dlg.WindowState().statusVariables.UpdateVideoInfo(clip, true);
  EXPECT_EQ(shown("CBK_VTotal"), std::string(kStatusBlank));
  double frames = -1;
  // Blanking concerns the text shown; as a number the frame count can still be read and is 0.
  // Starting from -1 shows that the call really filled it in.
  ASSERT_TRUE(m_evaluator->GetNumberVariable("CBK_VTotalFrames", frames));
  EXPECT_EQ(frames, 0);
}

TEST(PlayerExprOwner, TheSongListChecksItsRange) {
  PlayerExprOwner owner;
  owner.SongList() = {"a.mp3", "b.mp3"};
  EXPECT_EQ(owner.GetSongListSize(), 2);
  struct Case {
    int index;
    const char* item;
  } cases[] = {{0, "a.mp3"}, {1, "b.mp3"}, {2, ""}, {-1, ""}};
  // An index past the end or below zero gives an empty string instead of reading outside the list.
  for (const Case& c : cases) EXPECT_EQ(owner.GetSongListItem(c.index), c.item) << c.index;

  // An evaluator that has since taken another owner keeps it.
  CExprEvaluator variables;
  PlayerExprOwner other;
  owner.Attach(&variables);
  variables.SetOwner(&other);
  // Detaching clears the evaluator's owner if that is still this object. Here `other` has taken
  // its place, so it must stay.
  owner.Attach(nullptr);
  EXPECT_EQ(variables.GetOwner(), &other);
}

}  // namespace
}  // namespace kov
