// The transition frame engine: timing for every duration band and the durations that
// need mending, the stepped effects on hand-made pictures, the progress effects and their
// tables, the plug-in effect through a fake loader, and every effect's frames against a
// plain per-pixel reference.
#include "player/pages/transition_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/player/pages/transition_reference.h"

namespace kov {
namespace {

// As a new-page pixel this would be column 48 of row 4128, far above the 400 rows of the tallest
// picture here, so an old pixel can't pass for a new one.
constexpr uint32_t kOldColour = 0xFF102030;

// A pixel of the new page that names where it came from.
uint32_t NewColour(int32_t x, int32_t y) {
  // The column takes the low byte and the row all bits from 8 up, so a pixel names its place only
  // in pictures up to 256 wide. Pixel (3, 2) is 0xFF000203.
  return 0xFF000000u | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x);
}

// A generator, an engine and two recognisable pages for one test. The generator is declared before
// the engine because members are built in that order and the engine is handed it. The fixed seed
// makes two instances of the same size produce the same random tables.
struct Pages {
  Rand15 random{7};
  CTransitionEngine engine{random};

  // Old all one colour, new naming each pixel, the output showing the old page.
  Pages(int32_t w, int32_t h) {
    EXPECT_TRUE(engine.SetPictureSize(w, h));
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        engine.OldPicture().Row(y)[x] = kOldColour;
        engine.NewPicture().Row(y)[x] = NewColour(x, y);
      }
    }
    // Has to follow the loops: from this call on the tests count on the output equalling the old
    // page. A test that rewrites the old picture calls it again.
    engine.OldPageCaptured();
  }
  uint32_t Out(int32_t x, int32_t y) { return engine.OutputPicture().Row(y)[x]; }
  bool AllOld() {
    const TransitionFrame& out = engine.OutputPicture();
    for (size_t i = 0; i < out.PixelCount(); ++i)
      if (out.Pixels()[i] != kOldColour) return false;
    return true;
  }
  // Compares each pixel with the colour for its own place, so a new page that arrived shifted by a
  // row or column fails too.
  bool AllNew() {
    for (int32_t y = 0; y < engine.Height(); ++y)
      for (int32_t x = 0; x < engine.Width(); ++x)
        if (Out(x, y) != NewColour(x, y)) return false;
    return true;
  }
  // Ticks until the effect ends; the number of ticks.
  int RunToEnd(int limit = 100000) {
    // Counts the tick that ends the effect as well. The limit stops a test from hanging on an
    // effect that doesn't end; it must stay above 60001, the ticks of a stepped effect started
    // with INT_MIN.
    int ticks = 0;
    while (engine.IsRunning() && ticks < limit) {
      engine.OnTimer(CTransitionEngine::kTimerId);
      ++ticks;
    }
    return ticks;
  }
};

// --- Timing. ---

struct TimingCase {
  // In milliseconds when positive. A negative value asks a stepped effect for that many frames,
  // one millisecond apart.
  int32_t duration;
  int32_t type;
  int32_t frames;
  int32_t interval;
};

TEST(TransitionTiming, FrameCountAndIntervalForEachDurationBand) {
  // The interval is the duration divided by the frames, truncated, and at least 1: 199 / 4 gives
  // 49, and 1 / 4 gives 0, raised to 1. Long durations count as 60000, so 60000 / 30 = 2000 holds
  // for INT_MAX too. A negative count stops at 60000 frames. Pairs such as 199 and 200, or 1399
  // and 1400, pin both sides of a band's edge.
  const TimingCase cases[] = {
      {0, 2, 4, 1},
      {-40, 2, 40, 1},
      {1, 2, 4, 1},
      {199, 2, 4, 49},
      {200, 2, 8, 25},
      {299, 2, 8, 37},
      {300, 2, 12, 25},
      {499, 2, 12, 41},
      {500, 2, 16, 31},
      {600, 2, 18, 33},
      {999, 2, 18, 55},
      {1000, 2, 20, 50},
      {1200, 2, 26, 46},
      {1399, 2, 26, 53},
      {1400, 2, 30, 46},
      {60000, 2, 30, 2000},
      {INT_MAX, 2, 30, 2000},
      {INT_MIN, 2, 60000, 1},
      {-1, 12, 1, 1},
      // Progress effects run at least 100 ms.
      {50, 13, 4, 25},
      {-40, 19, 4, 25},
      {INT_MIN, 19, 4, 25},
      {1000, 16, 20, 50},
  };
  for (const TimingCase& c : cases) {
    Pages pages(4, 4);
    ASSERT_TRUE(pages.engine.Start(c.duration, c.type));
    EXPECT_EQ(pages.engine.FrameCount(), c.frames) << c.duration << " type " << c.type;
    // Starting draws no frame: the whole count is still left.
    EXPECT_EQ(pages.engine.FramesLeft(), c.frames) << c.duration;
    EXPECT_EQ(pages.engine.Interval(), c.interval) << c.duration << " type " << c.type;
  }
}

