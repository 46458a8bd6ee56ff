// The image view's layouts and transforms on the object's data: angles, the rotated
// rectangle around the same centre, the faded mask edge, zoom keeping the corner point,
// clamped scrolling, centring, aspect fit, polygons, and the cases that must leave the
// picture as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "player/document/record_read_context.h"
#include "player/pages/image_scroll_bar_host.h"
#include "player/pages/page_object.h"
#include "player/pages/polygon_fill.h"
#include "writers/object_record_writer.h"

namespace kov {
namespace {

// A picture whose pixel (x, y) is (x, y, 7), so that where a pixel came from shows.
PictureBuffer Gradient(int w, int h) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x), uint8_t(y), 7});
  PictureBuffer p;
  p.Assign(std::move(px), uint32_t(w), uint32_t(h));
  return p;
}

PictureBuffer Solid(int w, int h, uint8_t v) {
  PictureBuffer p;
  p.Assign(std::vector<uint8_t>(size_t(w) * h * 3, v), uint32_t(w), uint32_t(h));
  return p;
}

// A picture object as the reader leaves it: first-use flag clear, laid out by the caller.
void MakePicture(CPageObject& o, int w, int h, Rect rect, bool fitted = true) {
  o.m_kind = ObjectKind::IMAGE;
  o.Picture(PictureField{1}) = Gradient(w, h);
  o.m_rect = rect;
  o.m_imageView.fitted = fitted ? 1 : 0;
  o.m_imageView.firstUse = 0;
}

// An object read from `spec`; the base polygon comes only from the record.
void ReadInto(CPageObject& o, const ObjectRecordSpec& spec) {
  constexpr int kVersion = 30;
  const std::vector<uint8_t> bytes = ObjectRecordBytes(kVersion, spec);
  ArchiveReader ar(bytes);
  ar.SetVersion(kVersion);
  RecordReadContext ctx;
  o.Serialize(ar, ctx);
}

Point Centre(const Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(ImageAngle, NormalisesIntoOneTurn) {
  const struct {
    double in;
    std::optional<double> out;
  } rows[] = {
      {0, 0.0},
      {-90, 270.0},
      {450, 90.0},
      {-360, 0.0},
      {720, 0.0},
      {-720, 0.0},
      {359.5, 359.5},
      {-0.5, 359.5},
      {360.25, 0.25},
      {-1e-20, 0.0},
      {NAN, std::nullopt},
      {INFINITY, std::nullopt},
      {-INFINITY, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.in);
    const std::optional<double> got = NormalizeImageAngle(row.in);
    ASSERT_EQ(got.has_value(), row.out.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *row.out);
    }
  }
}

TEST(ImageAngle, RotateImageToStoresTheNormalisedAngle) {
  for (auto [in, out] : {std::pair{-90.0, 270.0}, {450.0, 90.0}, {-360.0, 0.0}}) {
    CPageObject o;
    MakePicture(o, 100, 50, {0, 0, 100, 50});
    o.RotateImageTo(in);
    EXPECT_DOUBLE_EQ(o.m_imageView.rotationAngle, out) << in;
  }
}

TEST(ImageRotate, QuarterTurnSwapsTheRectangleAroundTheSameCentre) {
  CPageObject o;
  MakePicture(o, 100, 50, {10, 20, 110, 70});
  const Point before = Centre(o.m_rect);
  o.RotateImageTo(90);
  EXPECT_EQ(o.m_rect.Width(), 50);
  EXPECT_EQ(o.m_rect.Height(), 100);
  const Point after = Centre(o.m_rect);
  EXPECT_LE(std::abs(after.x - before.x), 1);
  EXPECT_LE(std::abs(after.y - before.y), 1);
  // Picture 2 is shown, turned clockwise: the source's top-left corner is now top-right
  // and its bottom-left corner top-left.
  EXPECT_EQ(o.Param(ParamField{1}), 1);
  ASSERT_EQ(o.Picture(PictureField{2}).width, 50u);
  ASSERT_EQ(o.Picture(PictureField{2}).height, 100u);
  const uint8_t* topRight = &o.Picture(PictureField{2}).pixels[size_t(49) * 3];
  EXPECT_EQ(topRight[0], 0);
  EXPECT_EQ(topRight[1], 0);
  EXPECT_EQ(o.Picture(PictureField{2}).pixels[0], 0);
  EXPECT_EQ(o.Picture(PictureField{2}).pixels[1], 49);
  // Turning makes the mask, and with it blending at full opacity.
  EXPECT_TRUE(o.Picture(PictureField{3}).HasPixels());
  EXPECT_EQ(o.Word(kWordA), 1);
  EXPECT_DOUBLE_EQ(o.m_opacity, 1.0);
  EXPECT_EQ(o.m_imageView.transformedSize, (Size{100, 50}));
}

