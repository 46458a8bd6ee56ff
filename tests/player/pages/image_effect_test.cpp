// The effects on small frames with a seeded generator: the palettes against values worked
// out by hand, each kind's pixels at chosen points against its formulas, the fire's fuel
// and cooling, the relief's points behind the viewer, and the sizes and sources that make
// no frame.
#include "player/pages/image_effect.h"
#include "player/pages/object_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "player/pages/page_object.h"

namespace kov {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Gives 1 to 127. The mask lets negative and large arguments wrap, and the cosine part is cut
// towards zero before 64 is added: -10.5 becomes -10 and gives 54.
int CosineByte(int i) {
  return 64 + static_cast<int>(63.0 * std::cos((i & 255) * kTwoPi / 256.0));
}
// Gives 1 to 255. Here 128 is added before the cut, so the result is rounded down: -10.5 gives
// 117. Moving the cast would shift values by one against the effect's own table.
int CosWave(int i) {
  return static_cast<int>(127.0 * std::cos((i & 255) * kTwoPi / 256.0) + 128.0);
}
int SinWave(int i) {
  return static_cast<int>(127.0 * std::sin((i & 255) * kTwoPi / 256.0) + 128.0);
}

// A source whose every pixel tells where it came from: red the column, green the row
// (rows top first, as library pictures are), blue 7.
std::vector<uint8_t> PositionPicture(int w, int h) {
  // Column and row are each kept in one byte, so positions are unambiguous for pictures up to 256
  // pixels on a side; the largest used below is 200 by 150.
  std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7;
    }
  return rgb;
}

// The frame pixel that source buffer row `row` (from the bottom), column `column` gives.
uint32_t SourcePixel(int row, int column, int h) {
  // Turns the row over, because green counts from the top and buffer rows from the bottom: with h
  // = 6, buffer row 0 gives green 5.
  return EffectPixel(static_cast<uint32_t>(column), static_cast<uint32_t>(h - 1 - row), 7) | 0xFF000000u;
}

// Must run before Init, which prepares the effect from these values. The list fills p1, p2 and so
// on in order; parameters beyond its end are left as they were.
void Configure(CImageEffect& e, int w, int h, int type, std::initializer_list<int> p = {}) {
  e.m_width = w;
  e.m_height = h;
  e.m_type = type;
  int n = 1;
  for (int v : p) e.SetP(n++, static_cast<uint8_t>(v));
}

uint32_t Rgb(int r, int g, int b) {
  return EffectPixel(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b));
}

// Checks both ends and the two entries around the middle, where a ramp made of two halves would
// show a slip of one. For the gradient, red is k and green is 255 - k, so entry 127 is (127, 128,
// 10).
TEST(ImageEffectPalette, EntriesAtTheEndsAndTheMiddle) {
  EffectPalette blue{}, green{}, heat{};
  for (int k = 0; k < 256; ++k) {
    blue[static_cast<size_t>(k)] = CImageEffect::BlueShade(k);
    green[static_cast<size_t>(k)] = CImageEffect::GreenShade(k);
    heat[static_cast<size_t>(k)] = CImageEffect::HeatColor(k);
  }
  const struct {
    const char* name;
    EffectPalette palette;
    uint32_t at0, at127, at128, at255;
  } rows[] = {
      {"rainbow", CImageEffect::MakeRainbowPalette(), Rgb(255, 0, 255), Rgb(130, 255, 0), Rgb(125, 255, 0),
       Rgb(0, 0, 255)},
      {"blue", blue, Rgb(0, 0, 0), Rgb(42, 42, 211), Rgb(43, 43, 212), Rgb(255, 255, 254)},
      {"green", green, Rgb(0, 0, 0), Rgb(42, 211, 42), Rgb(43, 212, 43), Rgb(255, 254, 255)},
      {"heat", heat, Rgb(0, 0, 10), Rgb(254, 91, 96), Rgb(254, 96, 91), Rgb(255, 255, 255)},
      {"fire", CImageEffect::MakeFirePalette(), Rgb(0, 0, 0), Rgb(255, 126, 0), Rgb(255, 129, 0),
       Rgb(255, 255, 255)},
      {"ember", CImageEffect::MakeEmberPalette(), Rgb(0, 0, 0), Rgb(255, 253, 252), Rgb(255, 255, 255),
       Rgb(255, 255, 255)},
      // Steps of exactly +1, -1 and 0 per entry.
      {"gradient", CImageEffect::MakeGradientPalette(MakeRgb(0, 255, 10), MakeRgb(255, 0, 10)),
       Rgb(0, 255, 10), Rgb(127, 128, 10), Rgb(128, 127, 10), Rgb(255, 0, 10)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.palette[0], row.at0);
    EXPECT_EQ(row.palette[127], row.at127);
    EXPECT_EQ(row.palette[128], row.at128);
    EXPECT_EQ(row.palette[255], row.at255);
  }
  // The ember ramp's middle parts, and its green and blue wrapping at 96.
  const EffectPalette ember = CImageEffect::MakeEmberPalette();
  EXPECT_EQ(ember[31], Rgb(0, 0, 0));
  EXPECT_EQ(ember[40], Rgb(16, 16, 32));
  EXPECT_EQ(ember[70], Rgb(151, 104, 98));
  EXPECT_EQ(ember[96], Rgb(255, 208, 176));
  EXPECT_EQ(ember[100], Rgb(255, 213, 185));
}

