// The external program window with a real program on an X server: run by
// kov_external_app_window_test on an Xvfb of its own. The host runs here, on the xcb
// platform, in a page window of one colour; the program is hosted_window_app, whose fill
// colour, top strip and answers to a close show in screen grabs and in its report file.
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "media/externalapp/external_app_kind.h"
#include "media/externalapp/external_app_wnd.h"
#include "media/externalapp/xcb_window_system.h"
#include "platform/base/wait_service.h"
#include "platform/qt/region.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

const QColor kPage(0x20, 0x40, 0xC0);
// kFill and kStrip repeat the --fill and --strip values in Command(); change them together, or the
// grabs no longer match what the program paints.
const QColor kFill(0x20, 0x80, 0x40);
const QColor kStrip(0xE0, 0x20, 0x20);
constexpr Rect kObject{40, 30, 240, 180};
// Hang guards only: every wait polls and ends as soon as what it waits for is there.
constexpr int kGuardMs = 20000;

// The wait service handed to the host: running Qt's events while the host waits lets the page and
// the host window go on painting.
class EventLoopWait : public IWaitService {
 public:
  bool PumpOnce() override {
    QCoreApplication::processEvents();
    return true;
  }
  // Events run at least once even when the deadline has passed, and stop is read after each round,
  // since a handler run by processEvents can set it. The result is true for a stop and a deadline
  // alike, so the caller has to look at its own flag. The sleep keeps an idle loop from spinning.
  bool PumpUntil(Clock::time_point deadline, const bool& stop) override {
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (stop) return true;
      QThread::msleep(2);
    } while (Clock::now() < deadline);
    return true;
  }
};

// The condition is tried before the clock, so one that already holds returns at once, and after
// the last sleep it gets a final look. Events are run between tries because the page and the
// placeholder can paint only in this thread.
bool Poll(const std::function<bool()>& done, int ms = kGuardMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

// Signal 0 tests for the process without sending anything. An ended child that nobody has waited
// for still counts as present, so true means it is gone and reaped.
bool ProcessGone(int pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Each test has one page with one object: m_windowed makes the object's host from the kind
// registered in SetUp, and the host ends up in m_object.m_programWindow. Members are destroyed
// from last to first, so m_page and m_wait, which are used by address, must stay declared before
// m_windowed and m_object.
class ExternalAppOnX : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // Away from the screen's corner, where a started program's window shows for the moment
    // before it is embedded.
    m_page.setGeometry(400, 300, 400, 300);
    QPalette palette = m_page.palette();
    palette.setColor(QPalette::Window, kPage);
    m_page.setPalette(palette);
    m_page.setAutoFillBackground(true);
    m_page.show();
    ASSERT_TRUE(Poll([&] { return m_page.windowHandle() && m_page.windowHandle()->isExposed(); }));
    // Exposed does not yet mean painted. The point is near the page's lower right corner, outside
    // the object; once it has the page colour, later grabs show the page.
    ASSERT_TRUE(Poll([&] { return PixelAt(390, 290) == kPage; }));
    m_windowed.SetKind(ObjectKind::EXTERNALAPP, MakeExternalAppKind(Services(), nullptr));
    m_object.m_kind = ObjectKind::EXTERNALAPP;
    m_object.m_rect = kObject;
  }
  void TearDown() override {
    // The host goes while the page and the wait service still exist. No event loop is running
    // here, so anything left to deleteLater goes only when its events are sent by hand.
    m_object.m_programWindow.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ExternalAppServices Services() {
    ExternalAppServices services;
    services.wait = &m_wait;
    services.windows = MakeXcbWindowSystem();
    services.codePage = CodePage(1252);
    return services;
  }

  // The command line that starts the test program with `options`.
  std::string Command(const std::string& options) const {
    return "\"" + std::string(KOV_HOSTED_WINDOW_APP) + "\" --fill 208040 --strip E02020 --report \"" +
           Report().toStdString() + "\" " + options;
  }
  QString Report() const { return m_dir.filePath("report"); }
  QStringList ReportLines() const {
    QFile file(Report());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The process ids the program reported when its window showed.
  std::vector<int> ShownPids() const {
    std::vector<int> pids;
    // One line for each start, for example "shown 1234", cut after six characters to 1234; the
    // number of ids is thus the number of starts whose window showed.
    for (const QString& line : ReportLines()) {
      if (line.startsWith("shown ")) pids.push_back(line.mid(6).toInt());
    }
    return pids;
  }

  QColor PixelAt(int x, int y) const {
    const QPoint at = m_page.mapToGlobal(QPoint(x, y));
    // Window 0 is the whole screen, so the grab includes the program's embedded window, which
    // painting the page widget into an image would miss. A failed grab gives an invalid colour,
    // equal to none of the expected ones.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(0, 0);
  }
  // A point of the object's rectangle, relative to its top left corner.
  QColor ObjectPixel(int dx, int dy) const { return PixelAt(kObject.left + dx, kObject.top + dy); }

  // Black text inside the object's rectangle.
  bool HasInk() const {
    const QPoint at = m_page.mapToGlobal(QPoint(kObject.left, kObject.top));
    const QImage shot =
        QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), kObject.right - kObject.left, kObject.bottom - kObject.top)
            .toImage();
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixelColor(x, y) == QColor(0, 0, 0)) return true;
      }
    }
    return false;
  }

  CExternalAppWnd* Host() { return dynamic_cast<CExternalAppWnd*>(m_object.m_programWindow.get()); }

  // Shows the object running `options`; true once the program's window is attached.
  bool ShowProgram(const std::string& options) {
    m_object.m_text = Command(options);
    // The result is read right after Show with no poll: the show itself has to wait until a window
    // is attached or the search is given up.
    m_windowed.Show(m_object);
    return Host() && Host()->HasProgramWindow();
  }

  QTemporaryDir m_dir;
  QWidget m_page;
  EventLoopWait m_wait;
  CWindowedObjects m_windowed{&m_page};
  CPageObject m_object;
};