TEST(TransitionTiming, TypesBelowOneNeverStart) {
  for (int32_t type : {0, -1, INT_MIN}) {
    Pages pages(4, 4);
    EXPECT_FALSE(pages.engine.Start(500, type));
    EXPECT_FALSE(pages.engine.IsRunning());
  }
}

TEST(TransitionTiming, SteppedEffectsComputeFramesDownToZeroThenEnd) {
  Pages pages(8, 8);
  pages.engine.Start(0, 3);
  EXPECT_EQ(pages.RunToEnd(), 5);  // frames left 4, 3, 2, 1, 0
  EXPECT_FALSE(pages.engine.IsRunning());
  Pages many(8, 8);
  many.engine.Start(-40, 3);
  // Forty frames and one more tick, because the frame with 0 left is drawn too, and that tick ends
  // the effect.
  EXPECT_EQ(many.RunToEnd(), 41);
}

TEST(TransitionTiming, ProgressEffectOfFiftyMsDrawsTenFramesAndEndsOnTheEleventhTick) {
  Pages pages(8, 8);
  pages.engine.Start(50, 19);
  // The 50 ms are first raised to 100. Progress then grows by 0.1 a tick, so the number of frames
  // drawn comes from this step and not from FrameCount, which is 4 for such a duration.
  EXPECT_DOUBLE_EQ(pages.engine.ProgressStep(), 0.1);
  int drawn = 0;
  while (true) {
    pages.engine.OnTimer(CTransitionEngine::kTimerId);
    // The eleventh tick ends the effect without being a drawn frame, so the loop leaves before
    // counting it or looking at the output.
    if (!pages.engine.IsRunning()) break;
    ++drawn;
    // Type 19 holds the old page for the duration.
    EXPECT_TRUE(pages.AllOld());
  }
  EXPECT_EQ(drawn, 10);
}

TEST(TransitionTiming, ExtremeDurationsRunToTheirEnd) {
  for (int32_t type : {1, 2, 10, 11, 12, 13, 14, 16, 19}) {
    // INT_MIN has no positive counterpart in 32 bits, so plainly negating it to get a frame count
    // would overflow. The 3 × 2 picture keeps the 60001 ticks of the stepped types cheap.
    for (int32_t duration : {INT_MIN, INT_MAX}) {
      Pages pages(3, 2);
      const std::vector<uint8_t> mask(4, 9);
      pages.engine.SetMask(mask.data(), mask.size(), 2, 2);
      pages.engine.Start(duration, type);
      pages.RunToEnd();
      EXPECT_FALSE(pages.engine.IsRunning()) << type << " " << duration;
    }
  }
}

TEST(TransitionTiming, OtherTimerIdsAndStoppedEffectsDrawNothing) {
  Pages pages(8, 8);
  pages.engine.Start(1000, 2);
  // Any id other than kTimerId must be ignored: the count stays at 20 and the output stays
  // untouched.
  pages.engine.OnTimer(2);
  EXPECT_EQ(pages.engine.FramesLeft(), 20);
  EXPECT_TRUE(pages.AllOld());
  // Stopping leaves the output as it is, and a late tick with the right id must not draw after it.
  pages.engine.Stop();
  pages.engine.OnTimer(CTransitionEngine::kTimerId);
  EXPECT_TRUE(pages.AllOld());
}

// --- Stepped effects. ---

TEST(TransitionStepped, WipeFromTheTopRevealsFortyRowsThenTwentyMorePerFrame) {
  Pages pages(4, 400);
  pages.engine.Start(1000, 2);
  ASSERT_EQ(pages.engine.FrameCount(), 20);
  for (int32_t frame = 0; frame < 3; ++frame) {
    pages.engine.OnTimer(CTransitionEngine::kTimerId);
    // A band is 400 / 20 = 20 rows and the first frame shows two of them. The frames show 40, 60
    // and 80 rows, so in the third one buffer rows 320 to 399 are new.
    const int32_t shown = 40 + 20 * frame;
    // Buffer rows count from the bottom: the top rows of the page are the last ones.
    for (int32_t y = 0; y < 400; ++y) {
      const bool isNew = y >= 400 - shown;
      ASSERT_EQ(pages.Out(0, y), isNew ? NewColour(0, y) : kOldColour) << "frame " << frame << " row " << y;
    }
  }
}