// Type 5 fades colour 1 to black and then raises colour 2 from black, in steps of 1/128 rounded
// down: entry 64 has 200 × 64 / 128 = 100, entry 127 has 200 / 128 = 1, entry 255 has 255 × 127 /
// 128 = 253. Type 6 raises colour 1 first, then jumps to full colour 2 at entry 128 and fades
// that.
TEST(ImageEffectPalette, PlasmaTypesFiveAndSixFadeThroughBlack) {
  Rand15 random(1);
  CImageEffect fade;
  // The frame is as small as is handy, since only the palette is looked at.
  Configure(fade, 2, 2, 5);
  fade.m_color1 = MakeRgb(200, 100, 50);
  fade.m_color2 = MakeRgb(10, 20, 255);
  fade.Init(CImageEffect::kPlasma, random);
  EXPECT_EQ(fade.Palette()[0], Rgb(200, 100, 50));
  EXPECT_EQ(fade.Palette()[64], Rgb(100, 50, 25));
  EXPECT_EQ(fade.Palette()[127], Rgb(1, 0, 0));
  EXPECT_EQ(fade.Palette()[128], Rgb(0, 0, 0));
  EXPECT_EQ(fade.Palette()[255], Rgb(9, 19, 253));

  CImageEffect rise;
  Configure(rise, 2, 2, 6);
  rise.m_color1 = MakeRgb(200, 100, 50);
  rise.m_color2 = MakeRgb(10, 20, 255);
  rise.Init(CImageEffect::kPlasma, random);
  EXPECT_EQ(rise.Palette()[0], Rgb(0, 0, 0));
  EXPECT_EQ(rise.Palette()[127], Rgb(198, 99, 49));
  EXPECT_EQ(rise.Palette()[128], Rgb(10, 20, 255));
  EXPECT_EQ(rise.Palette()[255], Rgb(0, 0, 1));
}

// The hue is a fraction of a full turn, so a third is green and two thirds blue. Lightness 0 is
// black and 1 is white whatever the hue.
TEST(ImageEffectHelpers, HslCornersAndJitterLimits) {
  EXPECT_EQ(CImageEffect::HslToRgb(0.0, 1.0, 0.5), MakeRgb(255, 0, 0));
  EXPECT_EQ(CImageEffect::HslToRgb(1.0 / 3.0, 1.0, 0.5), MakeRgb(0, 255, 0));
  EXPECT_EQ(CImageEffect::HslToRgb(2.0 / 3.0, 1.0, 0.5), MakeRgb(0, 0, 255));
  EXPECT_EQ(CImageEffect::HslToRgb(0.5, 1.0, 0.0), 0u);
  EXPECT_EQ(CImageEffect::HslToRgb(0.5, 0.0, 1.0), MakeRgb(255, 255, 255));

  Rand15 random(7);
  // Runs in step with the first generator, so the test also fixes that Jitter draws one number in
  // each call, even for a range of 0; otherwise the two would drift apart.
  Rand15 same(7);
  for (int i = 0; i < 200; ++i) {
    // With 600 the offset runs from -300 to 300, enough to pass both 0 and 255 and test the
    // limits; every ninth call uses 0, which must give the value back unchanged.
    const int r = i % 9 == 0 ? 0 : 600;
    const int v = (i * 37) % 256;
    const int got = CImageEffect::Jitter(v, r, random);
    const int want = v + static_cast<int>(same.Next() * (1.0 / 32767.0) * r) - r / 2;
    EXPECT_EQ(got, want < 0 ? 0 : want > 255 ? 255 : want);
  }
}