TEST_F(ExternalAppOnX, ShowsTheProgramInTheObjectsRectangleCropped) {
  ASSERT_TRUE(ShowProgram(""));
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kFill && ObjectPixel(100, 3) == kStrip; }))
      << ObjectPixel(100, 75).name().toStdString() << " " << ObjectPixel(100, 3).name().toStdString();
  // Outside the rectangle the page shows.
  EXPECT_TRUE(Poll([&] {
    return PixelAt(kObject.right + 5, kObject.top + 75) == kPage &&
           PixelAt(kObject.left + 100, kObject.bottom + 5) == kPage;
  }));
}

TEST_F(ExternalAppOnX, TopCropHidesTheStrip) {
  m_object.Param(ExternalAppFields::kTopCrop) = 10;
  ASSERT_TRUE(ShowProgram(""));
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kFill; }));
  // Row 3 shows the strip when nothing is cropped; with 10 rows cropped, rows 0 to 9 must be fill.
  // Above the object the page must show, so the cropped rows may not spill out over it.
  for (int y : {0, 3, 9}) EXPECT_EQ(ObjectPixel(100, y), kFill) << y;
  EXPECT_TRUE(Poll([&] { return PixelAt(kObject.left + 100, kObject.top - 3) == kPage; }));
}

TEST_F(ExternalAppOnX, RegionShowsThePageWhereItLeavesTheHostOut) {
  ASSERT_TRUE(ShowProgram(""));
  ASSERT_TRUE(Poll([&] { return ObjectPixel(150, 75) == kFill; }));
  // Keeps the left 100 of the host's 200 columns. Column 150 was seen filled before, so its change
  // to the page colour comes from the region.
  Host()->ApplyRegion(Region::FromRect({0, 0, 100, 150}), kObject.left, kObject.top, true);
  EXPECT_TRUE(Poll([&] { return ObjectPixel(150, 75) == kPage; }));
  EXPECT_EQ(ObjectPixel(50, 75), kFill);
}

TEST_F(ExternalAppOnX, CornerCutShowsThePageInTheCorner) {
  m_object.FlagWord(ExternalAppFields::kCornerCut) = 1;
  ASSERT_TRUE(ShowProgram(""));
  ASSERT_TRUE(Poll([&] { return ObjectPixel(190, 140) == kFill; }));
  // The corner from 16 + 2 pixels in from the right and bottom edges.
  Host()->ApplyRegion(Region::FromRect({0, 0, 200, 150}), kObject.left, kObject.top, true);
  EXPECT_TRUE(Poll([&] { return ObjectPixel(190, 140) == kPage; }));
  // 200 - 18 = 182 and 150 - 18 = 132 are the first column and row cut. (183, 133) is just inside;
  // (181, 140) and (190, 131) each miss the corner by one pixel in one direction and keep the
  // fill.
  EXPECT_EQ(ObjectPixel(183, 133), kPage);
  EXPECT_EQ(ObjectPixel(181, 140), kFill);
  EXPECT_EQ(ObjectPixel(190, 131), kFill);
}