TEST(TransitionStepped, MaskWipeWithoutAMaskOrWithAZeroMaskShowsTheOldPageUntilTheEnd) {
  // Sixteen bytes fill a 4 × 4 mask exactly. The rows marked short claim 5 × 4 or 4 × 5, which
  // need 20, and must be treated like no mask.
  const std::vector<uint8_t> zeros(16, 0);
  struct MaskCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t w, h, subType;
  } cases[] = {
      {"none", {}, 0, 0, 0},
      {"all zero, tiled", zeros, 4, 4, 0},
      {"all zero, stretched", zeros, 4, 4, 1},
      {"zero width", zeros, 0, 4, 0},
      {"negative height", zeros, 4, -4, 1},
      {"short", zeros, 5, 4, 0},
      {"short, stretched", zeros, 4, 5, 1},
  };
  for (const MaskCase& c : cases) {
    Pages pages(16, 16);
    pages.engine.SetMask(c.bytes.data(), c.bytes.size(), c.w, c.h);
    pages.engine.SetSubType(c.subType);
    // Without inversion a pixel is revealed where its level is above the threshold. The threshold
    // falls to 0 in the last frame and level 0 is still not above it, so an all-zero mask reveals
    // nothing. Inverted, level 0 would be revealed.
    pages.engine.SetInvert(0);
    pages.engine.Start(500, 1);
    while (pages.engine.IsRunning()) {
      pages.engine.OnTimer(CTransitionEngine::kTimerId);
      // Checked after the tick, so the tick that ends the effect is covered too.
      ASSERT_TRUE(pages.AllOld()) << c.name;
    }
  }
}

// Where an output pixel comes from: the old page, or the new page at (x, y).
struct Source {
  // When false, x and y mean nothing and the pixel must have the old colour. When true they may
  // differ from the output position, as in the slides, which move the new page.
  bool isNew = false;
  int32_t x = 0, y = 0;
};
Source Old() {
  return {};
}
Source New(int32_t x, int32_t y) {
  return {true, x, y};
}

struct SteppedCase {
  const char* name;
  int32_t type;
  int32_t subType;
  int32_t invert;
  int32_t framesLeft;  // of 20
  // Takes an output column and buffer row, so y = 39 is the top row of the page.
  std::function<Source(int32_t x, int32_t y)> expected;
};

// A 4 × 2 mask of known levels.
const std::vector<uint8_t> kMask = {0, 100, 128, 255, 200, 127, 50, 254};

// Holds for 10 frames left only. The two tests are exact opposites, and the mask has levels 127
// and 128 to probe the edge: 128 is revealed normally, 127 when inverted.
bool Reveals(int32_t level, bool inverted) {
  // Frame 10 of 20: threshold trunc(12.75 × 10) = 127, 128 inverted.
  return inverted ? level < 128 : level > 127;
}