// The width of 500 is cut to the 40-pixel rectangle, while the height of 20 is below 30 and stays.
TEST(ImageEffectSettings, TakenFromTheObject) {
  CPageObject o;
  o.m_kind = ObjectKind::EFFECT;
  o.Param(EffectFields::kEffectType) = 2;
  o.Param(EffectFields::kEffectVariant) = 3;
  o.Param(EffectFields::kEffectWidth) = 500;  // beyond the rectangle
  o.Param(EffectFields::kEffectHeight) = 20;   // within it: stretched when drawn
  o.Color(EffectFields::kFirstColor) = 0x010203;
  o.Color(EffectFields::kSecondColor) = 0x040506;
  // The nine parameters are packed three to a field, lowest byte first: this colour holds p1 to p3
  // as 11, 12 and 13.
  o.Color(EffectFields::kThirdColor) = MakeRgb(11, 12, 13);
  // Holds p4 to p6 as 0x0E, 0x0F and 0x10, that is 14 to 16. The top byte, 0x7F, must not turn up
  // in any parameter.
  o.m_hoverMode = static_cast<HoverTargetMode>(0x7F100F0E);
  // Holds p7 to p9 as 0x11, 0x12 and 0x13, that is 17 to 19. The enum serves here as plain storage
  // for the bytes.
  o.m_clickMode = static_cast<ClickTargetMode>(0x00131211);
  o.Picture(EffectFields::kSourcePicture).Assign(std::vector<uint8_t>(6 * 4 * 3, 9), 6, 4);
  const auto effect = CImageEffect::FromObject(o, 40, 30);
  EXPECT_EQ(effect->m_width, 40);
  EXPECT_EQ(effect->m_height, 20);
  EXPECT_EQ(effect->m_type, 3);
  EXPECT_EQ(effect->m_color1, 0x010203u);
  EXPECT_EQ(effect->m_color2, 0x040506u);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(effect->P(n), 10 + n) << n;
  ASSERT_TRUE(effect->HasSource());
  EXPECT_EQ(effect->Source().width, 6);
  EXPECT_EQ(effect->Source().height, 4);
}

// Warp and bump write one pixel for each source pixel, so the configured 9 by 8 is ignored;
// rotozoom samples the source into a frame of the configured size.
TEST(ImageEffectSizes, PictureKindsTakeTheSourceSize) {
  const std::vector<uint8_t> rgb = PositionPicture(5, 3);
  const struct {
    int kind;
    int w, h;
  } rows[] = {{CImageEffect::kWarp, 5, 3}, {CImageEffect::kBump, 5, 3}, {CImageEffect::kRotozoom, 9, 8}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    Rand15 random(3);
    CImageEffect e;
    Configure(e, 9, 8, 0);
    e.SetSourceImage(rgb.data(), 5, 3);
    e.Init(row.kind, random);
    ASSERT_TRUE(e.IsPrepared());
    EXPECT_EQ(e.Frame().width, row.w);
    EXPECT_EQ(e.Frame().height, row.h);
  }
}

// Zero, negative and oversized sides must leave the effect unprepared, and stepping or drawing it
// must then do nothing.
TEST(ImageEffectSizes, SizesAndSourcesThatMakeNoFrame) {
  const std::vector<uint8_t> rgb = PositionPicture(4, 4);
  for (int kind = -1; kind <= 7; ++kind) {
    for (const auto& [w, h] : {std::pair{0, 4}, {4, -5}, {70000, 4}, {4, 70000}, {-5, -5}}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << w << " x " << h);
      // Relief takes two ways by type: 0 draws on a target and 3 makes a frame of its own. Both
      // have to refuse the size.
      for (int type : {0, 3}) {
        Rand15 random(5);
        CImageEffect e;
        Configure(e, w, h, type, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        // A good source is set, so a refusal can only come from the size or the kind.
        e.SetSourceImage(rgb.data(), 4, 4);
        e.Init(kind, random);
        // Warp and bump take the source's size, which is fine here.
        const bool sourceSized = kind == CImageEffect::kWarp || kind == CImageEffect::kBump;
        EXPECT_EQ(e.IsPrepared(), sourceSized);
        // Steps are run on unprepared effects on purpose: they must neither fail nor make a frame.
        for (int i = 0; i < 3; ++i) e.Step(random);
        if (!sourceSized) {
          EXPECT_TRUE(e.Frame().IsEmpty());
        }
        EffectFrame target;
        ASSERT_TRUE(target.Create(8, 8));
        e.DrawRelief(target);
        // The target starts out all zero and has to stay so, for warp and bump as well, which are
        // prepared but are not relief.
        EXPECT_EQ(target.pixels, std::vector<uint32_t>(64, 0));
      }
    }
  }
  // Picture kinds without a source, or with a source of no size, and kinds outside 0..6.
  for (int kind : {3, 4, 5, 6, 7, 100, -1}) {
    SCOPED_TRACE(kind);
    Rand15 random(5);
    CImageEffect none;
    Configure(none, 8, 8, 3);
    none.Init(kind, random);
    EXPECT_FALSE(none.IsPrepared());
    CImageEffect empty;
    Configure(empty, 8, 8, 3);
    // A width of 0 is refused when the source is set, so Init sees the same state as with no
    // source at all.
    empty.SetSourceImage(rgb.data(), 0, 4);
    EXPECT_FALSE(empty.HasSource());
    empty.Init(kind, random);
    empty.Step(random);
    EXPECT_FALSE(empty.IsPrepared());
    EXPECT_TRUE(empty.Frame().IsEmpty());
  }
  // Init again frees the last kind's frame.
  Rand15 random(5);
  CImageEffect again;
  Configure(again, 8, 8, 0);
  again.Init(CImageEffect::kPlasma, random);
  EXPECT_FALSE(again.Frame().IsEmpty());
  // Rotozoom has no source here and cannot prepare; the frame must then be empty and not still
  // show the plasma.
  again.Init(CImageEffect::kRotozoom, random);
  EXPECT_TRUE(again.Frame().IsEmpty());
}