TEST_F(ExternalAppOnX, CloseHostedEndsTheProgramWithItsCode) {
  ASSERT_TRUE(ShowProgram("--exit-code 7"));
  Host()->CloseHosted();
  // Not polled: CloseHosted has to return only when the program has ended, and the host stays to
  // give the exit code.
  EXPECT_TRUE(ReportLines().contains("closed"));
  EXPECT_EQ(Host()->ProgramExitCode(), 7);
}

// The X server's windows in stacking order, top first: the window manager's list when the
// root has one, else the root's mapped children.
TEST_F(ExternalAppOnX, TopLevelWindowsTopFirst) {
  const std::shared_ptr<IWindowSystem> windows = MakeXcbWindowSystem();
  ASSERT_NE(windows, nullptr);
  QWidget lower, upper, unmapped;
  for (QWidget* w : {&lower, &upper}) {
    w->setGeometry(10, 10, 50, 50);
    w->show();
  }
  ASSERT_TRUE(Poll([&] { return lower.windowHandle()->isExposed() && upper.windowHandle()->isExposed(); }));
  const auto a = static_cast<NativeWindowId>(lower.winId());
  const auto b = static_cast<NativeWindowId>(upper.winId());
  // winId creates a native window without showing it, so the server knows an id that is not
  // mapped.
  const auto hidden = static_cast<NativeWindowId>(unmapped.winId());
  const auto order = [&] {
    std::vector<NativeWindowId> seen;
    for (NativeWindowId w : windows->TopLevelWindows()) {
      if (w == a || w == b || w == hidden) seen.push_back(w);
    }
    return seen;
  };
  EXPECT_EQ(order(), (std::vector<NativeWindowId>{b, a}));
  windows->Raise(a);
  EXPECT_TRUE(Poll([&] { return order() == std::vector<NativeWindowId>{a, b}; }));

  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const char name[] = "_NET_CLIENT_LIST_STACKING";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  ASSERT_NE(atom, nullptr);
  // This list disagrees with the real stacking, where a is now on top, and names the unmapped
  // window. Getting b, hidden, a therefore shows that the property is used, read backwards, rather
  // than the root's children.
  const uint32_t list[] = {a, hidden, b};  // bottom first
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32, 3, list);
  xcb_flush(c);
  EXPECT_EQ(order(), (std::vector<NativeWindowId>{b, hidden, a}));
  xcb_delete_property(c, root, atom->atom);
  xcb_flush(c);
  std::free(atom);
}

struct LeaveCase {
  const char* name;
  std::string options;
  int closeProgram;  // parameter 10
  bool closed;       // the program was asked to close
};

class PageLeaveEnds : public ExternalAppOnX, public testing::WithParamInterface<LeaveCase> {};

TEST_P(PageLeaveEnds, TheProgramAndFreesTheHost) {
  const LeaveCase& c = GetParam();
  m_object.Param(ExternalAppFields::kCloseOnLeave) = 1;
  m_object.Param(ExternalAppFields::kCloseProgram) = c.closeProgram;
  ASSERT_TRUE(ShowProgram(c.options));
  ASSERT_EQ(ShownPids().size(), 1u);
  const int pid = ShownPids().front();
  m_windowed.Close(m_object);
  EXPECT_EQ(m_object.m_programWindow, nullptr);
  // Checked without a poll, so the close has to wait for the program's end before it returns.
  EXPECT_TRUE(ProcessGone(pid));
  // CloseIgnored still reports closed, since the request reached the program even though it did
  // not obey; Terminate does not ask, so the line is absent.
  EXPECT_EQ(ReportLines().contains("closed"), c.closed);
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kPage; }));
}

