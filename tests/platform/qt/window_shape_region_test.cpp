#include "platform/qt/window_shape_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace kov {
namespace {

TEST(CreateRegionFromMask, KeyAndToleranceMarkWhatIsOutside) {
  // Key 255, tolerance 5: 250 to 255 (and nothing above) are outside, 249 is inside.
  const std::vector<uint8_t> mask = {249, 250, 255, 0, 254, 100};
  auto region = CreateRegionFromMask(mask, 6, 1, 1, 255, 5);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->contains(QPoint(0, 0)));
  EXPECT_FALSE(region->contains(QPoint(1, 0)));
  EXPECT_FALSE(region->contains(QPoint(2, 0)));
  EXPECT_TRUE(region->contains(QPoint(3, 0)));
  EXPECT_FALSE(region->contains(QPoint(4, 0)));
  EXPECT_TRUE(region->contains(QPoint(5, 0)));
  EXPECT_EQ(region->rectCount(), 3);
}

TEST(CreateRegionFromMask, RowsFollowEachOtherAndRunsBecomeRectangles) {
  // 3 × 2, row 0 on top: the run of row 1 spans two pixels.
  const std::vector<uint8_t> mask = {0, 255, 255, 255, 0, 0};
  auto region = CreateRegionFromMask(mask, 3, 2, 1, 255, 0);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->boundingRect(), QRect(0, 0, 3, 2));
  EXPECT_TRUE(region->contains(QPoint(0, 0)));
  EXPECT_FALSE(region->contains(QPoint(0, 1)));
  EXPECT_TRUE(region->contains(QRect(1, 1, 2, 1)));
}

TEST(CreateRegionFromMask, ManyRunsAreCombinedInBatches) {
  // Three rows of 3,000 alternating pixels, each row out of step with the next: 1,500
  // runs a row, 4,500 in all, more than two batches.
  const int w = 3000, h = 3;
  std::vector<uint8_t> mask(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[static_cast<size_t>(y * w + x)] = ((x + y) % 2 == 0) ? 0 : 255;
  auto region = CreateRegionFromMask(mask, w, h, 1, 255, 5);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->rectCount(), 4500);
  EXPECT_TRUE(region->contains(QPoint(2998, 0)));
  EXPECT_FALSE(region->contains(QPoint(2999, 0)));
  EXPECT_TRUE(region->contains(QPoint(2999, 1)));
}

TEST(CreateRegionFromMask, StepSamplesEveryNthByte) {
  // Step 3: pixels are bytes 0, 3 and 6.
  const std::vector<uint8_t> samples = {0, 255, 255, 255, 0, 0, 0};
  auto region = CreateRegionFromMask(samples, 3, 1, 3, 255, 0);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->contains(QPoint(0, 0)));
  EXPECT_FALSE(region->contains(QPoint(1, 0)));
  EXPECT_TRUE(region->contains(QPoint(2, 0)));
}

TEST(CreateRegionFromMask, NullWhenTheBytesDoNotCoverThePicture) {
  const std::vector<uint8_t> four(4, 0);
  EXPECT_FALSE(CreateRegionFromMask({}, 1, 1, 1, 255, 5));
  EXPECT_FALSE(CreateRegionFromMask(four, 0, 4, 1, 255, 5));
  EXPECT_FALSE(CreateRegionFromMask(four, 4, 0, 1, 255, 5));
  EXPECT_FALSE(CreateRegionFromMask(four, 5, 1, 1, 255, 5));
  EXPECT_FALSE(CreateRegionFromMask(four, 3, 1, 2, 255, 5));  // needs byte 4
  EXPECT_FALSE(CreateRegionFromMask(four, 65536, 65536, 1, 255, 5));
  EXPECT_TRUE(CreateRegionFromMask(four, 2, 2, 1, 255, 5));
  EXPECT_TRUE(CreateRegionFromMask(four, 2, 1, 3, 255, 5));  // bytes 0 and 3
}

TEST(CreateRegionFromPolygon, FilledWithTheAlternateRuleAndItsOutline) {
  const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  auto region = CreateRegionFromPolygon(square);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->contains(QPoint(5, 5)));
  // The outline adds the edges' pixels, but not the closing edge (0,10)-(0,0) beyond
  // what the fill covers, and not the last point of an edge.
  EXPECT_TRUE(region->contains(QPoint(10, 5)));
  EXPECT_TRUE(region->contains(QPoint(5, 10)));
  EXPECT_FALSE(region->contains(QPoint(11, 5)));

  // Two points: nothing to fill, the outline alone, without its end point.
  auto line = CreateRegionFromPolygon(std::vector<Point>{{2, 3}, {7, 3}});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->boundingRect(), QRect(2, 3, 5, 1));

  // A self-crossing star leaves its centre out under the alternate rule.
  const std::vector<Point> star = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  auto starRegion = CreateRegionFromPolygon(star);
  ASSERT_TRUE(starRegion);
  EXPECT_FALSE(starRegion->contains(QPoint(50, 50)));
  EXPECT_TRUE(starRegion->contains(QPoint(50, 20)));
}

TEST(CreateRegionFromPolygon, NullForNoPointsAndTheFillAloneForAHugeBox) {
  EXPECT_FALSE(CreateRegionFromPolygon({}));
  // The bounding box is 2,000,000,001 pixels wide: no outline mask is made for it.
  const std::vector<Point> huge = {{-1000000000, 0}, {1000000000, 0}, {0, 20}};
  auto region = CreateRegionFromPolygon(huge);
  ASSERT_TRUE(region);
  EXPECT_TRUE(region->contains(QPoint(0, 10)));
}

}  // namespace
}  // namespace kov
