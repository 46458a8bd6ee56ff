// The transition window and the main window's part of a transition, off screen: which
// types make the window, the pictures painted through the page painter at the client
// size of each transition, the window over the client area while it runs, its own timer,
// a click ending it, a page change during a run, and the settings taken from the page.
#include "player/app/transition_wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/qt/dc.h"
#include "player/pages/page.h"
#include "script/path_macro_expander.h"
#include "tests/player/pages/draw/page_render.h"

namespace kov {
namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr QRgb kRedPixel = 0xFFFF0000;
constexpr QRgb kBluePixel = 0xFF0000FF;

struct Player {
  QWidget window;
  Rand15 random{1};
  CPageTransition transition{random};
  COLORREF colour = kRed;
  CPage page;

  Player() {
    window.resize(40, 30);
    window.show();
    page.m_transitionType = 2;
    page.m_transitionDuration = 1000;
  }
  CPageTransition::Host Host(Rect client = Rect{0, 0, 40, 30}) {
    return {&window, client, [this](Dc& dc) {
              const BitmapPtr& s = dc.CurrentBitmap();
              dc.FillSolidRect(Rect{0, 0, s->Width(), s->Height()}, colour);
            }};
  }
  // Begins on `page`, changes the colour the painter shows, and runs.
  bool Switch(COLORREF next) {
    transition.BeginTransition(&page, Host());
    colour = next;
    return transition.RunTransition(Host());
  }
  QRgb Pixel(int x, int y) { return transition.Window()->Frame().pixel(x, y); }
};

TEST(TransitionWindow, TypesBelowOneNeverMakeTheWindow) {
  for (int type : {0, -1}) {
    Player player;
    player.page.m_transitionType = type;
    EXPECT_FALSE(player.Switch(kBlue));
    EXPECT_EQ(player.transition.Window(), nullptr);
    EXPECT_FALSE(player.transition.IsTransitionRunning());
  }
}

TEST(TransitionWindow, AWipeCoversTheClientAreaFromOldToNewPageThenHides) {
  Player player;
  ASSERT_TRUE(player.Switch(kBlue));
  CTransitionWnd* wnd = player.transition.Window();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->parentWidget(), &player.window);
  EXPECT_TRUE(wnd->isVisible());
  EXPECT_EQ(wnd->geometry(), QRect(0, 0, 40, 30));
  EXPECT_TRUE(player.transition.IsTransitionRunning());
  EXPECT_EQ(player.Pixel(20, 0), kRedPixel);
  // 20 frames on 30 rows: the first shows two rows of the new page at the top.
  wnd->OnTimer(CTransitionEngine::kTimerId);
  EXPECT_EQ(player.Pixel(20, 1), kBluePixel);
  EXPECT_EQ(player.Pixel(20, 2), kRedPixel);
  EXPECT_EQ(player.Pixel(20, 29), kRedPixel);
  wnd->OnTimer(2);  // not the transition's timer
  EXPECT_EQ(player.Pixel(20, 2), kRedPixel);
  while (player.transition.IsTransitionRunning()) wnd->OnTimer(CTransitionEngine::kTimerId);
  // The last frame computed is never shown: the window hides, and the main window under
  // it shows the new page.
  EXPECT_FALSE(wnd->isVisible());
}

