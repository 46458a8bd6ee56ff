// The effect renderer: the effect made at the first draw from the paint's generator, its
// frame put upright at the object's place in its own size or stretched to the rectangle,
// the relief drawing over what the context shows, and effects that draw nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/dc.h"
#include "player/pages/image_effect.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "player/pages/draw/paint_pass.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

constexpr COLORREF kBackground = 0x123456;

void Effect(CPageObject& o, int kind, Rect rect, int w, int h, int type = 4) {
  o.m_kind = ObjectKind::EFFECT;
  o.m_rect = rect;
  o.Param(EffectFields::kEffectType) = kind;
  o.Param(EffectFields::kEffectVariant) = type;
  o.Param(EffectFields::kEffectWidth) = w;
  o.Param(EffectFields::kEffectHeight) = h;
  o.Color(EffectFields::kFirstColor) = MakeRgb(0, 0, 0);
  o.Color(EffectFields::kSecondColor) = MakeRgb(255, 255, 255);
  o.Color(EffectFields::kThirdColor) = MakeRgb(3, 5, 7);
  o.m_clickMode = static_cast<ClickTargetMode>(0x0B09);  // p7 = 9, p8 = 11
}

const CImageEffect& TheEffect(const CPageObject& o) {
  const auto* effect = dynamic_cast<const CImageEffect*>(o.m_effect.get());
  EXPECT_NE(effect, nullptr);
  return *effect;
}

TEST(DrawEffect, FirstDrawMakesTheEffectFromThePaintsGenerator) {
  Rand15 shared(77);
  PaintServices services;
  services.random = &shared;
  PaintPass pass(services);
  CPageObject o;
  Effect(o, CImageEffect::kPlasma, {10, 20, 40, 45}, 500, 500);
  o.m_drawOffset = {2, 3};
  auto dc = MakeDc(60, 60, kBackground);
  o.DrawEffect(*dc, &pass);
  const CImageEffect& effect = TheEffect(o);
  // Sizes at most the rectangle's; the phases are the shared generator's first draws,
  // already stepped once.
  ASSERT_EQ(effect.Frame().width, 30);
  ASSERT_EQ(effect.Frame().height, 25);
  Rand15 same(77);
  std::vector<int> phases;
  for (int i = 0; i < 4; ++i) phases.push_back(static_cast<int>(same.Next() * (1.0 / 32767.0) * 256.0));
  EXPECT_EQ(effect.Phases()[0], (phases[0] + 7) & 255);
  EXPECT_EQ(same.Next(), shared.Next());
  // Upright at the rectangle moved by the draw offset.
  EXPECT_EQ(InkBox(*dc, kBackground), (Rect{12, 23, 42, 48}));
  for (int i = 0; i < 25; ++i)
    for (int j = 0; j < 30; ++j)
      ASSERT_EQ(Px(*dc, 12 + j, 23 + 24 - i), EffectPixelColor(effect.Frame().Row(i)[j])) << i << "," << j;

  // Later draws show the frame as it is; only the timer steps it.
  const std::vector<uint32_t> frame = effect.Frame().pixels;
  auto again = MakeDc(60, 60, kBackground);
  o.DrawEffect(*again, &pass);
  EXPECT_EQ(effect.Frame().pixels, frame);
  EXPECT_EQ(Px(*again, 12, 47), EffectPixelColor(frame[0]));
}

TEST(DrawEffect, SmallerFramesAreStretchedToTheRectangle) {
  CPageObject o;
  Effect(o, CImageEffect::kPlasma, {4, 4, 24, 16}, 5, 3);
  auto dc = MakeDc(30, 20, kBackground);
  o.DrawEffect(*dc);
  const CImageEffect& effect = TheEffect(o);
  ASSERT_EQ(effect.Frame().width, 5);
  EXPECT_EQ(InkBox(*dc, kBackground), (Rect{4, 4, 24, 16}));
  // Each frame pixel covers 4 × 4 screen pixels; the frame's bottom row is the lowest.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) {
      const COLORREF want = EffectPixelColor(effect.Frame().Row(i)[j]);
      EXPECT_EQ(Px(*dc, 4 + 4 * j, 4 + 4 * (2 - i)), want);
      EXPECT_EQ(Px(*dc, 4 + 4 * j + 3, 4 + 4 * (2 - i) + 3), want);
    }
}

TEST(DrawEffect, ReliefDrawsItsPointsOverTheTarget) {
  CPageObject o;
  Effect(o, CImageEffect::kRelief, {10, 10, 42, 34}, 8, 6, 1);
  o.Picture(EffectFields::kSourcePicture).Assign(std::vector<uint8_t>(8 * 6 * 3, 200), 8, 6);
  auto dc = MakeDc(60, 50, kBackground);
  o.DrawEffect(*dc);
  ASSERT_TRUE(TheEffect(o).DrawsOnTarget());
  // The points, in the picture's own grey, land inside the rectangle; the rest of it keeps
  // what was there.
  const Rect ink = InkBox(*dc, kBackground);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.right, 42);
  EXPECT_LE(ink.bottom, 34);
  int points = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const COLORREF c = Px(*dc, x, y);
      if (c == kBackground) continue;
      ++points;
      EXPECT_EQ(c, MakeRgb(200, 200, 200));
    }
  EXPECT_GT(points, 0);
}

TEST(DrawEffect, EffectsWithoutAFrameDrawNothing) {
  const struct {
    int kind;
    Rect rect;
    int w, h;
    bool picture;
  } rows[] = {
      {CImageEffect::kPlasma, {0, 0, 20, 20}, 0, 10, false},
      {CImageEffect::kFire, {0, 0, 20, 20}, 10, -5, false},
      {CImageEffect::kNoise, {0, 0, 100000, 100000}, 70000, 70000, false},
      {CImageEffect::kFire, {5, 5, 5, 25}, 10, 10, false},  // a rectangle of no width
      {CImageEffect::kRotozoom, {0, 0, 20, 20}, 10, 10, false},
      {CImageEffect::kBump, {0, 0, 20, 20}, 10, 10, false},
      {7, {0, 0, 20, 20}, 10, 10, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    CPageObject o;
    Effect(o, row.kind, row.rect, row.w, row.h);
    if (row.picture) o.Picture(EffectFields::kSourcePicture).Assign(std::vector<uint8_t>(4 * 4 * 3, 9), 4, 4);
    auto dc = MakeDc(30, 30, kBackground);
    o.DrawEffect(*dc);
    o.DrawEffect(*dc);
    EXPECT_EQ(InkBox(*dc, kBackground), Rect{});
    EXPECT_NE(o.m_effect, nullptr);
  }
}

}  // namespace
}  // namespace kov