TEST(TransitionStepped, EachTypeShowsTheNewPageWhereItShould) {
  // 40 × 40 pixels, 20 frames: bands of 2 rows or columns, blinds of 20 rows.
  auto tiled = [](bool inverted) {
    return [inverted](int32_t x, int32_t y) {
      // The mask repeats from buffer row 0 and column 0. Pixel (5, 3) reads index 1 × 4 + 1 = 5,
      // level 127: old normally, new when inverted.
      return Reveals(kMask[(y % 2) * 4 + x % 4], inverted) ? New(x, y) : Old();
    };
  };
  // Stretched: each mask column covers 10 pixels and one more that the next overwrites;
  // buffer row 0 and rows up to 20 use mask row 0. The last span of the top row would end
  // past the buffer and is skipped, so there the span before it keeps its eleventh pixel.
  auto stretched = [](bool inverted) {
    return [inverted](int32_t x, int32_t y) {
      // Nothing is written here, so the old page stays with either inversion. The skipped span
      // would run from column 30 to 40 of row 39 and end at pixel 1601 of 1600.
      if (y == 39 && x > 30) return Old();
      const int32_t row = y <= 20 ? 0 : 1;
      // Pixel (30, 39) keeps the level of column 2, which is 50, while (30, 38) has been
      // overwritten from column 3, level 254. Hence those two neighbours differ.
      const int32_t column = y == 39 && x == 30 ? 2 : std::min(x / 10, 3);
      return Reveals(kMask[row * 4 + column], inverted) ? New(x, y) : Old();
    };
  };
  // Wipes from the top and bottom start with two bands, those from the left and right with one:
  // with 18 left the right wipe shows 3 × 2 = 6 columns, from 34 on. A blind shows 20 minus the
  // frames left, so 17 left gives 3 rows of each 20. Sub-types 1 and 7 both stretch the mask.
  const SteppedCase cases[] = {
      {"wipe from the top, first frame", 2, 0, 0, 20,
       [](int x, int y) { return y >= 36 ? New(x, y) : Old(); }},
      {"wipe from the top, sixth frame", 2, 0, 0, 15,
       [](int x, int y) { return y >= 26 ? New(x, y) : Old(); }},
      {"wipe from the top, last frame", 2, 0, 0, 0, [](int x, int y) { return New(x, y); }},
      {"wipe from the bottom", 3, 0, 0, 20, [](int x, int y) { return y < 4 ? New(x, y) : Old(); }},
      {"wipe from the left", 4, 0, 0, 20, [](int x, int y) { return x < 2 ? New(x, y) : Old(); }},
      {"wipe from the right", 5, 0, 0, 18, [](int x, int y) { return x >= 34 ? New(x, y) : Old(); }},
      {"slide from the top", 6, 0, 0, 20, [](int x, int y) { return y >= 36 ? New(x, y - 36) : Old(); }},
      {"slide from the bottom", 7, 0, 0, 20, [](int x, int y) { return y < 4 ? New(x, y + 36) : Old(); }},
      {"slide from the left", 8, 0, 0, 20, [](int x, int y) { return x < 2 ? New(x + 38, y) : Old(); }},
      {"slide from the right", 9, 0, 0, 20, [](int x, int y) { return x >= 38 ? New(x - 38, y) : Old(); }},
      {"blinds, first frame", 10, 0, 0, 20, [](int, int) { return Old(); }},
      {"blinds, fourth frame", 10, 0, 0, 17, [](int x, int y) { return y % 20 < 3 ? New(x, y) : Old(); }},
      {"blinds, last frame", 10, 0, 0, 0, [](int x, int y) { return New(x, y); }},
      {"sliding blinds, fourth frame", 11, 0, 0, 17,
       [](int x, int y) { return y % 20 < 3 ? New(x, y + 17) : Old(); }},
      {"sliding blinds, last frame", 11, 0, 0, 0, [](int x, int y) { return New(x, y); }},
      {"tiled mask", 1, 0, 0, 10, tiled(false)},
      {"tiled mask, inverted", 1, 0, 1, 10, tiled(true)},
      {"stretched mask", 1, 1, 0, 10, stretched(false)},
      {"stretched mask, inverted", 1, 7, 1, 10, stretched(true)},
  };
  for (const SteppedCase& c : cases) {
    Pages pages(40, 40);
    pages.engine.SetMask(kMask.data(), kMask.size(), 4, 2);
    pages.engine.SetSubType(c.subType);
    pages.engine.SetInvert(c.invert);
    ASSERT_TRUE(pages.engine.Start(1000, c.type));
    // Draws one frame straight onto the old page, with none of the earlier ones. A wipe with 15
    // frames left must therefore put up all 14 of its rows by itself.
    pages.engine.StepBuiltIn(c.framesLeft);
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        const Source s = c.expected(x, y);
        ASSERT_EQ(pages.Out(x, y), s.isNew ? NewColour(s.x, s.y) : kOldColour)
            << c.name << " at column " << x << ", buffer row " << y;
      }
    }
  }
}

TEST(TransitionStepped, CrossFadeWeightsGrowWithTheFramesAndKeepTheFourthByte) {
  struct FadeCase {
    int32_t framesLeft;
    int32_t weight;
  } cases[] = {{20, 0}, {10, 127}, {1, 242}, {0, 255}};
  for (const FadeCase& c : cases) {
    Pages pages(2, 2);
    for (int i = 0; i < 4; ++i) {
      // With white fading to black the new page adds nothing, so a colour byte is just the old
      // page's share. The differing fourth bytes tell which page that byte was taken from.
      pages.engine.OldPicture().Pixels()[i] = 0x11FFFFFF;
      pages.engine.NewPicture().Pixels()[i] = 0x22000000;
    }
    pages.engine.OldPageCaptured();
    pages.engine.Start(1000, 12);
    pages.engine.StepBuiltIn(c.framesLeft);
    // The weight is 12.75 times the frames done, truncated. The shift divides by 256 and not 255,
    // so weight 0 gives 65025 >> 8 = 254, slightly darker than the old page. Weights 127, 242 and
    // 255 give 127, 12 and 0.
    const uint32_t byte = (255u * (255u - c.weight)) >> 8;
    EXPECT_EQ(pages.engine.OutputPicture().Pixels()[3], 0x11000000u | byte << 16 | byte << 8 | byte)
        << "frames left " << c.framesLeft;
  }
}

