// The pictures' scroll bars as Qt bars: the Win32 scroll information and its Qt form
// for pictures wider, narrower and as wide as their rectangle, the bars' place and
// thickness, every scroll code from the bar's actions through to the view origin, the
// clipping by what lies above, and the bars' going with the object.
#include "player/app/image_scroll_bars.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "player/pages/page.h"

namespace kov {
namespace {

// The tests drive real QScrollBar widgets and follow an action all the way round: the bar reports
// its id, direction and scroll code to the callback, the callback notes the code in `routed` and
// hands it to the page, the page moves the picture's view origin, and the bar's value is set from
// that origin. Picture() adds an object with an unscaled picture to the page and has its bars
// made; H() and V() reach those bars. The remaining tests check the range arithmetic, the bars'
// geometry, their clipping and their lifetime.
class ImageScrollBarsTest : public ::testing::Test {
 protected:
  ImageScrollBarsTest()
      : m_bars(&m_parent, [this](int id, bool vertical, int code) {
          routed.push_back(code);
          const ImageScrollBarWindow* bar = m_bars.Find(id);
          if (vertical)
            page.OnImageVScroll(nullptr, bar, code);
          else
            page.OnImageHScroll(nullptr, bar, code);
        }) {
    m_parent.resize(800, 600);
  }

  // A picture of w × h in a rectangle (10, 20) – (110, 70), in scroll mode.
  CPageObject& Picture(int w, int h, Point origin = {}) {
    auto o = std::make_unique<CPageObject>();
    o->m_kind = ObjectKind::IMAGE;
    o->m_rect = {10, 20, 110, 70};
    // The pixels are all zero because these tests depend on the picture's size alone.
    o->Picture(ImageFields::kSourcePicture)
        .Assign(std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0),
                static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    o->m_imageView.fitted = 0;
    o->m_imageView.firstUse = 0;
    o->m_imageView.origin = origin;
    CPageObject& added = page.AddObject(std::move(o));
    // The bars are made from the rectangle, picture size and origin, so all of these must be set
    // before this call.
    added.UpdateScrollBars(&m_bars);
    return added;
  }

  // A missing bar stays a null pointer through the cast, which the tests use to check that no bar
  // was made.
  static ImageScrollBarWindow* H(CPageObject& o) {
    return static_cast<ImageScrollBarWindow*>(o.m_imageView.hScrollBar.get());
  }
  static ImageScrollBarWindow* V(CPageObject& o) {
    return static_cast<ImageScrollBarWindow*>(o.m_imageView.vScrollBar.get());
  }

