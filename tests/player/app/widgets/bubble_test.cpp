// The tooltip bubble: the hover rules (the half-second wait, the 5-pixel box, another
// text at once, Hide alone keeping the hover), its size from its lines, its place kept on
// the desktop, and its font.
#include "player/app/bubble.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <memory>

#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"

namespace kov {
namespace {

class BubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_owner = std::make_unique<QWidget>();
    m_owner->setGeometry(100, 50, 300, 200);
    m_owner->show();
    m_bubble = std::make_unique<CBubble>();
    m_bubble->SetPointSize(10);
    ASSERT_TRUE(m_bubble->Create(m_owner.get()));
  }

  Size Extent(std::string_view text) const {
    std::unique_ptr<Dc> dc = Dc::CreateScreenDC();
    dc->SelectFont(*CBubble::SharedFont());
    return dc->GetTextExtentPoint32(text);
  }

  std::unique_ptr<QWidget> m_owner;
  std::unique_ptr<CBubble> m_bubble;
};

TEST_F(BubbleTest, HoverTable) {
  CBubble& b = *m_bubble;
  enum Op { kStart, kTrack, kTimer, kHide, kStop };
  const struct {
    Op op;
    int x, y;
    const char* text;
    bool hover, timer, shown;
    const char* shownText;  // the bubble's text when shown
  } steps[] = {
      {kStart, 40, 40, "Tip", true, true, false, nullptr},
      // Up to 5 pixels from the last anchor, both bounds included, in each axis: the
      // anchor follows, so a slow drift goes on.
      {kTrack, 45, 35, nullptr, true, true, false, nullptr},
      {kTrack, 50, 40, nullptr, true, true, false, nullptr},
      {kTrack, 45, 45, nullptr, true, true, false, nullptr},
      {kTimer, 0, 0, nullptr, true, false, true, "Tip"},
      // The same text again changes nothing.
      {kStart, 46, 45, "Tip", true, false, true, "Tip"},
      // Another text shows at once, without a timer.
      {kStart, 47, 45, "Other", true, false, true, "Other"},
      // Hide alone keeps the hover: the same text shows nothing...
      {kHide, 0, 0, nullptr, true, false, false, nullptr},
      {kStart, 47, 45, "Other", true, false, false, nullptr},
      // ... until the mouse leaves the box: 6 pixels end the hover.
      {kTrack, 53, 45, nullptr, false, false, false, nullptr},
      {kStart, 53, 45, "Other", true, true, false, nullptr},
      {kTrack, 53, 39, nullptr, false, false, false, nullptr},
      {kStart, 10, 10, "Again", true, true, false, nullptr},
      {kStop, 0, 0, nullptr, false, false, false, nullptr},
      // The timer after the hover stopped only hides.
      {kTimer, 0, 0, nullptr, false, false, false, nullptr},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(n++);
    switch (s.op) {
      case kStart:
        b.StartHover(s.x, s.y, s.text);
        break;
      case kTrack:
        b.TrackMouse(s.x, s.y);
        break;
      case kTimer:
        b.OnTimer();
        break;
      case kHide:
        b.Hide();
        break;
      case kStop:
        b.StopHover();
        break;
    }
    EXPECT_EQ(b.IsHovering(), s.hover);
    EXPECT_EQ(b.IsTimerRunning(), s.timer);
    EXPECT_EQ(b.IsShownFlag(), s.shown);
    EXPECT_EQ(b.isVisible(), s.shown);
    if (s.shownText) {
      EXPECT_EQ(b.WindowText(), s.shownText);
    }
  }
}

