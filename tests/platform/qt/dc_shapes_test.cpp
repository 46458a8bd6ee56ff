// GDI's pixel rules for shapes, lines, fills and the context state.
#include <gtest/gtest.h>

#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::Art;
using test::InkBox;
using test::MakeDc;
using test::Px;

constexpr COLORREF kRed = MakeRgb(255, 0, 0);
constexpr COLORREF kBlue = MakeRgb(0, 0, 255);

TEST(DcShapes, EllipseOfTenByTenCoversPixelsZeroToNine) {
  auto dc = MakeDc(14, 14);
  dc->SelectPen(SolidPen(kRed));
  dc->SelectBrush(SolidBrush(kBlue));
  dc->Ellipse(0, 0, 10, 10);
  // The right and bottom of a Rect are exclusive, so this box means columns and rows 0 to 9.
  EXPECT_EQ(InkBox(*dc), (Rect{0, 0, 10, 10}));
  // The outline touches all four sides, and the inside is the brush.
  EXPECT_EQ(Px(*dc, 0, 4), kRed);
  EXPECT_EQ(Px(*dc, 9, 4), kRed);
  EXPECT_EQ(Px(*dc, 4, 0), kRed);
  EXPECT_EQ(Px(*dc, 4, 9), kRed);
  EXPECT_EQ(Px(*dc, 5, 5), kBlue);
  // Symmetric about the middle of the 10 pixels.
  for (int y = 0; y < 10; ++y) {
    // Column x mirrors to 9 - x and row y to 9 - y, so an outline that is one pixel off on a
    // single side fails here.
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(Px(*dc, x, y), Px(*dc, 9 - x, y)) << x << "," << y;
      EXPECT_EQ(Px(*dc, x, y), Px(*dc, x, 9 - y)) << x << "," << y;
    }
  }
}

TEST(DcShapes, RectangleWithOnePixelPenCoversRightAndBottomMinusOne) {
  auto dc = MakeDc(8, 6);
  dc->SelectPen(SolidPen(kRed));
  dc->SelectBrush(SolidBrush(kBlue));
  // Covers columns 1 to 5 and rows 1 to 4. The pen runs inside the rectangle, on its outermost
  // pixels.
  dc->Rectangle(1, 1, 6, 5);
  EXPECT_EQ(InkBox(*dc), (Rect{1, 1, 6, 5}));
  EXPECT_EQ(Px(*dc, 5, 4), kRed);  // the pen on the last column and row inside
  EXPECT_EQ(Px(*dc, 1, 1), kRed);
  EXPECT_EQ(Px(*dc, 3, 2), kBlue);
  EXPECT_EQ(Px(*dc, 6, 4), 0xFFFFFFu);
}

TEST(DcShapes, RectangleWithoutPenFillsOneColumnAndRowLess) {
  auto dc = MakeDc(8, 6);
  dc->SelectPen(kNullPen);
  dc->SelectBrush(SolidBrush(kBlue));
  dc->Rectangle(1, 1, 6, 5);
  // With no pen the last column and row that the outline would take stay empty: columns 1 to 4 and
  // rows 1 to 3 are filled.
  EXPECT_EQ(InkBox(*dc), (Rect{1, 1, 5, 4}));
  // Swapped corners are normalised first.
  auto swapped = MakeDc(8, 6);
  swapped->SelectPen(kNullPen);
  swapped->SelectBrush(SolidBrush(kBlue));
  swapped->Rectangle(6, 5, 1, 1);
  EXPECT_EQ(Art(*swapped), Art(*dc));
}

// A line from one point to another, with a name for the failure trace.
struct LineCase {
  const char* name;
  Point from;
  Point to;
};

TEST(DcShapes, LinesLeaveOutTheirEndPoint) {
  // Both directions are listed because the omitted pixel changes sides: "right" paints columns 1
  // to 7 and "left" columns 8 down to 2.
  const LineCase cases[] = {
      {"right", {1, 5}, {8, 5}},   {"left", {8, 5}, {1, 5}},     {"down", {4, 0}, {4, 9}},
      {"up", {4, 9}, {4, 0}},      {"diagonal", {0, 0}, {9, 9}}, {"steep", {2, 0}, {5, 9}},
      {"shallow", {0, 7}, {9, 3}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto dc = MakeDc(10, 10);
    dc->SelectPen(SolidPen(kRed));
    dc->MoveTo(c.from.x, c.from.y);
    dc->LineTo(c.to.x, c.to.y);
    EXPECT_EQ(Px(*dc, c.from.x, c.from.y), kRed);
    EXPECT_EQ(Px(*dc, c.to.x, c.to.y), 0xFFFFFFu);
    int drawn = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) drawn += Px(*dc, x, y) == kRed;
    }
    // One pixel for each step along the longer axis. "shallow" goes 9 across and 4 up, so it has 9
    // pixels, with no gaps and no doubled steps.
    EXPECT_EQ(drawn, std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
    // The position moves to the end point although that pixel is not painted, so a following
    // LineTo starts there and paints it.
    EXPECT_EQ(dc->GetCurrentPosition(), c.to);
  }
}

