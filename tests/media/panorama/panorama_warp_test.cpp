// The warp tables, each entry worked out by hand (the working is beside each case), and
// frames drawn through them.
#include "media/panorama/panorama_warp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kov {
namespace {

PanoramaWarp Build(int fov, int W, int H, int w, int h, int A, int B) {
  PanoramaWarp warp;
  BuildPanoramaWarp(PanoramaGeometry{W, H, w, h, A, B}, fov, warp);
  return warp;
}

// A 4-byte-a-pixel picture whose pixel (row, column) in memory order holds
// (column, row, 7, 99): every source pixel says where it came from.
std::vector<uint8_t> CoordinateSource(int W, int H) {
  std::vector<uint8_t> bits(static_cast<size_t>(W) * H * 4);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      uint8_t* p = &bits[(static_cast<size_t>(r) * W + c) * 4];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(r);
      p[2] = 7;
      p[3] = 99;
    }
  return bits;
}

TEST(PanoramaWarp, FieldOfViewZeroIsTheIdentityFromTheStartRow) {
  // tan(0) = 0: every step and origin is 0, so column(j) = j and row(j, i) = i.
  // c0 = (50 - 4) / 2 = 23.
  const PanoramaWarp warp = Build(0, 100, 50, 8, 4, 65, 45);
  EXPECT_EQ(warp.columnStep, 0);
  EXPECT_EQ(warp.rowOrigin, 0);
  EXPECT_EQ(warp.columnTable, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(warp.rowTable.size(), 32u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j)
      EXPECT_EQ(warp.rowTable[static_cast<size_t>(i * 8 + j)], 23 + i) << i << "," << j;
  EXPECT_EQ(warp.verticalLimit, 23);  // entry w / 2 = 4 of the first row
}

TEST(PanoramaWarp, NinetyDegrees) {
  // rad(90) × 0.5 = 0.78538 (pi / 4 - 0.0000182), tan = 0.9999637, x = 1.9999273.
  // w = 4: column step 0.4999818, origin 0.9999637; angles -0.99996, -0.49998, 0, 0.49998.
  //   sin: -0.841451, -0.479410, 0, 0.479410; × A = 10, + j:
  //   -8.41 -> -8 -> 92 (W = 100), -3.79 -> -3 -> 97, 2, 7.79 -> 7.
  // h = 2: row step = origin = 0.9999637; c0 = (10 - 2) / 2 = 4.
  //   i = 0: sin(-0.99996) = -0.841451; cos of the column angles 0.540333, 0.877591, 1,
  //   0.877591; × B = 5: -2.27, -3.69, -4.21, -3.69 -> 4 - 2, 4 - 3, 4 - 4, 4 - 3.
  //   i = 1: sin(0) = 0 -> row 1 -> 5 everywhere.
  const PanoramaWarp warp = Build(90, 100, 10, 4, 2, 10, 5);
  EXPECT_EQ(warp.columnTable, (std::vector<int16_t>{92, 97, 2, 7}));
  EXPECT_EQ(warp.rowTable, (std::vector<int16_t>{2, 1, 0, 1, 5, 5, 5, 5}));
  EXPECT_EQ(warp.verticalLimit, 0);
}

TEST(PanoramaWarp, SixtyDegreesWithANegativeVerticalLimit) {
  // rad(60) × 0.5 = 0.5235867 (pi / 6 - 0.0000121), tan = 0.5773341, x = 1.1546682.
  // w = h = 2: both steps and origins 0.5773341; column angles -0.5773341 and 0.
  //   sin(-0.5773341) = -0.545792, × A = 20: -10.92 -> -10 -> 40 (W = 50); then 1.
  // H - h = 0 is below 2, so c0 = 0.
  //   i = 0: sin = -0.545792; cos of the column angles 0.837921 and 1; × B = 100:
  //   -45.73 -> -45 and -54.58 -> -54.  i = 1: angle 0 -> row 1.
  const PanoramaWarp warp = Build(60, 50, 2, 2, 2, 20, 100);
  EXPECT_EQ(warp.columnTable, (std::vector<int16_t>{40, 1}));
  EXPECT_EQ(warp.rowTable, (std::vector<int16_t>{-45, -54, 1, 1}));
  EXPECT_EQ(warp.verticalLimit, -54);  // entry w / 2 = 1
}

TEST(PanoramaWarp, StartRow) {
  struct Case {
    int H, h, c0;
  } cases[] = {{1000, 180, 410}, {181, 180, 0}, {182, 180, 1}, {3, 5, 0}, {183, 180, 1}};
  for (const Case& c : cases) EXPECT_EQ(PanoramaStartRow(c.H, c.h), c.c0) << c.H << " " << c.h;
}

TEST(PanoramaWarp, ViewTallerThanThePanoramaStartsAtRowZeroAndShowsGreyOutside) {
  // H = 3, h = 5: H - h is below 2, so c0 = 0 and with a field of view of 0 view row i
  // reads source row i; rows 3 and 4 lie outside the picture.
  const int W = 2, H = 3, w = 2, h = 5;
  const PanoramaWarp warp = Build(0, W, H, w, h, 65, 45);
  EXPECT_EQ(warp.rowTable, (std::vector<int16_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}));
  const std::vector<uint8_t> source = CoordinateSource(W, H);
  std::vector<uint8_t> view(static_cast<size_t>(w) * h * 4, 42);
  DrawPanoramaFrame(warp, source.data(), W, H, 0, 0, view.data(), w, h);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const uint8_t* p = &view[(static_cast<size_t>(i) * w + j) * 4];
      if (i < H) {
        EXPECT_EQ(p[0], j);
        EXPECT_EQ(p[1], i);
        EXPECT_EQ(p[2], 7);
      } else {
        EXPECT_EQ(p[0], kPanoramaGrey);
        EXPECT_EQ(p[1], kPanoramaGrey);
        EXPECT_EQ(p[2], kPanoramaGrey);
      }
      EXPECT_EQ(p[3], 42) << "the fourth byte is the view's own";
    }
}