TEST(ImageRotate, FortyFiveDegreesFadesTheMaskEdgeOverOnePixel) {
  CPageObject o;
  MakePicture(o, 100, 50, {0, 0, 100, 50});
  o.RotateImageTo(45);
  EXPECT_EQ(o.m_rect.Width(), 107);
  EXPECT_EQ(o.m_rect.Height(), 107);
  const PictureBuffer& mask = o.Picture(PictureField{3});
  ASSERT_EQ(mask.width, uint32_t(o.m_rect.Width()));
  auto at = [&](int x, int y) { return mask.pixels[(size_t(y) * mask.width + x) * 3]; };
  const int mid = int(mask.height) / 2;
  EXPECT_EQ(at(mask.width / 2, mid), 255);
  EXPECT_EQ(at(0, 0), 0);
  // Along the middle row: transparent, then at most two partly covered pixels, then opaque.
  int partial = 0, x = 0;
  while (x < int(mask.width) && at(x, mid) == 0) ++x;
  for (; x < int(mask.width) && at(x, mid) < 255; ++x) ++partial;
  EXPECT_GE(partial, 1);
  EXPECT_LE(partial, 2);
}

TEST(ImageRotate, RestoreBringsBackTheSourceSizeAndKeepsTheMask) {
  CPageObject o;
  MakePicture(o, 100, 50, {0, 0, 100, 50});
  o.Picture(PictureField{3}) = Solid(100, 50, 200);
  o.BackupImage();
  o.Word(kWordA) = 1;
  o.RotateImageTo(30);
  o.RestoreImage();
  EXPECT_DOUBLE_EQ(o.m_imageView.rotationAngle, 0.0);
  EXPECT_EQ(o.m_rect.Width(), 100);
  EXPECT_EQ(o.m_rect.Height(), 50);
  EXPECT_EQ(o.Param(ParamField{1}), 0);  // picture 1 has the size: shown as it is
  EXPECT_FALSE(o.Picture(PictureField{2}).HasPixels());
  ASSERT_TRUE(o.Picture(PictureField{3}).HasPixels());
  EXPECT_EQ(o.Picture(PictureField{3}).pixels[0], 200);
}

TEST(ImageRotate, TurningWithoutBlendingDropsTheBackupMask) {
  CPageObject o;
  MakePicture(o, 20, 10, {0, 0, 20, 10});
  o.Picture(PictureField{3}) = Solid(20, 10, 100);
  o.BackupImage();
  o.RotateImageTo(90);
  EXPECT_FALSE(o.m_backupPicture.HasPixels());
  // The mask comes from the turn alone: fully opaque inside.
  EXPECT_EQ(o.Picture(PictureField{3}).pixels[(size_t(5) * o.Picture(PictureField{3}).width + 5) * 3], 255);
}