TEST(ImageEffectPlasma, PixelsFollowThePhases) {
  Rand15 random(11);
  CImageEffect e;
  Configure(e, 7, 5, 4, {1, 2, 3, 4, 5, 6, 7, 8});
  e.m_color1 = MakeRgb(0, 0, 0);
  e.m_color2 = MakeRgb(255, 255, 255);
  e.Init(CImageEffect::kPlasma, random);
  // Read before Step, which draws with the current phases and moves them afterwards; the start
  // values come from the generator.
  const auto [a, b, c, d] = e.Phases();
  e.Step(random);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 7; ++j) {
      // Four waves of 1 to 127 add up to at most 508, so half of that stays within 254. The
      // palette runs from black to white, so entry k is the grey k and the level can be read
      // straight off the pixel. p5 and p6 scale the rows, p7 and p8 the columns.
      const int level =
          (CosineByte(b - 8 * j) + CosineByte(a + 7 * j) + CosineByte(d + 6 * i) + CosineByte(c + 5 * i)) / 2;
      EXPECT_EQ(e.Frame().Row(i)[j], Rgb(level, level, level)) << i << "," << j;
    }
  const auto after = e.Phases();
  // p1 to p4 do not go to the phases in order: a moves by p3, b by p4, c by p2 and d by p1.
  EXPECT_EQ(after[0], (a + 3) & 255);
  EXPECT_EQ(after[1], (b + 4) & 255);
  EXPECT_EQ(after[2], (c + 2) & 255);
  EXPECT_EQ(after[3], (d + 1) & 255);
}

TEST(ImageEffectNoise, ChannelsComeFromTheThreeLayers) {
  Rand15 random(2);
  CImageEffect e;
  Configure(e, 6, 4, 0, {255, 3, 5, 9});
  e.Init(CImageEffect::kNoise, random);
  ASSERT_TRUE(e.IsPrepared());
  // A layer is a 256 by 256 square stored by rows, and both indexes wrap. An offset of 256
  // therefore reads the same cell as 0.
  const auto layer = [&](int n, int row, int column) {
    return static_cast<int>(e.NoiseLayer(n)[static_cast<size_t>(((row & 255) << 8) | (column & 255))]);
  };
  // Blue stays in place while red shifts by b along the columns and green by b along the rows and
  // by a along the columns.
  e.Step(random);
  // a = 255, b = 1 for the first frame.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_EQ(e.Frame().Row(i)[j], Rgb(layer(3, i, j + 1), layer(2, i + 1, j + 255), layer(1, i, j)));
  // b grows by p1 = 255: 256 is kept, the next step wraps to 255; a by p2 = 3 wraps to 2.
  EXPECT_EQ(e.Phases()[1], 256);
  EXPECT_EQ(e.Phases()[0], 2);
  e.Step(random);
  // 256 + 255 = 511 is past 256, so 256 is taken off.
  EXPECT_EQ(e.Phases()[1], 255);
  // The layers differ: each has its own spread and draws.
  EXPECT_NE(e.NoiseLayer(1), e.NoiseLayer(2));
  // With no spread the midpoints take the mean of zeroed corners.
  std::vector<uint8_t> flat(65536, 0);
  // Both spread arguments are 0, so no random part is added and a zeroed layer must come out
  // unchanged.
  CImageEffect::GenerateNoise(flat.data(), 0, 0, random);
  EXPECT_EQ(flat, std::vector<uint8_t>(65536, 0));
}