TEST(TransitionWindow, ItsOwnTimerRunsTheFramesToTheEnd) {
  Player player;
  player.page.m_transitionDuration = 0;  // 4 frames at 1 ms
  ASSERT_TRUE(player.Switch(kBlue));
  QElapsedTimer clock;
  clock.start();
  while (player.transition.IsTransitionRunning() && clock.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_FALSE(player.transition.IsTransitionRunning());
  EXPECT_FALSE(player.transition.Window()->isVisible());
}

TEST(TransitionWindow, ALeftClickEndsAnyEffectAtOnce) {
  for (int type : {1, 2, 12, 13, 16, 19}) {
    Player player;
    player.page.m_transitionType = type;
    ASSERT_TRUE(player.Switch(kBlue));
    CTransitionWnd* wnd = player.transition.Window();
    wnd->OnTimer(CTransitionEngine::kTimerId);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(wnd, &press);
    EXPECT_FALSE(player.transition.IsTransitionRunning()) << type;
    EXPECT_FALSE(wnd->isVisible()) << type;
  }
}

TEST(TransitionWindow, APageChangeDuringARunNeitherCapturesNorRestarts) {
  Player player;
  ASSERT_TRUE(player.Switch(kBlue));
  CTransitionWnd* wnd = player.transition.Window();
  wnd->OnTimer(CTransitionEngine::kTimerId);
  const int32_t left = wnd->Engine().FramesLeft();
  player.page.m_transitionType = 12;
  EXPECT_FALSE(player.Switch(kGreen));
  EXPECT_EQ(wnd->Engine().Type(), 2);
  EXPECT_EQ(wnd->Engine().FramesLeft(), left);
  // Captured pictures carry the fourth byte 0.
  EXPECT_EQ(wnd->Engine().OldPicture().Pixels()[0], 0xFF0000u);
  EXPECT_EQ(wnd->Engine().NewPicture().Pixels()[0], 0x0000FFu);
}

TEST(TransitionWindow, EveryTransitionTakesTheClientSizeAnew) {
  Player player;
  ASSERT_TRUE(player.Switch(kBlue));
  CTransitionWnd* wnd = player.transition.Window();
  wnd->OnLButtonDown();
  // The next project's window is 50 × 20; the page entered paints a client of 60 × 10.
  player.colour = kRed;
  player.transition.BeginTransition(&player.page, player.Host(Rect{0, 0, 50, 20}));
  EXPECT_EQ(wnd->geometry(), QRect(0, 0, 50, 20));
  EXPECT_EQ(wnd->Engine().Width(), 50);
  EXPECT_EQ(wnd->Engine().Height(), 20);
  player.colour = kBlue;
  ASSERT_TRUE(player.transition.RunTransition(player.Host(Rect{0, 0, 60, 10})));
  // Cut to 50 columns, padded with black below the 10 rows it has.
  const TransitionFrame& picture = wnd->Engine().NewPicture();
  EXPECT_EQ(picture.Row(19)[49], 0x0000FFu);  // top row, as seen
  EXPECT_EQ(picture.Row(10)[0], 0x0000FFu);
  EXPECT_EQ(picture.Row(9)[0], 0u);
}

struct FakeMacros : IPathMacroExpander {
  std::string ExpandPathMacros(std::string_view text) const override {
    std::string s(text);
    if (s.starts_with("<SrcDir>")) s.replace(0, 8, "C:\\Show");
    return s;
  }
};

struct NameLoader : ITransitionPluginLoader {
  std::string name, folder;
  std::unique_ptr<ITransitionPlugin> LoadPlugin(const std::string& n, const std::string& f,
                                                const TransitionPluginBuffers&) override {
    name = n, folder = f;
    return nullptr;
  }
};

TEST(TransitionWindow, ThePageSettingsAreTakenAndTheMaskCopied) {
  Player player;
  NameLoader loader;
  CPageTransition transition(player.random, &loader);
  CPage page("C:\\Player");
  page.m_transitionType = 18;
  page.m_transitionDuration = 100;
  page.m_transitionLibrary = "<SrcDir>\\Roll.dll";
  page.m_transitionMask = {1, 2, 3, 4};
  page.m_maskWidth = 2;
  page.m_maskHeight = 2;
  FakeMacros macros;
  CPageTransition::Host host = player.Host();
  host.pathMacros = &macros;
  transition.BeginTransition(&page, host);
  // The page may go while the transition runs.
  page.m_transitionMask.clear();
  ASSERT_TRUE(transition.RunTransition(host));
  EXPECT_TRUE(transition.Window()->Engine().HasMask());
  EXPECT_EQ(loader.name, "C:\\Show\\Roll.dll");
  EXPECT_EQ(loader.folder, "C:\\Player");
}

TEST(TransitionWindow, BothPagesArePaintedThroughThePagePainter) {
  DocumentRecordSpec spec;
  spec.pages = {NamedPage("One"), NamedPage("Two")};
  spec.pages[0].transitionType = 3;
  spec.pages[0].transitionDuration = 1000;
  spec.pages[0].objects = {test::RectangleRecord("a", Rect{0, 0, 10, 10}, kRed)};
  spec.pages[1].objects = {test::RectangleRecord("b", Rect{30, 20, 40, 30}, kGreen)};
  std::unique_ptr<CPageManager> document = test::ReadTestDocument(spec);
  ASSERT_NE(document, nullptr);
  QWidget window;
  window.resize(40, 30);
  Rand15 random;
  CPageTransition transition(random);
  const CPageTransition::Host host{&window, Rect{0, 0, 40, 30}, [&](Dc& dc) {
                                     PagePaintInputs inputs;
                                     inputs.clientRect = Rect{0, 0, 40, 30};
                                     inputs.clientSize = Size{40, 30};
                                     PaintPage(dc, *document, inputs);
                                   }};
  transition.BeginTransition(document->GetCurrentPage(), host);
  document->GotoPage("Two", false);
  ASSERT_TRUE(transition.RunTransition(host));
  CTransitionEngine& engine = transition.Window()->Engine();
  // Buffer row 29 is the top row as seen.
  EXPECT_EQ(engine.OldPicture().Row(29)[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(engine.OldPicture().Row(0)[39] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(engine.NewPicture().Row(29)[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(engine.NewPicture().Row(0)[39] & 0xFFFFFF, 0x00FF00u);
}

TEST(TransitionWindow, TheWindowGoesWithTheMainWindowOrWithTheTransition) {
  auto player = std::make_unique<Player>();
  ASSERT_TRUE(player->Switch(kBlue));
  QPointer<CTransitionWnd> wnd = player->transition.Window();
  player.reset();
  EXPECT_TRUE(wnd.isNull());
}

}  // namespace
}  // namespace kov