TEST(DcShapes, PolygonFillsOddEvenByDefaultAndWindingOnRequest) {
  // A five-pointed star drawn in one stroke: its centre is crossed twice.
  const Point star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  auto oddEven = MakeDc(21, 21);
  oddEven->SelectPen(kNullPen);
  oddEven->SelectBrush(SolidBrush(kBlue));
  oddEven->Polygon(star, 5);
  // The outline winds round the centre twice. An even count is outside under the odd-even rule,
  // while the tip at (10, 3) is enclosed once and is filled in both modes.
  EXPECT_EQ(Px(*oddEven, 10, 10), 0xFFFFFFu);
  EXPECT_EQ(Px(*oddEven, 10, 3), kBlue);

  auto winding = MakeDc(21, 21);
  winding->SelectPen(kNullPen);
  winding->SelectBrush(SolidBrush(kBlue));
  // Returns the mode that was set before, which shows that ALTERNATE is the default.
  EXPECT_EQ(winding->SetPolyFillMode(WINDING), ALTERNATE);
  winding->Polygon(star, 5);
  EXPECT_EQ(Px(*winding, 10, 10), kBlue);
  EXPECT_EQ(Px(*winding, 10, 3), kBlue);
}

TEST(DcShapes, PolygonFillExcludesRightAndBottomEdgesThePenCloses) {
  const Point square[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
  auto fill = MakeDc(8, 7);
  fill->SelectPen(kNullPen);
  fill->SelectBrush(SolidBrush(kBlue));
  fill->Polygon(square, 4);
  // The corners lie at x = 6 and y = 5, and the fill stops one pixel short of both.
  EXPECT_EQ(InkBox(*fill), (Rect{1, 1, 6, 5}));

  auto outlined = MakeDc(8, 7);
  outlined->SelectPen(SolidPen(kRed));
  outlined->SelectBrush(SolidBrush(kBlue));
  outlined->Polygon(square, 4);
  // The pen paints on the corner coordinates themselves, so the box grows by one column and one
  // row. Rectangle differs: with the same numbers its pen stays inside.
  EXPECT_EQ(InkBox(*outlined), (Rect{1, 1, 7, 6}));
  EXPECT_EQ(Px(*outlined, 6, 5), kRed);  // every corner is drawn by some edge
  EXPECT_EQ(Px(*outlined, 3, 3), kBlue);
}

TEST(DcShapes, FarOffCoordinatesAreCutToTheSurface) {
  // Coordinates from a damaged project: nothing overflows and nothing is walked through
  // the empty space beyond the surface.
  constexpr int kFar = 2000000000;
  auto dc = MakeDc(10, 10);
  dc->SelectPen(SolidPen(kRed));
  // The line is 4000000000 units long, more than a 32-bit int can hold, so even the difference of
  // its ends needs a wider type.
  dc->MoveTo(-kFar, 5);
  dc->LineTo(kFar, 5);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(*dc, x, 5), kRed) << x;
  dc->MoveTo(-kFar, -kFar);
  dc->LineTo(kFar, kFar);
  // Cutting the line to the surface must not shift it: the exact diagonal still passes through (3,
  // 3).
  EXPECT_EQ(Px(*dc, 3, 3), kRed);

  auto fills = MakeDc(10, 10);
  fills->SetWindowOrg(-kFar, -kFar);  // logical + offset would overflow 32 bits
  // The left edge maps to device 0 and the right edge to 4000000000, and only the 10 × 10 surface
  // is painted.
  fills->FillRect(Rect{-kFar, -kFar, kFar, kFar}, SolidBrush(kBlue));
  EXPECT_EQ(InkBox(*fills), (Rect{0, 0, 10, 10}));
  fills->SetWindowOrg(0, 0);
  // All four sides lie far outside the surface. The call only has to come back without walking
  // along them.
  fills->DrawFocusRect(Rect{-kFar, -kFar, kFar, kFar});
  fills->SelectPen(kNullPen);
  fills->SelectBrush(SolidBrush(kRed));
  const Point tall[] = {{0, -kFar}, {10, -kFar}, {10, kFar}, {0, kFar}};
  fills->Polygon(tall, 4);
  EXPECT_EQ(Px(*fills, 9, 9), kRed);
  // Building a region from the same points must cope with the same height as drawing them.
  EXPECT_EQ(Region::FromPolygon(tall, 4, ALTERNATE).Box().left, 0);
}