TEST(ImageEffectFire, LowestRowShowsTheLastBufferRowAndCoolingSparesLowCells) {
  Rand15 random(9);
  const int w = 12, h = 5;
  CImageEffect e;
  Configure(e, w, h, 0, {6, 3});
  e.Init(CImageEffect::kFire, random);
  ASSERT_TRUE(e.IsPrepared());
  // Configure set just p1 and p2; this 2 is the cooling that the means below are reduced by.
  EXPECT_EQ(e.P(3), 2);
  const EffectPalette& palette = e.Palette();
  bool sawLowCell = false;
  for (int frame = 0; frame < 40; ++frame) {
    // A copy, because the step turns the buffers round and writes over old levels; the new ones
    // are checked against these.
    const std::vector<uint8_t> before = e.FireLevels(0);
    e.Step(random);
    const std::vector<uint8_t>& now = e.FireLevels(0);
    auto at = [w](const std::vector<uint8_t>& v, int row, int x) {
      return int{v[static_cast<size_t>(row * w + x)]};
    };
    // Rows whose inputs lie below the fuel rows just written.
    for (int row = 0; row <= h + 1; ++row)
      for (int x = 1; x < w - 1; ++x) {
        const int mean = (at(before, row, x) + at(before, row + 1, x - 1) + at(before, row + 1, x + 1) +
                          at(before, row + 2, x - 1) + at(before, row + 2, x + 1)) /
                         5;
        if (mean == 1 || mean == 2) sawLowCell = true;
        // A mean of 1 or 2 is kept as it is and not cooled, while 3 drops to 1. Flames so leave a
        // faint rest behind instead of dying out at once.
        EXPECT_EQ(at(now, row, x), mean > 2 ? mean - 2 : mean);
      }
    // Screen row y from the top is frame buffer row h - 1 - y.
    for (int x = 0; x < w; ++x) {
      // The outer columns are shown as level 0 whatever the buffer holds there.
      const int lowest = x == 0 || x == w - 1 ? 0 : at(now, h - 1, x);
      EXPECT_EQ(e.Frame().Row(0)[x], palette[static_cast<size_t>(lowest)]);
      const int top = x == 0 || x == w - 1 ? 0 : at(now, 0, x);
      EXPECT_EQ(e.Frame().Row(h - 1)[x], palette[static_cast<size_t>(top)]);
    }
  }
  // Guards the check above: without a mean of 1 or 2 in these 40 frames the uncooled case would
  // pass untested.
  EXPECT_TRUE(sawLowCell);
}

// The upper fuel row, h + 4, burns cell by cell with a chance set by p1, while the lowest, h + 5,
// is full after each step. p1 = 16 lights every cell.
TEST(ImageEffectFire, FuelRowsBurnByTheirChance) {
  const int w = 64, h = 3;
  auto burning = [&](int p1, int frames) {
    Rand15 random(4);
    CImageEffect e;
    Configure(e, w, h, 2, {p1, 16});
    e.Init(CImageEffect::kFire, random);
    int hot = 0, all = 0;
    for (int f = 0; f < frames; ++f) {
      e.Step(random);
      // The other buffer holds the fuel this step burnt.
      const std::vector<uint8_t>& fuel = e.FireLevels(1);
      for (int x = 0; x < w; ++x) {
        hot += fuel[static_cast<size_t>((h + 4) * w + x)] == 255;
        EXPECT_EQ(fuel[static_cast<size_t>((h + 5) * w + x)], 255);
        ++all;
      }
    }
    return static_cast<double>(hot) / all;
  };
  EXPECT_EQ(burning(16, 20), 1.0);
  // 300 frames of 64 cells make 19200 draws, for which the rate strays by less than 0.002 as a
  // rule, so the limits of 5 and 7.5 per cent leave ample room.
  const double rare = burning(0, 300);
  EXPECT_GT(rare, 0.05);
  EXPECT_LT(rare, 0.075);
}

