// The row operations behind the painting's fast paths give the pixels of the general calls
// they stand in for, through window and viewport origins and clip rectangles, and step
// aside where the visible part is not one rectangle or the surface is monochrome.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::MakeDc;
using test::Px;

constexpr int kSide = 12;

struct Placing {
  const char* name;
  Point windowOrg;
  Point viewportOrg;
  Rect clip;  // logical; empty: none
};

const Placing kSetups[] = {
    {"plain", {0, 0}, {0, 0}, {}},
    {"origins", {5, -3}, {2, 1}, {}},
    {"clipped", {-2, 4}, {0, 0}, {1, 2, 9, 7}},
    {"outside", {40, 40}, {0, 0}, {}},
};

std::unique_ptr<Dc> Prepared(const Placing& s) {
  auto dc = MakeDc(kSide, kSide, 0x102030);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) dc->SetPixel(x, y, MakeRgb(uint8_t(x * 20), uint8_t(y * 20), 0x80));
  dc->SetWindowOrg(s.windowOrg.x, s.windowOrg.y);
  dc->SetViewportOrg(s.viewportOrg.x, s.viewportOrg.y);
  if (!s.clip.IsEmpty()) dc->IntersectClipRect(s.clip);
  return dc;
}

void ExpectSameSurface(const Dc& a, const Dc& b) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ASSERT_EQ(Px(a, x, y), Px(b, x, y)) << x << "," << y;
}

// 7 × 5 pixels; the key colour on the diagonal, and the last pixel not keyed.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> px;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      if (x == y)
        px.insert(px.end(), {0xFF, 0x00, 0xFF});
      else
        px.insert(px.end(), {uint8_t(x * 30), uint8_t(y * 40), uint8_t(x + y)});
    }
  return px;
}

TEST(DcRows, GiveThePixelsOfTheGeneralCalls) {
  const std::vector<uint8_t> picture = Picture();
  for (const Placing& s : kSetups) {
    SCOPED_TRACE(s.name);
    for (const bool keyed : {false, true}) {
      auto fast = Prepared(s), general = Prepared(s);
      ASSERT_TRUE(fast->BlitRgb24(picture.data(), 7, 5, 3, 2,
                                  keyed ? std::optional<COLORREF>(0xFF00FF) : std::nullopt));
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
          const uint8_t* p = &picture[size_t(y * 7 + x) * 3];
          if (keyed && x == y) continue;
          general->SetPixel(3 + x, 2 + y, MakeRgb(p[0], p[1], p[2]));
        }
      ExpectSameSurface(*fast, *general);
    }

    auto fast = Prepared(s), general = Prepared(s);
    ASSERT_TRUE(fast->FillSurfaceRows({9, 8, 2, 3}, 0x00AA55));  // normalised
    general->FillSolidRect({2, 3, 9, 8}, 0x00AA55);
    ExpectSameSurface(*fast, *general);

    auto source = MakeDc(6, 6, 0x0000FF);
    source->SetPixel(0, 0, 0x00FF00);
    source->SetPixel(5, 5, 0xFF0000);
    source->SetWindowOrg(1, 1);
    auto copied = Prepared(s), blitted = Prepared(s);
    ASSERT_TRUE(copied->CopySurfaceRows(-1, 0, 9, 9, *source, 0, 0));
    blitted->BitBlt(-1, 0, 9, 9, *source, 0, 0, SRCCOPY);
    ExpectSameSurface(*copied, *blitted);

    auto read = Prepared(s);
    const std::vector<uint8_t> back = read->ReadRgb24(-1, 0, 4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const Point d = read->LPtoDP(Point{-1 + x, y});
        const bool on = d.x >= 0 && d.y >= 0 && d.x < kSide && d.y < kSide;
        const COLORREF want = on ? Px(*read, d.x, d.y) : 0;
        const uint8_t* p = &back[size_t(y * 4 + x) * 3];
        EXPECT_EQ(MakeRgb(p[0], p[1], p[2]), want) << x << "," << y;
      }
  }
}