TEST(PanoramaWarp, WideViewWithAHugeAmplitudeStaysInsideThePanorama) {
  // 300 view columns over a 10-column panorama, columns swinging by up to 100,000.
  const int W = 10, H = 4, w = 300, h = 3;
  const PanoramaWarp warp = Build(90, W, H, w, h, 100000, 1);
  ASSERT_EQ(warp.columnTable.size(), static_cast<size_t>(w));
  for (int16_t c : warp.columnTable) {
    EXPECT_GE(c, 0);
    EXPECT_LT(c, W);
  }
  // Drawn at pans far beyond the panorama, every pixel still comes from inside it (the
  // sanitizer build would catch a read outside).
  const std::vector<uint8_t> source = CoordinateSource(W, H);
  std::vector<uint8_t> view(static_cast<size_t>(w) * h * 4);
  for (int panX : {0, 9, -1, 123457, -2000000000, 2000000000}) {
    DrawPanoramaFrame(warp, source.data(), W, H, panX, 0, view.data(), w, h);
    for (size_t k = 0; k < view.size(); k += 4)
      if (view[k + 2] == 7) {
        EXPECT_LT(view[k], W);
      }
  }
}

TEST(PanoramaWarp, RowEntriesSaturate) {
  // At 90 degrees, the first row's middle entry is trunc(-0.841451 × B) + c0: with
  // B = 1,000,000 that is far below -32,768, with c0 + i far above 32,767 at the bottom.
  const PanoramaWarp low = Build(90, 100, 10, 4, 2, 10, 1000000);
  EXPECT_EQ(low.rowTable[2], -32768);
  const PanoramaWarp high = Build(90, 100, 32767, 4, 2, 10, -1000000);
  EXPECT_EQ(high.rowTable[2], 32767);
}

TEST(PanoramaWarp, PanXWrapsAcrossTheSeam) {
  // Identity tables: view column j shows source column (j + pan x) mod W.
  const int W = 6, H = 2, w = 4, h = 2;
  const PanoramaWarp warp = Build(0, W, H, w, h, 65, 45);
  const std::vector<uint8_t> source = CoordinateSource(W, H);
  std::vector<uint8_t> view(static_cast<size_t>(w) * h * 4);
  struct Case {
    int panX;
    std::vector<int> columns;
  } cases[] = {
      {0, {0, 1, 2, 3}}, {4, {4, 5, 0, 1}}, {5, {5, 0, 1, 2}}, {-1, {5, 0, 1, 2}}, {13, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    DrawPanoramaFrame(warp, source.data(), W, H, c.panX, 0, view.data(), w, h);
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j)
        EXPECT_EQ(view[(static_cast<size_t>(i) * w + j) * 4], c.columns[static_cast<size_t>(j)]) << c.panX;
  }
  // Pan y moves every row by the same amount; rows pushed outside turn grey.
  DrawPanoramaFrame(warp, source.data(), W, H, 0, 1, view.data(), w, h);
  EXPECT_EQ(view[1], 1);
  EXPECT_EQ(view[static_cast<size_t>(w) * 4], kPanoramaGrey);
}

TEST(PanoramaWarp, EmptyTablesDrawNothing) {
  PanoramaWarp warp;
  std::vector<uint8_t> view(16, 5);
  const std::vector<uint8_t> source(16, 1);
  DrawPanoramaFrame(warp, source.data(), 2, 2, 0, 0, view.data(), 2, 2);
  EXPECT_EQ(view, std::vector<uint8_t>(16, 5));
}

}  // namespace
}  // namespace kov