INSTANTIATE_TEST_SUITE_P(Leave, PageLeaveEnds,
                         testing::Values(LeaveCase{"Close", "", 1, true},
                                         // Killed once the close has waited its time.
                                         LeaveCase{"CloseIgnored", "--ignore-close", 1, true},
                                         LeaveCase{"Terminate", "", 0, false}),
                         [](const testing::TestParamInfo<LeaveCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ExternalAppOnX, KeptAcrossAPageChangeAndShownAgain) {
  ASSERT_TRUE(ShowProgram(""));
  ASSERT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kFill; }));
  const int pid = ShownPids().front();
  // With kCloseOnLeave not set, the close takes the host off the screen but keeps it and its
  // process. A single reported id after the second Show means the program was not started again.
  m_windowed.Close(m_object);
  ASSERT_NE(Host(), nullptr);
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kPage; }));
  EXPECT_FALSE(ProcessGone(pid));
  m_windowed.Show(m_object);
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kFill; }));
  EXPECT_EQ(ShownPids().size(), 1u);
  // A host freed with the object ends the program.
  m_object.m_programWindow.reset();
  EXPECT_TRUE(ProcessGone(pid));
}

TEST_F(ExternalAppOnX, HiddenObjectStartsItsProgramUnseen) {
  CExternalAppWnd host(Services());
  ExternalAppSettings settings;
  settings.command = Command("");
  settings.parent = &m_page;
  settings.rectangle = kObject;
  settings.hidden = true;
  ASSERT_TRUE(host.Launch(settings));
  EXPECT_EQ(ShownPids().size(), 1u);
  // The condition cannot hold, so this just runs events for 300 ms and gives a window that shows
  // wrongly time to appear.
  Poll([] { return false; }, 300);
  for (QPoint p : {QPoint(100, 75), QPoint(5, 5), QPoint(195, 145)})
    EXPECT_EQ(ObjectPixel(p.x(), p.y()), kPage) << p.x() << "," << p.y();
  host.ShowHostWindow(true);
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kFill; }));
}

struct FoundCase {
  const char* name;
  std::string options;
};

class FindsTheWindow : public ExternalAppOnX, public testing::WithParamInterface<FoundCase> {};

TEST_P(FindsTheWindow, AndShowsIt) {
  ASSERT_TRUE(ShowProgram(GetParam().options));
  EXPECT_TRUE(Poll([&] { return ObjectPixel(100, 75) == kFill; }));
}

INSTANTIATE_TEST_SUITE_P(Windows, FindsTheWindow,
                         testing::Values(FoundCase{"AfterTwoSeconds", "--delay 2000"},
                                         // The server names the window's process.
                                         FoundCase{"WithoutNetWmPid", "--no-pid"}),
                         [](const testing::TestParamInfo<FoundCase>& info) {
                           return std::string(info.param.name);
                         });

struct RejectedCase {
  const char* name;
  std::string options;
};

class RejectedWindows : public ExternalAppOnX, public testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedWindows, LeaveThePlaceholderAndEndWithTheHost) {
  m_object.Param(ExternalAppFields::kCloseOnLeave) = 1;
  // The program runs but none of its windows is taken, so the host stays with its placeholder.
  EXPECT_FALSE(ShowProgram(GetParam().options));
  ASSERT_NE(Host(), nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const QColor buttonFace(GetRValue(face), GetGValue(face), GetBValue(face));
  EXPECT_TRUE(Poll([&] { return ObjectPixel(5, 5) == buttonFace; }));
  EXPECT_TRUE(Poll([&] { return HasInk(); })) << "no \"Open\" drawn";
  // A click on the placeholder starts the program again.
  QWidget* placeholder = Host()->HostWindow();
  ASSERT_NE(placeholder, nullptr);
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, placeholder->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Sent straight to the widget, this returns when the second start and its search are over, so
  // the checks below need no poll. The press alone is enough, without a release.
  QApplication::sendEvent(placeholder, &press);
  EXPECT_FALSE(Host()->HasProgramWindow());
  const std::vector<int> pids = ShownPids();
  ASSERT_EQ(pids.size(), 2u);
  // Neither can be asked to close: the host's end ends both.
  m_windowed.Close(m_object);
  EXPECT_EQ(m_object.m_programWindow, nullptr);
  for (int pid : pids) EXPECT_TRUE(ProcessGone(pid)) << pid;
}

INSTANTIATE_TEST_SUITE_P(Search, RejectedWindows,
                         testing::Values(RejectedCase{"DdeServerWindowOnly", "--dde-only"},
                                         RejectedCase{"TransientOnly", "--transient"}),
                         [](const testing::TestParamInfo<RejectedCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kov

// Widgets need a QApplication, so it is made before any test runs. The return value becomes the
// exit code, nonzero when a test failed, by which the process that started this one learns the
// result.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