// --- Progress effects. ---

TEST(TransitionProgress, BurnShowsOldFrontColoursAndNewAtTheirLevels) {
  Pages pages(5, 1);
  pages.engine.Start(1000, 13);
  // Set after Start, which builds the noise for the effect itself, so that hand-picked levels
  // replace it.
  pages.engine.MutableFirstTable() = {0, 40, 50, 60, 70};
  pages.engine.SetNoiseRange(0, 100);
  // Level trunc(130 × 0.5) = 65.
  pages.engine.DrawProgressFrame(0.5);
  // The colour follows from how far the level 65 has passed a pixel's noise: 65 past shows the new
  // page, 25 dark red, 15 yellow, 5 orange, and noise 70 is not reached yet.
  EXPECT_EQ(pages.Out(0, 0), NewColour(0, 0));
  EXPECT_EQ(pages.Out(1, 0), 0xFF800000u);  // dark red
  EXPECT_EQ(pages.Out(2, 0), 0xFFFFFF00u);  // yellow
  EXPECT_EQ(pages.Out(3, 0), 0xFFFF6000u);  // orange
  EXPECT_EQ(pages.Out(4, 0), kOldColour);
}

TEST(TransitionProgress, BurnNoiseCoversThePictureAndItsRange) {
  Pages pages(37, 23);
  pages.engine.Start(1000, 13);
  const std::vector<int32_t>& noise = pages.engine.FirstTable();
  // One value for each pixel, without the rest of the larger grid the noise is made on. The
  // recorded minimum and maximum must be those of this cut-out, since the burn level is worked out
  // from them.
  ASSERT_EQ(noise.size(), 37u * 23u);
  const auto [low, high] = std::minmax_element(noise.begin(), noise.end());
  EXPECT_EQ(*low, pages.engine.NoiseMinimum());
  EXPECT_EQ(*high, pages.engine.NoiseMaximum());
  EXPECT_LT(*low, *high);
  // The same generator state gives the same noise.
  Pages again(37, 23);
  again.engine.Start(1000, 13);
  EXPECT_EQ(again.engine.FirstTable(), noise);
}

TEST(TransitionProgress, PlasmaGridBeyondThePictureLimitsMakesNoTable) {
  Rand15 random;
  CTransitionEngine engine(random);
  std::vector<int32_t> table;
  // The grid side would be 16384: 256 Mi cells.
  EXPECT_FALSE(engine.GeneratePlasma(table, 0.5, 5.0, 9000, 1));
  EXPECT_TRUE(table.empty());
  // The refusal must leave the engine and the table usable: the same call with a small size then
  // fills 3 × 2 = 6 cells.
  EXPECT_TRUE(engine.GeneratePlasma(table, 0.5, 5.0, 3, 2));
  EXPECT_EQ(table.size(), 6u);
}

TEST(TransitionProgress, ExplosionsStartFromTheOldPageAndEndOnTheNewOne) {
  for (int32_t type : {14, 15}) {
    Pages pages(30, 20);
    pages.engine.Start(1000, type);
    // The explosions keep rows in the first table and columns in the second; the rolls have them
    // the other way round. These references may be read only while the effect runs, because its
    // end empties the tables.
    const std::vector<int32_t>& rows = pages.engine.FirstTable();
    const std::vector<int32_t>& columns = pages.engine.SecondTable();
    ASSERT_EQ(rows.size(), 600u);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_GT(rows[i], 40);  // between 2h and 3h
      ASSERT_LT(rows[i], 60);
      ASSERT_GT(columns[i], -60);  // between -2w and 2w
      ASSERT_LT(columns[i], 60);
    }
    pages.engine.DrawProgressFrame(0.0);
    EXPECT_TRUE(pages.AllOld()) << type;
    pages.engine.DrawProgressFrame(1.0);
    EXPECT_TRUE(pages.AllNew()) << type;
  }
}

TEST(TransitionProgress, RollsShowTheRolledPageAtTheStartAndTheBackgroundAtTheEnd) {
  // Large enough that the curl, 125 pixels deep, leaves the picture at the end position.
  for (int32_t type : {16, 17}) {
    Pages pages(250, 250);
    pages.engine.Start(1000, type);
    // Type 16 travels from 250 to -500 and type 17 the same way back.
    EXPECT_EQ(pages.engine.RollPosition(), type == 16 ? 250 : -500);
    pages.engine.DrawRoll();
    // 16 starts with the old page flat; 17 with the new page rolled away beyond it.
    EXPECT_TRUE(pages.AllOld()) << type;
    pages.engine.DrawProgressFrame(1.0);  // the position for the next frame: the end
    EXPECT_EQ(pages.engine.RollPosition(), type == 16 ? -500 : 250);
    // DrawProgressFrame draws at the position set before it and then moves on, so the end position
    // needs this extra draw to become visible.
    pages.engine.DrawRoll();
    EXPECT_TRUE(pages.AllNew()) << type;
  }
}