// The configured 100 by 100 is ignored in favour of the source's 9 by 6. The points are the four
// corners and two inside.
TEST(ImageEffectWarp, PixelsComeFromTheFormulaPosition) {
  const int w = 9, h = 6;
  const std::vector<uint8_t> rgb = PositionPicture(w, h);
  Rand15 random(21);
  CImageEffect e;
  Configure(e, 100, 100, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  e.SetSourceImage(rgb.data(), w, h);
  e.Init(CImageEffect::kWarp, random);
  const auto [a, b, c, d] = e.Phases();
  e.Step(random);
  for (const auto& [y, x] : {std::pair{0, 0}, {0, 8}, {3, 4}, {5, 0}, {5, 8}, {2, 7}}) {
    // Clearing the lowest bit stands for halving the sum and doubling it again, which loses an odd
    // 1: 127 becomes 126.
    const int s = (CosineByte(d + 6 * y) + CosineByte(c + 5 * y)) & ~1;
    // v lies between 387 and 65277, so its high and low bytes are both in 0 to 255. Scaled by h /
    // 256 and w / 256 they give a row and a column that cannot leave the picture, and no wrapping
    // is needed.
    const int v =
        (s + 2 * CosineByte(x)) * 128 + CosineByte(b - 8 * x) + CosineByte(a + 7 * x) + CosineByte(y) - 128;
    EXPECT_EQ(e.Frame().Row(y)[x], SourcePixel((v / 256) * h / 256, (v % 256) * w / 256, h)) << y << "," << x;
  }
}

// The sizes cover a source of one pixel, sources smaller and larger than the frame, and odd sides,
// where w / 2 rounds down.
TEST(ImageEffectRotozoom, EveryPixelFromTheFormulaPosition) {
  for (const auto& [sw, sh, w, h] :
       {std::array{7, 5, 11, 9}, {1, 1, 3, 2}, {13, 3, 10, 17}, {200, 150, 31, 7}}) {
    SCOPED_TRACE(testing::Message() << sw << "x" << sh << " into " << w << "x" << h);
    const std::vector<uint8_t> rgb = PositionPicture(sw, sh);
    Rand15 random(1);
    CImageEffect e;
    Configure(e, w, h, 0);
    e.SetSourceImage(rgb.data(), sw, sh);
    e.Init(CImageEffect::kRotozoom, random);
    // One step for each of the 256 angles, starting at 0, so the loop value is the phase the frame
    // was drawn with.
    for (int a = 0; a < 256; a += 1) {
      e.Step(random);
      const int s = SinWave(a), c = CosWave(a);
      const int z = CosWave(s) + c, t = SinWave(s);
      const int ee = 2 * c - 256, f = 2 * s - 256;
      int wrong = 0;
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
          // Division and remainder both cut towards zero, so a position left of or below the
          // source comes out negative and needs one more width added: with sw = 7, -3 % 7 is -3
          // and becomes column 4. The order of the divisions is part of the result.
          int u = (((j - w / 2) * z - (i - h / 2) * t) / sw + ee) % sw;
          int v = (((i - h / 2) * z + (j - w / 2) * t) / sh + f) % sh;
          if (u < 0) u += sw;
          if (v < 0) v += sh;
          wrong += e.Frame().Row(i)[j] != SourcePixel(v, u, sh);
        }
      // Wrong pixels are counted and reported once per angle, and the first bad angle ends the
      // test.
      ASSERT_EQ(wrong, 0) << "a = " << a;
    }
    EXPECT_EQ(e.Phases()[0], 0);  // back to 0 after 255
  }
}

TEST(ImageEffectBump, FlatPictureLitFromTheMovingLight) {
  const int w = 6, h = 4;
  // All pixels are alike, so there is no slope to bend the light and nx and ny depend on the
  // light's place alone.
  const std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3), 200);
  Rand15 random(1);
  CImageEffect e;
  Configure(e, 50, 50, 0, {10, 250});
  e.SetSourceImage(rgb.data(), w, h);
  e.Init(CImageEffect::kBump, random);
  for (int frame = 0; frame < 3; ++frame) {
    const auto [a, b, c, d] = e.Phases();
    e.Step(random);
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) {
        int nx = CosWave(a) + w / 2 - j - 1, ny = CosWave(b) + h / 2 - i - 1;
        // A point out of the light's 256 by 256 square gets index 0, which is a full radius from
        // the centre, so it comes out black.
        if (nx < 0 || nx > 255) nx = 0;
        if (ny < 0 || ny > 255) ny = 0;
        const double dx = (nx - 128) / 128.0, dy = (ny - 128) / 128.0;
        // The light falls off evenly from the centre: at nx = ny = 128 it is 255, and 200 × 255 /
        // 256 gives a pixel of 199.
        const int l = static_cast<int>(255.0 * std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy)));
        const int v = 200 * l / 256;
        EXPECT_EQ(e.Frame().Row(i)[j], Rgb(v, v, v)) << frame << ": " << i << "," << j;
      }
  }
  // a steps by 10; b by 250 reaches 256 on the second step and starts again at 0.
  EXPECT_EQ(e.Phases()[0], 30);
  EXPECT_EQ(e.Phases()[1], 250);
}

// The glow step by the rules as written, one cell after another: the points projected
// with the three turns, then the in-place smoothing, then the borders.
struct GlowModel {
  // p1 to p3 are the steps of the three turns, p4 scales the depth and p5 is what each smoothing
  // takes off.
  int w, h, p1, p2, p3, p4, p5;
  std::vector<uint8_t> level;  // the relief map's levels, buffer rows
  // Kept from step to step, so older points go on spreading and fading under the new ones.
  std::vector<uint8_t> glow;
  // Angles in 1024ths of a full turn.
  int a = 0, b = 0, c = 0;

