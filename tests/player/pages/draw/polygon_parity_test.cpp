// One polygon, three rasterisations: drawn on a device context with a one-pixel pen of the
// brush's colour, cut as a Qt-free picture mask while a project is read, and made into a
// region. They share one raster core, so they must cover the same pixels (for shapes
// inside the surface: the mask cuts every side to the picture before walking it, which
// moves the pixels of a side that leaves it).
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/dc.h"
#include "platform/qt/region.h"
#include "player/pages/polygon_fill.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

TEST(PolygonParity, ScreenMaskAndRegionCoverTheSamePixels) {
  constexpr int kSide = 24;
  const std::vector<std::vector<Point>> shapes = {
      {{2, 3}, {20, 5}, {9, 21}},                     // triangle
      {{1, 1}, {22, 1}, {22, 22}, {12, 8}, {1, 22}},  // concave
      {{12, 0}, {19, 22}, {1, 8}, {23, 8}, {5, 22}},  // self-crossing star
      {{3, 3}, {3, 3}, {18, 3}, {18, 15}},            // repeated corner
  };
  for (size_t n = 0; n < shapes.size(); ++n) {
    const std::vector<Point>& shape = shapes[n];
    auto dc = test::MakeDc(kSide, kSide);
    dc->SelectPen(kBlackPen);
    dc->SelectBrush(SolidBrush(0x000000));
    dc->Polygon(shape.data(), static_cast<int>(shape.size()));
    const std::vector<uint8_t> mask = FillPolygonMask(kSide, kSide, shape);

    // The region holds the inside only; the outline is the pen's.
    auto inside = test::MakeDc(kSide, kSide);
    inside->SelectPen(kNullPen);
    inside->SelectBrush(SolidBrush(0x000000));
    inside->Polygon(shape.data(), static_cast<int>(shape.size()));
    const Region region = Region::FromPolygon(shape.data(), static_cast<int>(shape.size()), ALTERNATE);

    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        ASSERT_EQ(test::Px(*dc, x, y) == 0, mask[size_t(y) * kSide + x] == 1)
            << "shape " << n << " at " << x << "," << y;
        ASSERT_EQ(test::Px(*inside, x, y) == 0, region.Contains(Point{x, y}))
            << "shape " << n << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace kov