TEST(TransitionProgress, RollAndShadeTablesHoldTheirValues) {
  Pages pages(8, 8);
  pages.engine.Start(1000, 16);
  const std::vector<int32_t>& columns = pages.engine.FirstTable();
  const std::vector<int32_t>& rows = pages.engine.SecondTable();
  const std::vector<float>& shade = pages.engine.ShadeTable();
  // The tables describe the curl and not the picture, so they have 250 entries even for 8 × 8
  // pixels.
  ASSERT_EQ(columns.size(), 250u);
  ASSERT_EQ(rows.size(), 250u);
  ASSERT_EQ(shade.size(), 250u);
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(rows[0], 0);
  // Entry i stands for the angle i / 250 of a quarter turn. The last one falls just short of it,
  // and truncation makes 124 of 124.998.
  EXPECT_EQ(columns[249], 124);
  EXPECT_EQ(rows[249], 124);
  EXPECT_EQ(columns[125], 88);  // sin(π / 4) × 125
  EXPECT_EQ(rows[125], 36);     // (1 - cos(π / 4)) × 125
  EXPECT_FLOAT_EQ(shade[0], 1.0f);
  // The first half falls by 1/125 an entry, so entry 124 is 1 - 124/125. The second starts again
  // at 0.5 and rises by 1/250, so entry 249 is 0.5 + 124/250.
  EXPECT_NEAR(shade[124], 0.008f, 1e-6);
  EXPECT_FLOAT_EQ(shade[125], 0.5f);
  EXPECT_NEAR(shade[249], 0.996f, 1e-6);
  // Two separate runs, because the shade jumps from 0.008 up to 0.5 between entries 124 and 125.
  for (int i = 1; i < 125; ++i) EXPECT_LT(shade[i], shade[i - 1]);
  for (int i = 126; i < 250; ++i) EXPECT_GT(shade[i], shade[i - 1]);
}

TEST(TransitionProgress, TablesAreFreedWhenTheEffectEnds) {
  Pages pages(8, 8);
  pages.engine.Start(100, 14);
  EXPECT_FALSE(pages.engine.FirstTable().empty());
  pages.RunToEnd();
  EXPECT_TRUE(pages.engine.FirstTable().empty());
  EXPECT_TRUE(pages.AllNew());
}

TEST(TransitionProgress, DegenerateSizesBuildNoTablesAndDrawNothing) {
  for (int32_t type : {13, 14, 15, 16, 17}) {
    Pages flat(5, 1);
    flat.engine.Start(100, type);
    flat.RunToEnd();
    Rand15 random;
    CTransitionEngine none(random);
    // An empty picture is refused, yet starting and ticking such an engine must still come to an
    // end; the loop below has no limit of its own.
    EXPECT_FALSE(none.SetPictureSize(0, 0));
    none.Start(100, type);
    while (none.IsRunning()) none.OnTimer(CTransitionEngine::kTimerId);
  }
  Pages flat(5, 1);
  flat.engine.Start(100, 14);
  EXPECT_TRUE(flat.engine.FirstTable().empty());
  // Without tables a frame must be skipped altogether, leaving the output as it was.
  flat.engine.DrawProgressFrame(0.5);
  EXPECT_TRUE(flat.AllOld());
}

// --- The plug-in effect. ---

struct FakePlugin : ITransitionPlugin {
  bool hasNext = true;
  // Points into the loader, which has to outlive the plug-in. The tests declare the loader before
  // the engine for that reason.
  std::vector<float>* calls = nullptr;
  TransitionPluginBuffers buffers;
  bool HasNext() const override { return hasNext; }
  void Next(float progress) override {
    calls->push_back(progress);
    // Copies one pixel, enough to show that the plug-in writes into the engine's own output.
    std::memcpy(buffers.output, buffers.newPage, 4);
  }
};

