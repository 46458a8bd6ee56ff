// The pages' run time on a real main window: page entry through the document makes the
// pictures' scroll bars as child widgets of the window, clipped by what lies above; a
// click on a bar's arrow scrolls the picture; timer objects and fades run on the window's
// timers; leaving the page takes the bars down.
#include "player/app/page_runtime_host.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "player/pages/page.h"
#include "tests/player/app/startup/window_fixture.h"

namespace kov {
namespace {

constexpr int32_t kRectangleKind = 2;
constexpr int32_t kImageKind = 3;
constexpr int32_t kTimerObjectKind = 28;

// Enters pages as the main window will and hands page ticks on as its timer handler
// will: master layer, current page, master page, one handled flag.
class RuntimeHooks : public RecordingWindowHooks {
 public:
  void OnMainWindowCreated(CPlayerDlg& dlg) override { window = &dlg; }
  void OnPageEntered() override { window->Document().OnPageShown(nullptr); }
  void OnTimer(int id) override {
    ticks.push_back(id);
    CPageManager& doc = window->Document();
    CPageRuntimeHost& host = *window->WindowState().pageRuntime;
    bool handled = false;
    for (CPage* page : {&doc.MasterLayer(), doc.GetCurrentPage(), &doc.MasterPage()})
      if (page) page->OnTimer(host, id, handled);
  }
  CPlayerDlg* window = nullptr;
  std::vector<int> ticks;
};

class PageRuntimeHostTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_runtimeHooks = std::make_unique<RuntimeHooks>();
  }

  CPlayerDlg& Start() {
    WindowSettingsSpec s = TwoPageProject();
    ObjectRecordSpec picture = NamedObject(kImageKind, "Wide", 20, 30);
    picture.right = 120;  // 100 × 20, the picture 300 × 20: a horizontal bar only
    picture.bottom = 50;
    picture.pictures[0] = PictureSpec::Solid(PictureEncoding::kOld, 300, 20, 10, 200, 30);
    picture.fitted = 0;
    picture.wordA = 1;  // blended, so that a fade shows
    picture.opacity = 1.0;
    s.document.pages[0].objects.push_back(picture);
    ObjectRecordSpec above = NamedObject(kRectangleKind, "Above", 100, 40);  // over the bar's right end
    above.bottom = 80;
    s.document.pages[0].objects.push_back(above);
    ObjectRecordSpec timer = NamedObject(kTimerObjectKind, "Ticker", 0, 0);
    timer.params[1] = 40;    // period
    timer.params[3] = 3000;  // id
    s.document.pages[0].objects.push_back(timer);

    PlayerDlgServices services;
    services.dialogs = &m_dialogs;
    services.programFile = Path("kovplayer");
    m_dlg = std::make_unique<CPlayerDlg>(std::move(services));
    m_dlg->SetWindowServices(
        MainWindowServices{&m_registry, nullptr, nullptr, m_runtimeHooks.get(), &m_variables});
    EXPECT_TRUE(m_dlg->Serialize(ProjectStreamBytes(30, s)));
    EXPECT_TRUE(m_dlg->OnInitDialog());
    return *m_dlg;
  }

  CPage& Page() { return *m_dlg->Document().GetCurrentPage(); }
  CPageObject& Object(const char* name) { return *Page().FindObject(name, false); }

  std::unique_ptr<RuntimeHooks> m_runtimeHooks;
};

TEST_F(PageRuntimeHostTest, EntryMakesClippedBarsAndTheArrowScrolls) {
  CPlayerDlg& dlg = Start();
  CPageObject& wide = Object("Wide");
  ASSERT_NE(wide.m_imageView.hScrollBar, nullptr);
  EXPECT_EQ(wide.m_imageView.vScrollBar, nullptr);
  auto& bar = static_cast<ImageScrollBarWindow&>(*wide.m_imageView.hScrollBar);
  QScrollBar* widget = bar.Widget();
  EXPECT_EQ(widget->parentWidget(), dlg.Window());
  EXPECT_EQ(widget->geometry(), QRect(20, 50, 100, 16));
  // "Above" covers x 100 to 120 of the bar: the bar shows its first 80 pixels.
  EXPECT_EQ(widget->mask(), QRegion(QRect(0, 0, 80, 16)));

  // The left arrow is the part still seen.
  wide.SetImageOrigin(-50, 0);
  EXPECT_EQ(widget->value(), -150);
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 8));
  RunEvents(50);
  EXPECT_EQ(wide.m_imageView.origin.x, -49);
  EXPECT_EQ(widget->value(), -151);
  Page().MoveObject(dlg.WindowState().pageRuntime.get(), &wide, 0, 0, false);
  EXPECT_EQ(widget->geometry(), QRect(0, 20, 100, 16));

  dlg.WindowState().pageRuntime->Deactivate(Page());
  EXPECT_FALSE(wide.HasImageScrollBars());
}

TEST_F(PageRuntimeHostTest, ScrollingFromTheRightEndAndTimersOnTheWindow) {
  CPlayerDlg& dlg = Start();
  CPageRuntimeHost& host = *dlg.WindowState().pageRuntime;
  CPageObject& wide = Object("Wide");
  wide.SetImageOrigin(-200, 0);
  auto& bar = static_cast<ImageScrollBarWindow&>(*wide.m_imageView.hScrollBar);
  bar.Widget()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(wide.m_imageView.origin.x, -199);
  host.OnImageScroll(bar.Id() + 1000, false, kSbLineLeft);  // no such bar: nothing
  EXPECT_EQ(wide.m_imageView.origin.x, -199);

  // A timer object keeps its id running while shown; hiding stops exactly it.
  Page().ShowObject(&host, &Object("Ticker"), false, false);
  EXPECT_TRUE(dlg.WindowState().timers.IsRunning(3000));
  RunEvents(200);
  EXPECT_GE(std::count(m_runtimeHooks->ticks.begin(), m_runtimeHooks->ticks.end(), 3000), 2);
  Page().ShowObject(&host, &Object("Ticker"), true, false);
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(3000));

  // A fade on the window's timer 1: falling opacity, then hidden, then the timer goes.
  dlg.Window()->show();
  RunEvents(50);
  auto green = [&] { return qGreen(dlg.Window()->BackBuffer().pixel(30, 40)); };
  const int opaque = green();
  Page().StartFadeOut(host, &wide, 1.0);
  std::vector<double> seen;
  std::vector<int> shown;
  for (int i = 0; i < 40 && wide.m_hidden == 0; ++i) {
    RunEvents(50);
    seen.push_back(wide.m_opacity);
    shown.push_back(green());
  }
  // The picture's green fades into the white page.
  EXPECT_EQ(opaque, 200);
  EXPECT_GT(shown[shown.size() / 2], opaque);
  RunEvents(50);
  EXPECT_EQ(green(), 255);
  EXPECT_EQ(wide.m_hidden, 1);
  EXPECT_FALSE(bar.Widget() && wide.m_imageView.hScrollBar && bar.Widget()->isVisible());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1, std::greater<>()));
  RunEvents(300);
  EXPECT_FALSE(dlg.WindowState().timers.IsRunning(kTimerFade));
}

}  // namespace
}  // namespace kov
