#include "platform/base/raster.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kov {
namespace {

std::vector<std::pair<int64_t, int64_t>> Walk(int64_t x, int64_t y, int64_t ex, int64_t ey, bool last) {
  std::vector<std::pair<int64_t, int64_t>> out;
  WalkLine(x, y, ex, ey, last, [&](int64_t px, int64_t py) { out.emplace_back(px, py); });
  return out;
}

TEST(WalkLine, StepsFromTheStartAndTakesTheEndPointOnlyWhenAsked) {
  using Pixels = std::vector<std::pair<int64_t, int64_t>>;
  EXPECT_EQ(Walk(0, 0, 3, 1, false), (Pixels{{0, 0}, {1, 0}, {2, 1}}));
  EXPECT_EQ(Walk(0, 0, 3, 1, true), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(Walk(2, 2, 2, -1, false), (Pixels{{2, 2}, {2, 1}, {2, 0}}));
  EXPECT_TRUE(Walk(5, 5, 5, 5, false).empty());
  EXPECT_EQ(Walk(5, 5, 5, 5, true), (Pixels{{5, 5}}));
}

TEST(ClipSegment, CutsToTheBoxOrRefuses) {
  double ax = -10, ay = 5, bx = 30, by = 5;
  ASSERT_TRUE(ClipSegment(ax, ay, bx, by, 0, 0, 20, 10));
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(bx, 20);
  EXPECT_EQ(ay, 5);
  double cx = -10, cy = 20, dx = 30, dy = 25;
  EXPECT_FALSE(ClipSegment(cx, cy, dx, dy, 0, 0, 20, 10));
}

std::vector<std::vector<int>> Rows(const std::vector<PixelSpan>& spans) {
  std::vector<std::vector<int>> rows;
  for (const PixelSpan& s : spans) rows.push_back({s.y, s.x0, s.x1});
  return rows;
}

TEST(PolygonSpans, PixelCentresInsideByTheFillRule) {
  // A square covers its left and top edge, not its right and bottom one.
  const std::vector<Point> square{{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  EXPECT_EQ(Rows(PolygonSpans(square, FillRule::kAlternate, -100, 100, -100, 100)),
            (std::vector<std::vector<int>>{{1, 1, 4}, {2, 1, 4}}));
  // Rows and columns outside the asked range are left out or cut.
  EXPECT_EQ(Rows(PolygonSpans(square, FillRule::kAlternate, 2, 100, 2, 3)),
            (std::vector<std::vector<int>>{{2, 2, 3}}));
  EXPECT_TRUE(PolygonSpans(std::vector<Point>{{0, 0}, {5, 5}}, FillRule::kAlternate, -9, 9, -9, 9).empty());

  // Two overlapping squares drawn as one path, both the same way round: the overlap is a
  // hole for the alternate rule and filled for the winding rule.
  const std::vector<Point> twice{{0, 0}, {4, 0}, {4, 1}, {0, 1}, {0, 0}, {4, 0}, {4, 1}, {0, 1}};
  EXPECT_TRUE(PolygonSpans(twice, FillRule::kAlternate, -9, 9, -9, 9).empty());
  EXPECT_EQ(Rows(PolygonSpans(twice, FillRule::kWinding, -9, 9, -9, 9)),
            (std::vector<std::vector<int>>{{0, 0, 4}}));
}

TEST(PolygonSpans, AnEdgeThroughAPixelCentreTakesThatPixel) {
  // The left edge crosses row 30 at x = -9.5 exactly, the centre of pixel -10.
  const std::vector<Point> shape{{-40, 0}, {-2, 38}, {20, 38}, {20, 0}};
  const std::vector<PixelSpan> spans =
      PolygonSpans(shape, FillRule::kAlternate, 30, 31, -kFarColumn, kFarColumn);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].x0, -10);
  EXPECT_EQ(spans[0].x1, 20);
}

}  // namespace
}  // namespace kov