TEST(DcShapes, FillsPatternsAndFocusRectangles) {
  auto dc = MakeDc(6, 6);
  dc->FillRect(Rect{1, 1, 4, 3}, SolidBrush(kBlue));
  EXPECT_EQ(InkBox(*dc), (Rect{1, 1, 4, 3}));

  // PATINVERT with a white brush inverts; a negative extent reaches to the left and up.
  auto inv = MakeDc(6, 6);
  // Covers columns 2 and 3 and rows 1 and 2, ending before (4, 3). No brush is selected, so this
  // relies on a new context having a white one.
  inv->PatBlt(4, 3, -2, -2, PATINVERT);
  EXPECT_EQ(InkBox(*inv), (Rect{2, 1, 4, 3}));
  EXPECT_EQ(Px(*inv, 2, 1), 0x000000u);
  inv->PatBlt(4, 3, -2, -2, PATINVERT);
  // Inverting twice brings the white back, and with no ink left the box is an empty Rect.
  EXPECT_EQ(InkBox(*inv), Rect{});

  auto focus = MakeDc(6, 5);
  focus->DrawFocusRect(Rect{0, 0, 6, 5});
  // Dots where x + y is even, on the border only.
  EXPECT_EQ(Art(*focus),
            "#.#.#.\n"
            ".....#\n"
            "#.....\n"
            ".....#\n"
            "#.#.#.\n");
  // The dots are inverted rather than painted, so the same call a second time removes them.
  focus->DrawFocusRect(Rect{0, 0, 6, 5});
  EXPECT_EQ(InkBox(*focus), Rect{});
}

TEST(DcShapes, Draw3dRectPutsTheCornersOfTheLowerRightColour) {
  auto dc = MakeDc(4, 3);
  dc->Draw3dRect(Rect{0, 0, 4, 3}, kRed, kBlue);
  EXPECT_EQ(Px(*dc, 0, 0), kRed);
  EXPECT_EQ(Px(*dc, 2, 0), kRed);
  // The top row is red only up to column 2. The corners (3, 0) and (0, 2) belong to the second
  // colour, which is therefore the one that wins where the sides meet.
  EXPECT_EQ(Px(*dc, 3, 0), kBlue);
  EXPECT_EQ(Px(*dc, 0, 1), kRed);
  EXPECT_EQ(Px(*dc, 0, 2), kBlue);
  EXPECT_EQ(Px(*dc, 3, 2), kBlue);
  EXPECT_EQ(Px(*dc, 1, 1), 0xFFFFFFu);
}

TEST(DcState, WindowOriginClipAndSaveRestore) {
  auto dc = MakeDc(10, 10);
  dc->SetWindowOrg(5, 5);
  // Device position is logical position minus window origin, so (5, 5) lands on pixel (0, 0).
  dc->FillRect(Rect{5, 5, 7, 7}, SolidBrush(kBlue));
  EXPECT_EQ(InkBox(*dc), (Rect{0, 0, 2, 2}));
  // The clip box comes back in logical coordinates: the device range 0 to 10 plus the origin 5.
  EXPECT_EQ(dc->GetClipBox(), (Rect{5, 5, 15, 15}));

  const int level = dc->SaveDC();
  EXPECT_EQ(level, 1);
  const Region clip = Region::FromRect(Rect{4, 4, 6, 6});  // device coordinates
  EXPECT_EQ(dc->SelectClipRgn(&clip), SIMPLEREGION);
  // Selected in device coordinates and read back in logical ones: 4 + 5 = 9 and 6 + 5 = 11.
  EXPECT_EQ(dc->GetClipBox(), (Rect{9, 9, 11, 11}));
  EXPECT_TRUE(dc->RectVisible(Rect{10, 10, 20, 20}));
  // This rectangle ends at 9, where the clip begins. Right and bottom are exclusive, so touching
  // is not overlapping.
  EXPECT_FALSE(dc->RectVisible(Rect{5, 5, 9, 9}));
  // Moving the origin does not move the clip region, which stays on device pixels 4 and 5 for the
  // fill below.
  dc->SetWindowOrg(0, 0);
  dc->SetTextColor(kRed);
  dc->FillRect(Rect{0, 0, 10, 10}, SolidBrush(kRed));
  EXPECT_EQ(InkBox(*dc, 0xFFFFFF), (Rect{0, 0, 6, 6}));  // blue corner plus the clipped red
  EXPECT_EQ(Px(*dc, 4, 4), kRed);
  EXPECT_EQ(Px(*dc, 3, 3), 0xFFFFFFu);

  // -1 takes back the latest save, which restores the origin, the text colour and the absence of a
  // clip region together. The same call below fails because no saved state is left.
  EXPECT_TRUE(dc->RestoreDC(-1));
  EXPECT_EQ(dc->GetWindowOrg(), (Point{5, 5}));
  EXPECT_EQ(dc->GetTextColor(), 0u);
  EXPECT_FALSE(dc->GetClipRgn().has_value());
  EXPECT_FALSE(dc->RestoreDC(-1));
}