struct FakeLoader : ITransitionPluginLoader {
  bool loads = true;
  bool hasNext = true;
  std::vector<float> calls;
  std::string name, folder;
  TransitionPluginBuffers buffers;
  std::unique_ptr<ITransitionPlugin> LoadPlugin(const std::string& n, const std::string& f,
                                                const TransitionPluginBuffers& b) override {
    // Recorded before the refusal below, so a test can see what was asked for even when nothing is
    // loaded.
    name = n, folder = f, buffers = b;
    if (!loads) return nullptr;
    auto plugin = std::make_unique<FakePlugin>();
    plugin->hasNext = hasNext;
    plugin->calls = &calls;
    plugin->buffers = b;
    return plugin;
  }
};

TEST(TransitionPlugin, TheLibraryGetsTheBuffersAndDrawsEveryFrame) {
  Rand15 random;
  FakeLoader loader;
  CTransitionEngine engine(random, &loader);
  engine.SetPictureSize(3, 2);
  engine.NewPicture().Pixels()[0] = 0xFFABCDEF;
  engine.SetSubType(4);
  engine.SetLibrary("Wipe.dll", "C:\\Player");
  // The plug-in is loaded here, so the sub-type and library must be set beforehand to reach it.
  engine.Start(50, 18);
  EXPECT_EQ(loader.name, "Wipe.dll");
  EXPECT_EQ(loader.folder, "C:\\Player");
  EXPECT_EQ(loader.buffers.output, engine.OutputPicture().Bits());
  EXPECT_EQ(loader.buffers.oldPage, engine.OldPicture().Bits());
  EXPECT_EQ(loader.buffers.newPage, engine.NewPicture().Bits());
  EXPECT_EQ(loader.buffers.width, 3);
  EXPECT_EQ(loader.buffers.height, 2);
  EXPECT_EQ(loader.buffers.subType, 4);
  while (engine.IsRunning()) engine.OnTimer(CTransitionEngine::kTimerId);
  ASSERT_EQ(loader.calls.size(), 10u);
  // Progress is advanced before the plug-in is called: it sees 0.1 to 1.0 and no 0. The eleventh
  // tick ends the effect without calling it.
  EXPECT_FLOAT_EQ(loader.calls.front(), 0.1f);
  EXPECT_FLOAT_EQ(loader.calls.back(), 1.0f);
  EXPECT_EQ(engine.OutputPicture().Pixels()[0], 0xFFABCDEFu);
}

TEST(TransitionPlugin, WithoutALoaderALibraryOrNextTheOldPageStays) {
  // Road 0 has no loader, road 1 a loader that fails, and road 2 a plug-in that loads but has no
  // next frame. Only the last leaves the engine holding a plug-in.
  for (int road = 0; road < 3; ++road) {
    Pages pages(4, 4);
    FakeLoader loader;
    loader.loads = road != 1;
    loader.hasNext = road != 2;
    CTransitionEngine engine(pages.random, road == 0 ? nullptr : &loader);
    engine.SetPictureSize(4, 4);
    engine.Start(100, 18);
    EXPECT_EQ(engine.HasPlugin(), road == 2);
    int ticks = 0;
    while (engine.IsRunning()) {
      engine.OnTimer(CTransitionEngine::kTimerId);
      ++ticks;
    }
    // Even with nothing to draw the effect lasts its ten frames and the ending tick.
    EXPECT_EQ(ticks, 11);
    EXPECT_TRUE(loader.calls.empty());
  }
}

// --- Every effect against the plain reference. ---

struct ReferenceCase {
  int32_t type;
  int32_t subType;
  int32_t invert;
  int32_t width, height;
  int32_t maskWidth, maskHeight;
  int32_t duration;
};