TEST(ImageTransform, RefusesWhatItCannotDoAndLeavesThePicture) {
  struct Row {
    std::string what;
    void (*act)(CPageObject&);
  };
  const Row rows[] = {
      {"above the image limits", [](CPageObject& o) { o.ResizeImage(40000, 40000); }},
      {"huge zoom", [](CPageObject& o) { o.ZoomImage(100000000, nullptr); }},
      {"not finite", [](CPageObject& o) { o.RotateImageTo(NAN); }},
      {"not finite by", [](CPageObject& o) { o.RotateImageBy(INFINITY); }},
      {"zero size", [](CPageObject& o) { o.ResizeImage(0, 10); }},
      {"zoom below 1", [](CPageObject& o) { o.ZoomImage(0, nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CPageObject o;
    MakePicture(o, 20, 10, {5, 5, 25, 15});
    o.RotateImageTo(90);
    const Rect rect = o.m_rect;
    const std::vector<uint8_t> shown = o.Picture(PictureField{2}).pixels;
    row.act(o);
    EXPECT_EQ(o.m_rect, rect);
    EXPECT_EQ(o.Picture(PictureField{2}).pixels, shown);
    EXPECT_DOUBLE_EQ(o.m_imageView.rotationAngle, 90.0);
  }
}

TEST(ImageTransform, OnlyPictureLikeKindsAndNonEmptySourcesTransform) {
  CPageObject text;
  text.m_kind = ObjectKind::TEXT;
  text.Picture(PictureField{1}) = Gradient(4, 4);
  EXPECT_FALSE(text.TransformImage(8, 8, 0, true, true));
  // A hot spot without picture or polygon has no source size to scale from.
  CPageObject spot;
  spot.m_kind = ObjectKind::HOTSPOT;
  spot.m_rect = {0, 0, 10, 10};
  EXPECT_FALSE(spot.TransformImage(8, 8, 90, true, true));
  EXPECT_EQ(spot.m_rect, (Rect{0, 0, 10, 10}));
}

TEST(ImageZoom, ScrollModeKeepsThePointUnderTheTopLeftCorner) {
  CPageObject o;
  MakePicture(o, 100, 80, {0, 0, 50, 40}, false);
  o.m_imageView.origin = {-10, -8};
  o.ZoomImage(200, nullptr);
  EXPECT_EQ(o.GetDisplayedImageSize(), (Size{200, 160}));
  EXPECT_EQ(o.m_imageView.origin, (Point{-20, -16}));
  EXPECT_EQ(o.m_rect, (Rect{0, 0, 50, 40}));  // only the picture changes
  // Source pixel (10, 8) now lies under the corner, at (20, 16) of picture 2.
  const uint8_t* p = &o.Picture(PictureField{2}).pixels[(size_t(16) * 200 + 20) * 3];
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 8);
}

TEST(ImageZoom, FitModeResizesTheRectangleAboutTheRotationCentre) {
  CPageObject o;
  MakePicture(o, 100, 80, {3, 4, 103, 84});
  o.ZoomImage(50, nullptr);
  EXPECT_EQ(o.m_rect, (Rect{28, 24, 78, 64}));
  EXPECT_EQ(o.GetDisplayedImageSize(), (Size{50, 40}));
}

TEST(ImageOrigin, ScrollingStopsAtThePictureEdges) {
  const struct {
    int pw, ph, x, y;
    Point expected;
  } rows[] = {
      {100, 80, -1000, 5, {-50, 0}},                                // larger: always covers the rectangle
      {100, 80, -30, -20, {-30, -20}}, {20, 10, 100, -5, {30, 0}},  // smaller: stays inside it
      {20, 10, 12, 7, {12, 7}},        {50, 40, 3, 3, {0, 0}},      // exactly as large: cannot move
  };
  for (const auto& row : rows) {
    CPageObject o;
    MakePicture(o, row.pw, row.ph, {0, 0, 50, 40}, false);
    o.SetImageOrigin(row.x, row.y);
    EXPECT_EQ(o.m_imageView.origin, row.expected) << row.pw << " " << row.x;
  }
}

class RecordingBar : public IScrollBarWindow {
 public:
  explicit RecordingBar(int low) : m_low(low) {}
  int NonClientWidth() const override { return 16; }
  int NonClientHeight() const override { return 16; }
  int RangeMin() const override { return m_low; }
  void SetPosition(int position) override { positions.push_back(position); }
  std::vector<int> positions;

 private:
  int m_low;
};

TEST(ImageOrigin, MovesTheScrollBarThumbsWhenTheOriginChanges) {
  CPageObject o;
  MakePicture(o, 100, 80, {0, 0, 50, 40}, false);
  auto* h = new RecordingBar(-50);
  auto* v = new RecordingBar(0);
  o.m_imageView.hScrollBar.reset(h);
  o.m_imageView.vScrollBar.reset(v);
  o.SetImageOrigin(-20, 0);  // y unchanged: the vertical thumb stays
  EXPECT_EQ(h->positions, (std::vector<int>{-30}));
  EXPECT_TRUE(v->positions.empty());
}

TEST(ImageOrigin, CentreModeCentresWhateverIsAsked) {
  const struct {
    int pw, ph;
    Point expected;
  } rows[] = {{20, 10, {15, 15}}, {100, 80, {-24, -19}}};  // (50 - 100 + 1) / 2 rounds toward 0
  for (const auto& row : rows) {
    CPageObject o;
    MakePicture(o, row.pw, row.ph, {0, 0, 50, 40}, false);
    o.m_imageView.secondDisplay = 1;
    o.SetImageOrigin(-3, -3);
    EXPECT_EQ(o.m_imageView.origin, row.expected);
  }
}

TEST(ImageFit, KeepAspectFitsInsideAndCentres) {
  CPageObject o;
  MakePicture(o, 100, 50, {10, 10, 70, 70});
  o.m_imageView.keepAspect = 1;
  o.ApplyImageView();
  EXPECT_EQ(o.m_rect, (Rect{10, 10, 70, 70}));
  EXPECT_EQ(o.GetDisplayedImageSize(), (Size{60, 30}));
  EXPECT_EQ(o.m_imageView.origin, (Point{0, 15}));
}

TEST(ImageFit, ApplyImageViewFitsThePictureToItsRectangle) {
  CPageObject o;
  MakePicture(o, 10, 10, {5, 6, 25, 16});
  o.ApplyImageView();
  EXPECT_EQ(o.m_rect, (Rect{5, 6, 25, 16}));
  EXPECT_EQ(o.GetDisplayedImageSize(), (Size{20, 10}));
  EXPECT_EQ(o.m_imageView.firstUse, 1);
  // A picture already of its rectangle's size is shown as it is.
  CPageObject same;
  MakePicture(same, 20, 10, {0, 0, 20, 10});
  same.ApplyImageView();
  EXPECT_EQ(same.Param(ParamField{1}), 0);
  EXPECT_FALSE(same.Picture(PictureField{2}).HasPixels());
}

TEST(ImagePolygon, ScalesWithThePictureAndKeepsTheBorderStyle) {
  CPageObject o;
  ObjectRecordSpec spec;
  spec.kind = 13;
  spec.params[0] = 2;  // sunken border
  spec.right = 10, spec.bottom = 10;
  spec.basePolygon = {{0, 0}, {10, 0}, {0, 10}};
  spec.polygon = spec.basePolygon;
  spec.baseWidth = 10, spec.baseHeight = 10;
  ReadInto(o, spec);
  o.SetImageRect(0, 0, 20, 30);
  EXPECT_EQ(o.m_polygon, (std::vector<Point>{{0, 0}, {20, 0}, {0, 30}}));
  EXPECT_EQ(o.m_rect, (Rect{0, 0, 20, 30}));
  EXPECT_EQ(o.Param(ParamField{1}), 2);
}

TEST(ImagePolygon, CutsThePictureMaskToThePolygon) {
  CPageObject o;
  ObjectRecordSpec spec;
  spec.kind = 3;
  const PictureBuffer gradient = Gradient(10, 10);
  spec.pictures[0] = PictureSpec{PictureEncoding::kRaw, 10, 10, gradient.pixels, {}};
  spec.right = 10, spec.bottom = 10;
  spec.basePolygon = {{0, 0}, {9, 0}, {0, 9}};
  spec.baseWidth = 10, spec.baseHeight = 10;
  ReadInto(o, spec);  // reading lays the picture out
  const PictureBuffer& mask = o.Picture(PictureField{3});
  ASSERT_EQ(mask.width, 10u);
  auto at = [&](int x, int y) { return mask.pixels[(size_t(y) * 10 + x) * 3]; };
  EXPECT_EQ(at(1, 1), 255);
  EXPECT_EQ(at(9, 9), 0);
  EXPECT_EQ(o.Word(kWordA), 1);
}

TEST(PolygonMask, FillsTheInsideAndTheOutline) {
  // A 5 × 5 square outline from (1, 1) to (5, 5): pixels 1..5 are covered (the pen runs
  // on the corner points), 0 and 6 not.
  const std::vector<uint8_t> m = FillPolygonMask(7, 7, {{1, 1}, {5, 1}, {5, 5}, {1, 5}});
  auto at = [&](int x, int y) { return m[size_t(y) * 7 + x]; };
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(at(i, 1), 1);
    EXPECT_EQ(at(i, 5), 1);
    EXPECT_EQ(at(3, i), 1);
  }
  EXPECT_EQ(at(0, 3), 0);
  EXPECT_EQ(at(6, 3), 0);
  EXPECT_EQ(at(3, 6), 0);
  // Sides far outside are cut, not walked.
  const std::vector<uint8_t> far = FillPolygonMask(
      4, 4, {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}});
  EXPECT_EQ(far[size_t(3) * 4 + 3], 1);
  EXPECT_EQ(far[size_t(3) * 4 + 0], 0);
}