  std::vector<uint8_t> Step() {
    auto angle = [](int i, bool sine) {
      return sine ? std::sin(i * kTwoPi / 1024.0) : std::cos(i * kTwoPi / 1024.0);
    };
    const double sa = angle(a, true), ca = angle(a, false), sb = angle(b, true), cb = angle(b, false);
    const double sc = angle(c, true), cc = angle(c, false);
    // Whole-number division, so small frames can come out flat: p4 = 40 gives 40 × 24 / 2 / 255 =
    // 1 for a width of 24, but 0 for a width of 2.
    const long long depth = (static_cast<long long>(p4) * w / 2) / 255;
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) {
        const int l = level[static_cast<size_t>(i * w + j)];
        // Levels up to 3 count as background and leave no point.
        if (l <= 3) continue;
        const double x = 6.0 * j - 6.0 * (w / 2), y = 6.0 * i - 6.0 * (h / 2);
        // Level 128 lies in the picture's plane; brighter points rise from it and darker ones
        // sink.
        const double z = static_cast<double>((l - 128) * depth);
        const double pa = x * sc + y * cc, pb = x * cc - y * sc;
        const double pc = pb * cb - z * sb, pd = z * cb + pb * sb;
        const double e = pa * sa + pd * ca - 1024.0;
        // Only points in front of the viewer have a negative value here. Leaving out 0 as well
        // keeps the next line from dividing by zero.
        if (!(e < 0)) continue;
        const double k = 128.0 / e;
        const double col = std::trunc(k * pc + w / 2), row = std::trunc(k * (pa * ca - pd * sa) + h / 2);
        // Tested while still floating point, so a far-off position is never converted to an index.
        // Since trunc cuts towards zero, a value between -1 and 0 still lands in column or row 0.
        if (col < 0 || col >= w || row < 0 || row >= h) continue;
        // There is no depth test: where two points meet, the one scanned later wins, so the loops
        // must keep their order.
        glow[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)] =
            static_cast<uint8_t>(l);
      }
    std::vector<uint8_t> shown(static_cast<size_t>(w * h), 0);
    for (int i = 1; i < h - 1; ++i)
      for (int j = 1; j < w; ++j) {
        // Smoothing in place makes the scan order count: the upper and left neighbours are already
        // new, the lower and right ones still old. In the last column the right neighbour is the
        // first cell of the next row; that result is cleared with the borders below.
        const size_t at = static_cast<size_t>(i * w + j), sw = static_cast<size_t>(w);
        int v = (glow[at - sw] + glow[at + sw] + glow[at - 1] + glow[at + 1] + glow[at]) / 5 - p5;
        if (v < 0) v = 0;
        glow[at] = static_cast<uint8_t>(v);
        shown[at] = static_cast<uint8_t>(v);
      }
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j)
        if (i == 0 || i == h - 1 || j == 0 || j == w - 1) {
          // The glow is cleared along with the shown frame, so nothing left on the border spreads
          // inwards in the next step.
          glow[static_cast<size_t>(i * w + j)] = 0;
          shown[static_cast<size_t>(i * w + j)] = 0;
        }
    // Moved on after drawing, so the first frame shows the relief unturned.
    a = (a + p1) & 1023, b = (b + p2) & 1023, c = (c + p3) & 1023;
    return shown;
  }
};

TEST(ImageEffectRelief, GlowFramesFollowTheRulesCellByCell) {
  // The sizes include frames with no inner cell, such as 2 by 5, 1 by 4 and 9 by 2, which must
  // stay at level 0 throughout, and 40 by 3 with a single inner row.
  for (const auto& [w, h] : {std::pair{24, 17}, {23, 16}, {2, 5}, {1, 4}, {40, 3}, {9, 2}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    // Levels from the source: a grey pattern, so the map's level is the grey.
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int ch = 0; ch < 3; ++ch)
          rgb[static_cast<size_t>((y * w + x) * 3 + ch)] = static_cast<uint8_t>((x * 37 + y * 91) % 256);
    Rand15 random(1);
    CImageEffect e;
    // These five numbers have to match the ones given to the model below.
    Configure(e, w, h, 5, {7, 13, 29, 40, 6});
    e.SetSourceImage(rgb.data(), w, h);
    e.Init(CImageEffect::kRelief, random);
    ASSERT_TRUE(e.IsPrepared());
    // The map reads the picture turned half round: row i from source row h - 1 - i, seen
    // from the bottom, which is picture row i again; column j from source column w - 1 - j.
    GlowModel model{w,
                    h,
                    7,
                    13,
                    29,
                    40,
                    6,
                    std::vector<uint8_t>(static_cast<size_t>(w * h)),
                    std::vector<uint8_t>(static_cast<size_t>(w * h), 0)};
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j)
        model.level[static_cast<size_t>(i * w + j)] = rgb[static_cast<size_t>((i * w + (w - 1 - j)) * 3)];
    // Each frame builds on the glow of the one before, so an error would carry on; the test stops
    // at the first wrong frame.
    for (int frame = 0; frame < 12; ++frame) {
      SCOPED_TRACE(frame);
      e.Step(random);
      const std::vector<uint8_t> want = model.Step();
      int wrong = 0;
      for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
          wrong += e.Frame().Row(i)[j] != e.Palette()[want[static_cast<size_t>(i * w + j)]];
      ASSERT_EQ(wrong, 0);
    }
  }
}