TEST(TransitionReference, EveryFrameOfEveryEffectMatchesThePlainRules) {
  // Most pictures are 37 × 23, which the frame counts don't divide evenly, so remainders get
  // tested. The masks are smaller than the picture, equal to it, or larger in one direction. The
  // rolls run on pictures both smaller and larger than their 250-entry curl.
  const ReferenceCase cases[] = {
      {1, 0, 0, 37, 23, 5, 3, 500},    {1, 0, 1, 37, 23, 5, 3, 500},   {1, 0, 0, 37, 23, 37, 23, 300},
      {1, 1, 0, 37, 23, 5, 3, 500},    {1, 2, 1, 37, 23, 6, 40, 500},  {1, 1, 0, 37, 23, 37, 23, 300},
      {1, 1, 1, 37, 23, 80, 7, 300},   {2, 0, 0, 37, 23, 0, 0, 1000},  {3, 0, 0, 37, 23, 0, 0, 600},
      {4, 0, 0, 37, 23, 0, 0, 1000},   {5, 0, 0, 37, 23, 0, 0, 1400},  {6, 0, 0, 37, 23, 0, 0, 500},
      {7, 0, 0, 37, 23, 0, 0, 1200},   {8, 0, 0, 37, 23, 0, 0, 300},   {9, 0, 0, 37, 23, 0, 0, 200},
      {10, 0, 0, 37, 23, 0, 0, 500},   {10, 0, 0, 64, 45, 0, 0, 100},  {11, 0, 0, 37, 23, 0, 0, 500},
      {11, 0, 0, 64, 45, 0, 0, 1000},  {12, 0, 0, 37, 23, 0, 0, 600},  {2, 0, 0, 37, 23, 0, 0, -50},
      {13, 0, 0, 37, 23, 0, 0, 200},   {14, 0, 0, 37, 23, 0, 0, 200},  {15, 0, 0, 37, 23, 0, 0, 200},
      {16, 0, 0, 37, 23, 0, 0, 200},   {17, 0, 0, 37, 23, 0, 0, 200},  {16, 0, 0, 400, 200, 0, 0, 200},
      {17, 0, 0, 400, 200, 0, 0, 200}, {16, 0, 0, 40, 300, 0, 0, 200},
  };
  for (const ReferenceCase& c : cases) {
    Rand15 random(99);
    CTransitionEngine engine(random);
    ASSERT_TRUE(engine.SetPictureSize(c.width, c.height));
    reference::Pictures ref{c.width, c.height, {}, {}, {}};
    Rand15 bytes(c.type * 31 + c.width);
    for (size_t i = 0; i < engine.OldPicture().ByteSize(); ++i) {
      // All four bytes of a pixel are random, so a mistake in the fourth byte shows up as well.
      engine.OldPicture().Bits()[i] = static_cast<uint8_t>(bytes.Next());
      engine.NewPicture().Bits()[i] = static_cast<uint8_t>(bytes.Next());
    }
    engine.OldPageCaptured();
    ref.oldPage.assign(engine.OldPicture().Bits(),
                       engine.OldPicture().Bits() + engine.OldPicture().ByteSize());
    ref.newPage.assign(engine.NewPicture().Bits(),
                       engine.NewPicture().Bits() + engine.NewPicture().ByteSize());
    ref.output = ref.oldPage;
    reference::Mask mask{{}, c.maskWidth, c.maskHeight, c.subType, c.invert};
    for (int32_t i = 0; i < c.maskWidth * c.maskHeight; ++i)
      mask.bytes.push_back(static_cast<uint8_t>(bytes.Next()));
    engine.SetMask(mask.bytes.data(), mask.bytes.size(), c.maskWidth, c.maskHeight);
    engine.SetSubType(c.subType);
    engine.SetInvert(c.invert);
    ASSERT_TRUE(engine.Start(c.duration, c.type));
    // Copies, because the engine empties its tables at the end. The reference draws from the
    // engine's own random tables, so this test checks the drawing and leaves their making to the
    // tests above.
    const std::vector<int32_t> first = engine.FirstTable();
    const std::vector<int32_t> second = engine.SecondTable();
    const std::vector<float> shade = engine.ShadeTable();
    const int32_t minimum = engine.NoiseMinimum(), maximum = engine.NoiseMaximum();
    int frame = 0;
    while (engine.IsRunning()) {
      // Frames left and roll position are read before the tick, which draws with them and then
      // changes them. Progress is read after it, because the tick advances progress before
      // drawing.
      const int32_t framesLeft = engine.FramesLeft();
      const int32_t position = engine.RollPosition();
      engine.OnTimer(CTransitionEngine::kTimerId);
      // Stepped effects draw on their ending tick too, with 0 frames left. Progress effects don't:
      // there the reference stays unchanged, and the comparison expects the last frame to be still
      // standing.
      if (c.type <= 12) {
        reference::Stepped(ref, c.type, engine.FrameCount(), framesLeft, mask);
      } else if (engine.IsRunning()) {
        const double p = engine.Progress();
        if (c.type == 13) reference::Burn(ref, first, minimum, maximum, p);
        if (c.type == 14 || c.type == 15) reference::Explosion(ref, first, second, c.type == 15, p);
        if (c.type == 16 || c.type == 17) reference::Roll(ref, first, second, shade, c.type == 16, position);
      }
      // The reference carries its output from frame to frame like the engine, so comparing after
      // each tick names the first frame that differs.
      ASSERT_EQ(0, std::memcmp(ref.output.data(), engine.OutputPicture().Bits(), ref.output.size()))
          << "type " << c.type << " sub-type " << c.subType << " invert " << c.invert << " " << c.width
          << " x " << c.height << ", frame " << frame;
      ++frame;
    }
  }
}

}  // namespace
}  // namespace kov