TEST(DcState, IntersectAndExcludeClipAndDeviceClip) {
  auto dc = MakeDc(10, 10);
  // The device clip is kept apart from the clip region that the calls below change, and drawing is
  // limited to the overlap of the two.
  dc->SetDeviceClip(Region::FromRect(Rect{0, 0, 8, 8}));
  EXPECT_EQ(dc->GetClipBox(), (Rect{0, 0, 8, 8}));
  dc->IntersectClipRect(Rect{2, 2, 20, 20});
  EXPECT_EQ(dc->GetClipBox(), (Rect{2, 2, 8, 8}));
  // Cutting a hole out of the middle leaves an area that one rectangle cannot describe.
  EXPECT_EQ(dc->ExcludeClipRect(Rect{4, 4, 6, 6}), COMPLEXREGION);
  dc->FillRect(Rect{0, 0, 10, 10}, SolidBrush(kBlue));
  EXPECT_EQ(Px(*dc, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(Px(*dc, 3, 3), kBlue);
  EXPECT_EQ(Px(*dc, 8, 8), 0xFFFFFFu);
  // Removing the clip region keeps the device's part.
  dc->SelectClipRgn(nullptr);
  EXPECT_EQ(dc->GetClipBox(), (Rect{0, 0, 8, 8}));
  // Pixel (9, 9) exists on the 10 × 10 surface but lies outside the device clip, so it cannot be
  // read.
  EXPECT_EQ(dc->GetPixel(9, 9), CLR_INVALID);
}

TEST(DcState, MemoryContextsStartMonochromeAndMakeCompatibleBitmaps) {
  auto screen = Dc::CreateScreenDC();
  auto memory = Dc::CreateCompatibleDC(screen.get());
  ASSERT_TRUE(memory->IsMemoryDC());
  EXPECT_TRUE(memory->CurrentBitmap()->IsMonochrome());
  // Compatible means like the bitmap selected at the moment: monochrome here, and colour once the
  // colour bitmap is in place below.
  EXPECT_TRUE(memory->CreateCompatibleBitmap(4, 4)->IsMonochrome());
  BitmapPtr colour = screen->CreateCompatibleBitmap(4, 4);
  ASSERT_TRUE(colour);
  EXPECT_FALSE(colour->IsMonochrome());
  // SelectBitmap hands back the bitmap it replaces, here the monochrome one the context began
  // with.
  BitmapPtr first = memory->SelectBitmap(colour);
  EXPECT_TRUE(first->IsMonochrome());
  EXPECT_FALSE(memory->CreateCompatibleBitmap(4, 4)->IsMonochrome());
  EXPECT_EQ(screen->SelectBitmap(colour), nullptr);  // device contexts keep their surface
  // An empty or oversized bitmap gives a null pointer, so callers have to check the result.
  EXPECT_EQ(screen->CreateCompatibleBitmap(0, 5), nullptr);
  EXPECT_EQ(screen->CreateCompatibleBitmap(40000, 5), nullptr);
  const int caps = memory->GetDeviceCaps(RASTERCAPS);
  EXPECT_EQ(caps & (RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHDIB),
            RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHDIB);
  EXPECT_EQ(caps & RC_PALETTE, 0);
}

TEST(DcShapes, DrawingOnMonochromeSurfacesKeepsBlackAndWhite) {
  auto memory = Dc::CreateCompatibleDC(nullptr);
  memory->SelectBitmap(Bitmap::Create(4, 1, Bitmap::Format::Monochrome));
  // A monochrome surface cannot hold grey, so each fill colour becomes the nearer extreme: 200
  // turns white and 90 black.
  memory->FillRect(Rect{0, 0, 2, 1}, SolidBrush(MakeRgb(200, 200, 200)));
  memory->FillRect(Rect{2, 0, 4, 1}, SolidBrush(MakeRgb(90, 90, 90)));
  EXPECT_EQ(Px(*memory, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(Px(*memory, 3, 0), 0x000000u);
}

}  // namespace
}  // namespace kov