TEST(RotateResample, HalfTurnOfTwoPixelsSwapsThem) {
  const uint8_t src[] = {10, 20, 30, 40, 50, 60};
  uint8_t dst[6] = {}, mask[6] = {};
  ASSERT_TRUE(CPageObject::RotateResample(dst, mask, {2, 1}, {1, 0}, src, nullptr, {2, 1}, {0, 0}, 180));
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{40, 50, 60, 10, 20, 30}));
  EXPECT_EQ(std::vector<uint8_t>(mask, mask + 6), std::vector<uint8_t>(6, 255));
  // With the pivot at 0, pixel 1 maps to source x = -1, outside: black and transparent.
  ASSERT_TRUE(CPageObject::RotateResample(dst, mask, {2, 1}, {0, 0}, src, nullptr, {2, 1}, {0, 0}, 180));
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{10, 20, 30, 0, 0, 0}));
  EXPECT_EQ(mask[3], 0);
  EXPECT_FALSE(CPageObject::RotateResample(nullptr, mask, {2, 1}, {0, 0}, src, nullptr, {2, 1}, {0, 0}, 0));
}

class CountingHost : public IImageScrollBarHost {
 public:
  void UpdateScrollBars(CPageObject&) override { ++calls; }
  int calls = 0;
};

TEST(ImageScrollBars, LayoutsRebuildThemOnlyInScrollMode) {
  CPageObject scroll;
  MakePicture(scroll, 100, 80, {0, 0, 50, 40}, false);
  scroll.m_imageView.hScrollBar = std::make_unique<RecordingBar>(0);
  CountingHost host;
  scroll.ZoomImage(150, nullptr, &host);
  EXPECT_EQ(host.calls, 1);
  EXPECT_FALSE(scroll.HasImageScrollBars());  // destroyed; the fake host made none
  CPageObject fitted;
  MakePicture(fitted, 100, 80, {0, 0, 50, 40});
  fitted.RotateImageTo(90, &host);
  EXPECT_EQ(host.calls, 1);
  scroll.m_cloneFlag = 1;  // clones never get scroll bars
  scroll.ZoomImage(100, nullptr, &host);
  EXPECT_EQ(host.calls, 1);
}

}  // namespace
}  // namespace kov
