// The pages' run time in the real player: a hover target that fades out when the mouse
// leaves its object, a picture wider than its rectangle scrolled by a click on its scroll
// bar's arrow, a timer object whose tick shows an object, and an object the enter script
// makes.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/player/app/on_screen/player_on_screen.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov::test {
namespace {

constexpr QRgb kGrey = 0xC0C0C0;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QPoint kSpot(30, 30);
constexpr QPoint kGlow(270, 40);
constexpr QPoint kLamp(270, 120);
constexpr QPoint kMade(320, 200);
constexpr QRgb kMagenta = 0xFF00FF;
// The wide picture's rectangle; its horizontal bar lies just below it, 16 pixels high.
constexpr QRect kWide(20, 100, 100, 20);
constexpr int kPictureWidth = 300;

// Column x of the wide picture: every column its own colour.
QRgb Column(int x) {
  return qRgb((x * 5) & 0xFF, 128, (x * 3) & 0xFF) & 0xFFFFFF;
}

PictureSpec Stripes() {
  PictureSpec p;
  p.width = kPictureWidth;
  p.height = static_cast<uint32_t>(kWide.height());
  for (uint32_t y = 0; y < p.height; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const QRgb c = Column(x);
      p.data.insert(p.data.end(), {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                   static_cast<uint8_t>(qBlue(c))});
    }
  }
  return p;
}

WindowSettingsSpec RuntimeProject() {
  WindowSettingsSpec s = TwoPageProject("Run time");
  s.clientWidth = 360;
  s.clientHeight = 240;
  PageRecordSpec& page = s.document.pages[0];
  page.color = Stored(kGrey);
  // The hover target fades (mode 1) from full opacity: a blended picture.
  ObjectRecordSpec spot = Box(kHotspotKind, "Spot", 20, 20, 40, 40);
  spot.reactsToMouse = 1;
  spot.hoverTarget = "Glow";
  spot.hoverMode = 1;
  ObjectRecordSpec glow = Box(kImageKind, "Glow", kGlow.x() - 20, kGlow.y() - 20, 40, 40);
  glow.pictures[0] = PictureSpec::Solid(PictureEncoding::kOld, 40, 40, 0, 0, 255);
  glow.fitted = 0;
  glow.wordA = 1;
  glow.opacity = 1.0;
  glow.hidden = glow.hiddenAtEntry = 1;
  // Scrolled, neither fitted nor centred, with its bars.
  ObjectRecordSpec wide = Box(kImageKind, "Wide", kWide.x(), kWide.y(), kWide.width(), kWide.height());
  wide.pictures[0] = Stripes();
  wide.fitted = 0;
  // The timer object's timer doubles as a script timer whose reference shows the lamp;
  // armed for ten minutes, so only the timer object's tick can fire it within the test.
  ObjectRecordSpec ticker = Box(kTimerObjectKind, "Ticker", 0, 0, 16, 16);
  ticker.params[1] = 300;   // period
  ticker.params[3] = 1500;  // id: script timer 500
  ticker.hidden = ticker.hiddenAtEntry = 1;
  ObjectRecordSpec changer = Box(kScriptKind, "Changer", 0, 0, 16, 16);
  changer.hidden = changer.hiddenAtEntry = 1;
  changer.scripts[1] = Script({Command("Show", "Lamp")});
  ObjectRecordSpec lamp = Box(kRectangleKind, "Lamp", kLamp.x() - 20, kLamp.y() - 20, 40, 40, kGreen);
  lamp.hidden = lamp.hiddenAtEntry = 1;
  page.objects = {spot, glow, wide, ticker, changer, lamp};
  page.enterScript = Script({Command("ScriptTimer", "timer500=Changer", "600000"), Command("Show", "Ticker"),
                             Command("CreateRectangle", "Made", "Made$,300,180,40,40,255,0,255")});
  return s;
}

using PageRuntimeOnScreen = PlayerOnScreenTest;

TEST_F(PageRuntimeOnScreen, AHoverTargetFadesOutWhenTheMouseLeaves) {
  ASSERT_TRUE(Start(RuntimeProject(), {350, 230}, kGrey)) << Output();
  MoveTo(kSpot.x(), kSpot.y());
  ASSERT_TRUE(WaitForScreen([](const QImage& g) { return PixelAt(g, kGlow.x(), kGlow.y()) == kBlue; }))
      << "the hover target did not show";
  MoveTo(200, 200);
  // The blue picture over the grey page: its red rises from 0 to the page's at each tick.
  std::vector<int> levels;
  const bool gone = WaitForScreen([&](const QImage& g) {
    const QRgb p = PixelAt(g, kGlow.x(), kGlow.y());
    if (levels.empty() || levels.back() != qRed(p)) levels.push_back(qRed(p));
    return p == kGrey;
  });
  EXPECT_TRUE(gone) << "the hover target never went";
  const long between = std::count_if(levels.begin(), levels.end(), [](int r) { return r > 0 && r < 0xC0; });
  std::string seen;
  for (const int r : levels) seen += " " + std::to_string(r);
  EXPECT_GE(between, 2) << "too few grabs saw the fade; red levels:" << seen;
  EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end())) << "the opacity rose again; red levels:" << seen;
  std::printf("red levels of the fade:%s\n", seen.c_str());
}

TEST_F(PageRuntimeOnScreen, AClickOnTheScrollBarArrowScrollsThePicture) {
  ASSERT_TRUE(Start(RuntimeProject(), {350, 230}, kGrey)) << Output();
  auto showsFrom = [](int first) {
    return [first](const QImage& g) {
      for (int x = 0; x < kWide.width(); x += 7)
        if (PixelAt(g, kWide.x() + x, kWide.y() + 10) != Column(first + x)) return false;
      return true;
    };
  };
  ASSERT_TRUE(WaitForScreen(showsFrom(0))) << "the picture does not show its first columns";
  // The bar's right arrow, at the right end of the bar below the picture.
  Click(kWide.right() - 4, kWide.bottom() + 1 + 8);
  EXPECT_TRUE(WaitForScreen(showsFrom(1))) << "the click on the arrow did not scroll one column";
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

TEST_F(PageRuntimeOnScreen, ATimerObjectsTickRunsItsScript) {
  ASSERT_TRUE(Start(RuntimeProject(), {350, 230}, kGrey)) << Output();
  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return PixelAt(g, kLamp.x(), kLamp.y()) == kGreen; }))
      << "the timer object's tick did not show the lamp";
  EXPECT_EQ(m_player.state(), QProcess::Running) << Output();
}

TEST_F(PageRuntimeOnScreen, AnObjectMadeByTheEnterScriptShows) {
  ASSERT_TRUE(Start(RuntimeProject(), {350, 230}, kGrey)) << Output();
  EXPECT_TRUE(WaitForScreen([](const QImage& g) { return PixelAt(g, kMade.x(), kMade.y()) == kMagenta; }))
      << "the rectangle the enter script made did not show";
}

}  // namespace
}  // namespace kov::test