  QWidget m_parent;
  CPage page;
  std::vector<int> routed;
  // Built last, so the page and the list its callback uses exist before a bar can act.
  ImageScrollBars m_bars;
};

// A wider picture has min = side - shown and position = side - shown - origin: 100 - 300 = -200
// and -200 + 50 = -150. A narrower one runs from 0, with the origin itself as position. Win32
// counts the page inside the range and Qt does not, so Qt's maximum is max - page + 1: 99 - 60 + 1
// = 40.
TEST_F(ImageScrollBarsTest, RangesFollowThePictureAgainstTheRectangle) {
  const struct {
    const char* name;
    int shown, side, origin;
    int min, max, pageSize, position;
    int qtMax;
    bool enabled;
  } rows[] = {
      {"wider", 300, 100, -50, -200, 99, 100, -150, 0, true},
      {"narrower", 60, 100, 10, 0, 99, 60, 10, 40, true},
      {"one pixel wider", 101, 100, 0, -1, 99, 100, -1, 0, true},
  };
  for (const auto& row : rows) {
    const ScrollInfo info = ImageScrollBars::InfoFor(row.shown, row.side, row.origin);
    EXPECT_EQ(info.min, row.min) << row.name;
    EXPECT_EQ(info.max, row.max) << row.name;
    EXPECT_EQ(info.page, row.pageSize) << row.name;
    EXPECT_EQ(info.position, row.position) << row.name;
    ImageScrollBarWindow bar(&m_parent, false, 99, info, {});
    EXPECT_EQ(bar.Widget()->minimum(), row.min) << row.name;
    EXPECT_EQ(bar.Widget()->maximum(), row.qtMax) << row.name;
    EXPECT_EQ(bar.Widget()->pageStep(), row.pageSize) << row.name;
    EXPECT_EQ(bar.Widget()->value(), row.position) << row.name;
    EXPECT_EQ(bar.Widget()->isEnabled(), row.enabled) << row.name;
  }
}

TEST_F(ImageScrollBarsTest, BarsLieBesideTheRectangleOnlyWhereThePictureDiffers) {
  CPageObject& wide = Picture(300, 50, {-50, 0});
  ASSERT_NE(H(wide), nullptr);
  EXPECT_EQ(V(wide), nullptr);  // as tall as the rectangle: no bar
  // QRect takes a width and height, Rect takes edges: the bar starts at the rectangle's bottom,
  // 70, and its 16 pixels bring the outer bottom to 86.
  EXPECT_EQ(H(wide)->Widget()->geometry(), QRect(10, 70, 100, 16));
  EXPECT_EQ(wide.GetOuterRect(), (Rect{10, 20, 110, 86}));

  // A picture smaller than the rectangle gets bars too, here in both directions, as it can be
  // moved about inside.
  CPageObject& small = Picture(60, 30);
  ASSERT_NE(V(small), nullptr);
  EXPECT_EQ(V(small)->Widget()->geometry(), QRect(110, 20, 16, 50));
  EXPECT_EQ(small.GetOuterRect(), (Rect{10, 20, 126, 86}));

  CPageObject& same = Picture(100, 50);
  EXPECT_FALSE(same.HasImageScrollBars());
}

// The origin is -200 - position, so the start of -50 stands at position -150. A page right adds
// 100, giving -50 and origin -150; a page left would reach -250, is held at the minimum -200, and
// gives origin 0.
TEST_F(ImageScrollBarsTest, EveryBarActionScrollsThroughTheViewOrigin) {
  const struct {
    QAbstractSlider::SliderAction action;
    int code;
    int originAfter;
  } rows[] = {
      {QAbstractSlider::SliderSingleStepAdd, kSbLineRight, -51},
      {QAbstractSlider::SliderSingleStepSub, kSbLineLeft, -49},
      {QAbstractSlider::SliderPageStepAdd, kSbPageRight, -150},
      {QAbstractSlider::SliderPageStepSub, kSbPageLeft, 0},
      {QAbstractSlider::SliderToMinimum, kSbLeft, 0},
      {QAbstractSlider::SliderToMaximum, kSbRight, -200},
  };
  for (const auto& row : rows) {
    routed.clear();
    // A new object for each row, so every action starts from origin -50.
    CPageObject& o = Picture(300, 50, {-50, 0});
    QScrollBar* bar = H(o)->Widget();
    bar->triggerAction(row.action);
    // Exactly one code: setting the bar's value from the new origin must not send a second one.
    EXPECT_EQ(routed, std::vector<int>{row.code}) << row.code;
    EXPECT_EQ(o.m_imageView.origin.x, row.originAfter) << row.code;
    // The bar shows the view, whatever Qt computed for the action.
    EXPECT_EQ(bar->value(), -200 - row.originAfter) << row.code;
  }
  // Dragging the thumb: the slider position is the track position.
  CPageObject& o = Picture(300, 50, {-50, 0});
  QScrollBar* bar = H(o)->Widget();
  routed.clear();
  // With tracking on, as it is by default, Qt turns this into a slider move even without a mouse
  // press. Position -30 gives origin -200 + 30 = -170.
  bar->setSliderPosition(-30);
  EXPECT_EQ(routed, std::vector<int>{kSbThumbTrack});
  EXPECT_EQ(o.m_imageView.origin.x, -170);
  EXPECT_EQ(bar->value(), -30);
}

TEST_F(ImageScrollBarsTest, ClippedByWhatLiesAboveAndHiddenWhenCovered) {
  CPageObject& o = Picture(300, 50);
  ImageScrollBarWindow& bar = *H(o);
  // Qt calls a child visible only when its parent is shown, so the checks below need this.
  m_parent.show();
  bar.ClipToUncovered(nullptr);
  EXPECT_TRUE(bar.Widget()->mask().isEmpty());
  EXPECT_TRUE(bar.Widget()->isVisible());

  // The region is in the parent's coordinates and the mask in the bar's own. The bar spans x 10 to
  // 110 and is covered from 60, which leaves its first 50 columns.
  const Region half(QRegion(QRect(60, 0, 200, 200)));
  bar.ClipToUncovered(&half);
  EXPECT_EQ(bar.Widget()->mask(), QRegion(QRect(0, 0, 50, 16)));
  EXPECT_TRUE(bar.Widget()->isVisible());

  const Region all(QRegion(QRect(0, 0, 400, 400)));
  // A fully covered bar has to be hidden, since an empty mask means no mask to Qt and would show
  // the whole bar.
  bar.ClipToUncovered(&all);
  EXPECT_FALSE(bar.Widget()->isVisible());
  bar.SetVisible(true);  // shown, but still covered
  EXPECT_FALSE(bar.Widget()->isVisible());
  bar.ClipToUncovered(nullptr);
  EXPECT_TRUE(bar.Widget()->isVisible());

  // The third argument hides the object when true and shows it when false; its bar follows.
  page.ShowObject(nullptr, &o, true, false);
  EXPECT_FALSE(bar.Widget()->isVisible());
  page.ShowObject(nullptr, &o, false, false);
  EXPECT_TRUE(bar.Widget()->isVisible());
}

TEST_F(ImageScrollBarsTest, BarsGoWithTheObjectAndAreRebuiltByTransforms) {
  CPageObject& o = Picture(300, 50);
  const int id = H(o)->Id();
  // This watches the first bar's widget, the one the zoom replaces.
  QPointer<QScrollBar> widget = H(o)->Widget();
  // At 200 percent the picture is 600 × 100, now taller than the 50-pixel rectangle, so a vertical
  // bar appears.
  o.ZoomImage(200, nullptr, &m_bars);
  ASSERT_NE(H(o), nullptr);
  EXPECT_NE(H(o)->Id(), id);  // destroyed and made again
  EXPECT_EQ(m_bars.Find(id), nullptr);
  EXPECT_NE(V(o), nullptr);  // twice as tall now

  // Noted before the deletion, after which `o` refers to nothing.
  const int rebuilt = H(o)->Id();
  page.DeleteObject(nullptr, &o);
  EXPECT_EQ(m_bars.Find(rebuilt), nullptr);
  // The widget goes through Qt's deferred deletion, which needs its posted event delivered; no
  // event loop runs here to do that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

}  // namespace
}  // namespace kov