// A picture of one grey level for the relief.
std::vector<uint8_t> Grey(int w, int h, uint8_t level) {
  return std::vector<uint8_t>(static_cast<size_t>(w * h * 3), level);
}

// In the first frame of the glow type the turns are 0, so the depth alone decides. p4 = 255 with w
// = 20 gives 255 × 20 / 2 / 255 = 10, which lifts white by 127 × 10 = 1270, past the viewer at
// 1024. p4 = 1 rounds to a depth of 0 and the points stay in view.
TEST(ImageEffectRelief, PointsBehindTheViewerAreNotDrawn) {
  const int w = 20, h = 10;
  // White lifts every point by 127 × depth: with p4 = 255 that passes the viewer (E >= 0).
  for (const auto& [p4, drawn] : {std::pair{255, false}, {1, true}}) {
    SCOPED_TRACE(p4);
    const std::vector<uint8_t> white = Grey(w, h, 255);
    Rand15 random(1);
    CImageEffect glow;
    Configure(glow, w, h, 3, {0, 0, 0, p4, 0});
    glow.SetSourceImage(white.data(), w, h);
    glow.Init(CImageEffect::kRelief, random);
    ASSERT_TRUE(glow.IsPrepared());
    glow.Step(random);
    bool lit = false;
    // Anything but palette entry 0 counts as lit. p5 is 0, so the smoothing thins the points out
    // without taking more off.
    for (uint32_t px : glow.Frame().pixels) lit |= px != glow.Palette()[0];
    EXPECT_EQ(lit, drawn);

    // The drawing type: the same depth rule, on the copy of the target.
    const std::vector<uint8_t> grey = Grey(w, h, 250);
    CImageEffect draw;
    Configure(draw, w, h, 1, {0, 0, 0, p4});
    draw.SetSourceImage(grey.data(), w, h);
    draw.Init(CImageEffect::kRelief, random);
    // The drawing types paint on the frame handed to DrawRelief and so keep none of their own, yet
    // they count as ready.
    ASSERT_TRUE(draw.DrawsOnTarget());
    EXPECT_TRUE(draw.Frame().IsEmpty());
    EffectFrame target;
    ASSERT_TRUE(target.Create(40, 30));
    draw.DrawRelief(target);
    bool changed = false;
    for (uint32_t px : target.pixels) changed |= px != 0;
    // 250 × 75 / 255 lifts the points by 122 × 73 > 1024 only for p4 = 255.
    EXPECT_EQ(changed, drawn);
  }
}

// Type 0 leaves out level 3 and draws 4. Type 2 leaves out the bright end instead: 254 is skipped,
// while 253 and even 2 are drawn.
TEST(ImageEffectRelief, DrawingTypesAndLevelLimits) {
  const int w = 8, h = 8;
  const struct {
    int type;
    uint8_t level;
    bool drawn;
  } rows[] = {{0, 3, false}, {0, 4, true}, {1, 200, true}, {2, 254, false}, {2, 253, true}, {2, 2, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.type << " level " << int{row.level});
    const std::vector<uint8_t> grey = Grey(w, h, row.level);
    Rand15 random(1);
    CImageEffect e;
    Configure(e, w, h, row.type, {0, 0, 0, 1});
    // From black to white, gradient entry k is the grey k. The gradient and the picture's own
    // colour then give the same pixel, and one check serves all types.
    e.m_color1 = MakeRgb(0, 0, 0);
    e.m_color2 = MakeRgb(255, 255, 255);
    e.SetSourceImage(grey.data(), w, h);
    e.Init(CImageEffect::kRelief, random);
    EffectFrame target;
    ASSERT_TRUE(target.Create(16, 16));
    e.DrawRelief(target);
    int drawn = 0;
    for (uint32_t px : target.pixels) {
      // Zero is what an untouched pixel of the new target holds, so the rest are the points drawn.
      if (px == 0) continue;
      ++drawn;
      // Type 0 takes the gradient at the level, the others the picture's own colour.
      EXPECT_EQ(px, Rgb(row.level, row.level, row.level));
    }
    // Just whether something was drawn is compared, since several points may fall on one pixel.
    EXPECT_EQ(drawn > 0, row.drawn);
  }
}

}  // namespace
}  // namespace kov
