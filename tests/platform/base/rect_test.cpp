/*
 * Checks integer rectangle arithmetic that follows the Win32 rules: left and top belong to the
 * rectangle, right and bottom do not. Coordinates that overflow wrap around. Intersection and
 * union return whether their result is non-empty and write the output in either case, which the
 * tests check by filling it with other values first.
 */
#include "platform/base/rect.h"

#include <gtest/gtest.h>

#include <climits>

namespace kov {
namespace {

TEST(Rect, EmptyWhenWidthOrHeightIsNotPositive) {
  struct Case {
    Rect r;
    bool empty;
  };
  // Reversed edges count as empty, negative coordinates do not matter. The INT_MIN to INT_MAX case
  // is not empty although its Width() wraps to -1, so emptiness has to compare the edges and not
  // the width.
  const Case cases[] = {
      {{0, 0, 0, 0}, true},      {{0, 0, 1, 1}, false},
      {{0, 0, 0, 5}, true},      {{0, 0, 5, 0}, true},
      {{5, 0, 0, 5}, true},      {{0, 5, 5, 0}, true},
      {{-3, -3, -1, -1}, false}, {{INT_MIN, 0, INT_MAX, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRectEmpty(c.r), c.empty)
        << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
  }
  EXPECT_EQ((Rect{INT_MIN, 0, INT_MAX, 1}).Width(), -1);  // wraps as Win32 does
  EXPECT_EQ((Rect{2, 3, 12, 8}).Width(), 10);
  EXPECT_EQ((Rect{2, 3, 12, 8}).Height(), 5);
}

TEST(Rect, PointsOnTheRightAndBottomEdgeAreOutside) {
  const Rect r{10, 20, 30, 40};
  struct Case {
    Point p;
    bool inside;
  };
  const Case cases[] = {{{10, 20}, true}, {{29, 39}, true},  {{30, 20}, false}, {{10, 40}, false},
                        {{9, 25}, false}, {{15, 19}, false}, {{20, 30}, true}};
  for (const Case& c : cases) EXPECT_EQ(PtInRect(r, c.p), c.inside) << c.p.x << "," << c.p.y;
  // The point lies on the left edge, but a rectangle of no width contains nothing.
  EXPECT_FALSE(PtInRect(Rect{5, 5, 5, 10}, Point{5, 6}));
}

TEST(Rect, IntersectAndUnionFollowWin32) {
  struct Case {
    Rect a, b;
    bool intersects;
    Rect intersection;
    bool unionNonEmpty;
    Rect unionRect;
  };
  const Rect kEmpty{};
  const Case cases[] = {
      // overlap
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
      // containment
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}, true, {0, 0, 10, 10}},
      // edges touch: right is exclusive, so no common pixel
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, kEmpty, true, {0, 0, 20, 10}},
      // disjoint: the union still spans both
      {{0, 0, 2, 2}, {8, 8, 9, 9}, false, kEmpty, true, {0, 0, 9, 9}},
      // an empty operand is ignored by the union and voids the intersection
      {{0, 0, 10, 10}, {3, 3, 3, 8}, false, kEmpty, true, {0, 0, 10, 10}},
      {{50, 50, 40, 60}, {0, 0, 10, 10}, false, kEmpty, true, {0, 0, 10, 10}},
      {{1, 1, 1, 1}, {5, 5, 5, 9}, false, kEmpty, false, kEmpty},
  };
  for (const Case& c : cases) {
    // The sevens show whether a call that returns false still clears the output to zeros.
    Rect out{7, 7, 7, 7};
    EXPECT_EQ(IntersectRect(out, c.a, c.b), c.intersects);
    EXPECT_EQ(out, c.intersection);
    out = Rect{7, 7, 7, 7};
    // Swapping the operands must change neither the result nor the return value.
    EXPECT_EQ(IntersectRect(out, c.b, c.a), c.intersects);
    EXPECT_EQ(out, c.intersection);

    out = Rect{7, 7, 7, 7};
    EXPECT_EQ(UnionRect(out, c.a, c.b), c.unionNonEmpty);
    EXPECT_EQ(out, c.unionRect);
    out = Rect{7, 7, 7, 7};
    EXPECT_EQ(UnionRect(out, c.b, c.a), c.unionNonEmpty);
    EXPECT_EQ(out, c.unionRect);
  }
  // The output may be one of the inputs.
  Rect a{0, 0, 10, 10};
  EXPECT_TRUE(IntersectRect(a, a, Rect{5, 5, 20, 20}));
  EXPECT_EQ(a, (Rect{5, 5, 10, 10}));
  EXPECT_TRUE(UnionRect(a, a, Rect{0, 0, 1, 1}));
  EXPECT_EQ(a, (Rect{0, 0, 10, 10}));
}

TEST(Rect, OffsetInflateAndNormalize) {
  Rect r{10, 20, 30, 40};
  OffsetRect(r, -5, 7);
  EXPECT_EQ(r, (Rect{5, 27, 25, 47}));
  // Each side moves by the amount, so 2 widens the rectangle by 4 (5 to 3, 25 to 27), and -3 takes
  // 6 off its height.
  InflateRect(r, 2, -3);
  EXPECT_EQ(r, (Rect{3, 30, 27, 44}));
  InflateRect(r, -20, 0);  // may turn the rectangle inside out
  EXPECT_EQ(r, (Rect{23, 30, 7, 44}));
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(NormalizeRect(r), (Rect{7, 30, 23, 44}));
  // Each axis is put in order separately: 9 and 3 are swapped, 1 and 2 stay.
  EXPECT_EQ(NormalizeRect(Rect{1, 9, 2, 3}), (Rect{1, 3, 2, 9}));

  Rect far{INT_MAX - 1, 0, INT_MAX, 1};
  OffsetRect(far, 2, 0);
  // INT_MAX - 1 + 2 wraps to INT_MIN. Signed overflow is undefined in C++, so such sums need
  // unsigned arithmetic.
  EXPECT_EQ(far, (Rect{INT_MIN, 0, INT_MIN + 1, 1}));
  Rect wide{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  InflateRect(wide, INT_MIN, 0);
  // Left is INT_MIN - INT_MIN = 0 and right is INT_MAX + INT_MIN = -1.
  EXPECT_EQ(wide, (Rect{0, INT_MIN, -1, INT_MAX}));

  SetRectEmpty(r);
  EXPECT_EQ(r, Rect{});
}

}  // namespace
}  // namespace kov