// Rows of every length up to beyond a few groups of pixels, cut by the surface's edges on
// either side, keyed and not: the same pixels as one pixel at a time.
TEST(DcRows, WideRowsGiveThePixelsOfTheGeneralCalls) {
  constexpr int kWide = 40, kRows = 3;
  for (int width = 1; width <= 45; ++width)
    for (const int x : {0, 3, -5, kWide - width / 2})
      for (const bool keyed : {false, true}) {
        SCOPED_TRACE(testing::Message() << "width " << width << " at " << x << (keyed ? " keyed" : ""));
        std::vector<uint8_t> picture;
        for (int y = 0; y < kRows; ++y)
          for (int c = 0; c < width; ++c) {
            if ((c + y) % 5 == 2)
              picture.insert(picture.end(), {0xFF, 0x00, 0xFF});
            else
              picture.insert(picture.end(), {uint8_t(c * 13 + y), uint8_t(c * 7), uint8_t(200 - c)});
          }
        auto fast = MakeDc(kWide, kRows + 2, 0x102030), general = MakeDc(kWide, kRows + 2, 0x102030);
        ASSERT_TRUE(fast->BlitRgb24(picture.data(), width, kRows, x, 1,
                                    keyed ? std::optional<COLORREF>(0xFF00FF) : std::nullopt));
        for (int y = 0; y < kRows; ++y)
          for (int c = 0; c < width; ++c) {
            const uint8_t* p = &picture[size_t(y * width + c) * 3];
            if (keyed && (c + y) % 5 == 2) continue;
            general->SetPixel(x + c, 1 + y, MakeRgb(p[0], p[1], p[2]));
          }
        for (int y = 0; y < kRows + 2; ++y)
          for (int c = 0; c < kWide; ++c) ASSERT_EQ(Px(*fast, c, y), Px(*general, c, y)) << c << "," << y;
      }
}

TEST(DcRows, VisibleRowsAreThePartOfTheRectangleInTheClip) {
  auto dc = MakeDc(kSide, kSide);
  dc->SetWindowOrg(2, 0);
  dc->IntersectClipRect({4, 1, 8, 3});
  std::vector<std::vector<int>> rows;
  ASSERT_TRUE(dc->ForVisibleRows(3, 0, 10, 10, [&](const Dc::SurfaceRow& r) {
    rows.push_back({r.column, r.row, r.count});
    for (int i = 0; i < r.count; ++i) r.pixels[i] = 0xFF000000u;
  }));
  EXPECT_EQ(rows, (std::vector<std::vector<int>>{{1, 1, 4}, {1, 2, 4}}));
  EXPECT_EQ(test::InkBox(*dc), (Rect{2, 1, 6, 3}));  // device: logical minus the window origin

  // Two rectangles of clip: the general calls have to do it.
  Region two = Region::FromRect({0, 0, 2, 2});
  CombineRgn(two, two, Region::FromRect({5, 5, 7, 7}), RGN_OR);
  auto complex = MakeDc(kSide, kSide);
  complex->SelectClipRgn(&two);
  const uint8_t pixel[3] = {1, 2, 3};
  EXPECT_FALSE(complex->ForVisibleRows(0, 0, 9, 9, [](const Dc::SurfaceRow&) { FAIL(); }));
  EXPECT_FALSE(complex->BlitRgb24(pixel, 1, 1, 0, 0, std::nullopt));
  EXPECT_FALSE(complex->FillSurfaceRows({0, 0, 9, 9}, 0));

  // A monochrome surface keeps its black-and-white rule in the general calls.
  auto mono = Dc::CreateCompatibleDC(nullptr);
  mono->SelectBitmap(Bitmap::Create(4, 4, Bitmap::Format::Monochrome));
  EXPECT_FALSE(mono->BlitRgb24(pixel, 1, 1, 0, 0, std::nullopt));
  EXPECT_FALSE(mono->FillSurfaceRows({0, 0, 2, 2}, 0x808080));
}

}  // namespace
}  // namespace kov