TEST_F(BubbleTest, ShowsAfterHalfASecondBelowThePointer) {
  QElapsedTimer clock;
  clock.start();
  m_bubble->StartHover(30, 40, "Wait");
  while (!m_bubble->isVisible() && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(m_bubble->isVisible());
  EXPECT_GE(clock.elapsed(), CBubble::kHoverDelayMs - 20);
  EXPECT_FALSE(m_bubble->IsTimerRunning());
  // The owner's client point on the screen, 20 pixels lower.
  const QPoint anchor = m_owner->mapToGlobal(QPoint(30, 40));
  EXPECT_EQ(m_bubble->pos(), QPoint(anchor.x(), anchor.y() + 20));
  // Never activated, never focused.
  EXPECT_TRUE(m_bubble->windowFlags() & Qt::ToolTip);
  EXPECT_TRUE(m_bubble->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_FALSE(m_bubble->isActiveWindow());
  EXPECT_EQ(m_bubble->focusPolicy(), Qt::NoFocus);
}

TEST_F(BubbleTest, SizeFollowsTheLines) {
  const int cy = Extent("Mj").cy;
  const struct {
    const char* text;
    const char* measured;
    int lines;
  } rows[] = {
      {"One line", "One line", 1},
      // The wider line, not the one with more characters.
      {"WWWW\niiiiiiii", "WWWW", 2},
      {"iiiiiiii\nWWWW", "WWWW", 2},
      // A second line feed stays in the second line.
      {"ab\ncd\nef", "cd\nef", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    m_bubble->ShowAt(10, 10, row.text);
    EXPECT_EQ(m_bubble->width(), Extent(row.measured).cx + 6 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(m_bubble->height(), cy * row.lines + 4);
    EXPECT_EQ(m_bubble->WindowText(), row.text);
  }
  EXPECT_GT(Extent("WWWW").cx, Extent("iiiiiiii").cx);
}

TEST_F(BubbleTest, PaintsItsTextInsideTheBorder) {
  m_bubble->ShowAt(10, 10, "Hello\nThere");
  const QImage image = m_bubble->grab().toImage();
  ASSERT_EQ(image.width(), m_bubble->width());
  const QRgb black = qRgb(0, 0, 0);
  const COLORREF infoBk = GetSysColor(COLOR_INFOBK);
  const QRgb background = qRgb(GetRValue(infoBk), GetGValue(infoBk), GetBValue(infoBk));
  EXPECT_EQ(image.pixel(0, 0), black);
  EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), black);
  EXPECT_EQ(image.pixel(1, 1), background);
  // Ink in both halves: one line at the top, the other below it.
  auto inkIn = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 1; x < image.width() - 1; ++x)
        if (image.pixel(x, y) != background) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(1, image.height() / 2));
  EXPECT_TRUE(inkIn(image.height() / 2, image.height() - 1));
}

TEST(BubblePosition, KeptOnTheDesktop) {
  const struct {
    int64_t x, y;
    Point want;
  } rows[] = {
      {100, 100, {100, 100}},
      // One pixel before the right and bottom edges.
      {1000, 100, {1024 - 80 - 1, 100}},
      {100, 760, {100, 768 - 20 - 1}},
      {1000, 760, {943, 747}},
      {100, -30, {100, 0}},
      // A negative x centres the bubble on |x|.
      {-300, 100, {300 - 40, 100}},
      {-10, 100, {-30, 100}},
      // Far outside: computed in 64 bits before the clamps.
      {INT_MIN, INT_MAX, {943, 747}},
      {INT_MAX, INT_MIN, {943, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
    EXPECT_EQ(BubblePosition(row.x, row.y, 80, 20, 1024, 768), row.want);
  }
}

TEST_F(BubbleTest, ShowAtUsesThePrimaryScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  m_bubble->ShowAt(screen.right(), screen.bottom(), "Corner");
  EXPECT_EQ(m_bubble->pos(), QPoint(screen.x() + screen.width() - m_bubble->width() - 1,
                                    screen.y() + screen.height() - m_bubble->height() - 1));
}

TEST_F(BubbleTest, FontAndLineHeight) {
  const Font* font = CBubble::SharedFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->LogFont().lfHeight, 13);  // 10 points at 96 dpi, as a cell height
  EXPECT_EQ(font->LogFont().lfWeight, 400);
  EXPECT_EQ(font->LogFont().lfPitchAndFamily, 32);
  EXPECT_EQ(font->LogFont().FaceName(), "");
  std::unique_ptr<Dc> dc = Dc::CreateScreenDC();
  dc->SelectFont(*font);
  const TEXTMETRIC tm = dc->GetTextMetrics();
  EXPECT_EQ(m_bubble->GetLineHeight(), tm.tmHeight + tm.tmExternalLeading + 6);
  // Later bubbles share it, whatever their point size.
  CBubble other;
  other.SetPointSize(30);
  other.Create(nullptr);
  EXPECT_EQ(CBubble::SharedFont(), font);
  EXPECT_EQ(font->LogFont().lfHeight, 13);
}

TEST(BubbleWithoutWindow, ShowsNothing) {
  CBubble b;
  b.ShowAt(10, 10, "Never");
  EXPECT_FALSE(b.isVisible());
  EXPECT_FALSE(b.IsShownFlag());
  b.StartHover(1, 1, "Never");
  b.OnTimer();
  EXPECT_FALSE(b.isVisible());
  // A window taken down shows nothing either.
  b.Create(nullptr);
  b.ShowAt(10, 10, "Now");
  EXPECT_TRUE(b.isVisible());
  b.DestroyWindow();
  EXPECT_FALSE(b.IsCreated());
  EXPECT_FALSE(b.isVisible());
  b.ShowAt(10, 10, "Not now");
  EXPECT_FALSE(b.isVisible());
}

}  // namespace
}  // namespace kov
