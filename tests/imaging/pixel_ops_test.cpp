/*
 * Checks cropping, blending and resizing on small pictures held as tightly packed rows of three
 * bytes per pixel. Gradient supplies pictures whose bytes tell their own coordinates, so a
 * misplaced pixel shows up as a wrong value. The public functions are tested through their return
 * value, the last error and the pixels written. BlendRow is tested directly: BytePairs lays out
 * all byte combinations, and each result is compared with the blend computed in double and
 * truncated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "imaging/blend_row.h"
#include "imaging/image_library.h"
#include "platform/base/surface_pixel.h"
#include "tests/imaging/image_test_util.h"

namespace kov {
namespace {

// A w × h picture whose pixel (x, y) is (x, y, x + y) plus a base.
std::vector<uint8_t> Gradient(int32_t w, int32_t h, uint8_t base = 0) {
  std::vector<uint8_t> p;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The casts wrap modulo 256, so a test that adds coordinates to the base must keep the sum
      // below 256. The largest one here, base 100 with a 20 × 20 picture, reaches 138.
      p.push_back(static_cast<uint8_t>(base + x));
      p.push_back(static_cast<uint8_t>(base + y));
      p.push_back(static_cast<uint8_t>(base + x + y));
    }
  return p;
}

// Right and bottom are exclusive. An empty rectangle yields no picture but leaves IMAGE_OK, while
// a reversed or outlying one is an argument error, so a null handle alone does not mean failure.
TEST(Crop, RectanglesAndTheirResults) {
  const std::vector<uint8_t> src = Gradient(5, 4);
  struct Case {
    const char* name;
    int32_t left, top, right, bottom;
    bool picture;
    int32_t code;
  } cases[] = {
      {"whole picture", 0, 0, 5, 4, true, IMAGE_OK},
      {"inner part", 1, 2, 4, 4, true, IMAGE_OK},
      {"one past the right edge", 0, 0, 6, 4, false, IMAGE_ERR_ARGUMENT},
      {"one past the bottom", 0, 0, 5, 5, false, IMAGE_ERR_ARGUMENT},
      {"left equals right", 2, 0, 2, 4, false, IMAGE_OK},
      {"top equals bottom", 0, 3, 5, 3, false, IMAGE_OK},
      {"left beyond right", 3, 0, 2, 4, false, IMAGE_ERR_ARGUMENT},
      {"top beyond bottom", 0, 3, 5, 2, false, IMAGE_ERR_ARGUMENT},
      {"negative left", -1, 0, 3, 4, false, IMAGE_ERR_ARGUMENT},
      {"negative left and right", -3, 0, -1, 4, false, IMAGE_ERR_ARGUMENT},
  };
  for (const Case& c : cases) {
    RgbImageHandle out = ImageCrop(src.data(), 5, 4, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(static_cast<bool>(out), c.picture) << c.name;
    EXPECT_EQ(ImageGetLastError(), c.code) << c.name;
    if (!out) continue;
    ASSERT_EQ(out->Width(), c.right - c.left);
    ASSERT_EQ(out->Height(), c.bottom - c.top);
    for (int32_t y = 0; y < out->Height(); ++y)
      for (int32_t x = 0; x < out->Width(); ++x) {
        const uint8_t* p = out->Row(y) + x * 3;
        // Red holds the source column and green the source row. For the inner part (1, 2, 4, 4)
        // the result is 3 × 2 and its first pixel must start with 1, 2.
        EXPECT_EQ(p[0], x + c.left);
        EXPECT_EQ(p[1], y + c.top);
      }
  }
}

TEST(Crop, NullPixelsAndImpossibleSizes) {
  EXPECT_FALSE(ImageCrop(nullptr, 5, 4, 0, 0, 1, 1));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  const std::vector<uint8_t> src = Gradient(2, 2);
  // The pixel pointer is valid here, so the refusal comes from the negative width or from the
  // rectangle not fitting in it.
  EXPECT_FALSE(ImageCrop(src.data(), -2, 2, 0, 0, 1, 1));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
}

struct BlendCase {
  const char* name;
  double opacity;
  uint8_t dst, overlay, expected;
};

// Each picture is filled with one byte value, so all twelve result bytes must agree. The quarter
// case gives 0.25 * 255 = 63.75, which must become 63 and not 64. Opacities outside 0 to 1 are
// clamped, and one that is not a number counts as 1.
TEST(Blend, OpacityAndTruncation) {
  const BlendCase cases[] = {
      {"half truncates 150.5", 0.5, 100, 201, 150},
      {"zero keeps", 0.0, 100, 201, 100},
      {"one copies", 1.0, 100, 201, 201},
      {"two is one", 2.0, 100, 201, 201},
      {"minus one is zero", -1.0, 100, 201, 100},
      {"not a number is one", std::nan(""), 100, 201, 201},
      {"quarter", 0.25, 0, 255, 63},
  };
  for (const BlendCase& c : cases) {
    std::vector<uint8_t> dst(2 * 2 * 3, c.dst);
    const std::vector<uint8_t> overlay(2 * 2 * 3, c.overlay);
    EXPECT_EQ(ImageBlend(dst.data(), 2, 2, overlay.data(), 2, 2, 0, 0, c.opacity), 1) << c.name;
    EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
    for (uint8_t v : dst) EXPECT_EQ(v, c.expected) << c.name;
  }
}

// Every pair of bytes: pixel d * 256 + p holds d under p in red and blue and p under d in
// green, as rows of three bytes and as surface words.
struct BytePairs {
  std::vector<uint8_t> under = std::vector<uint8_t>(256 * 256 * 3);
  std::vector<uint8_t> overlay = std::vector<uint8_t>(256 * 256 * 3);
  std::vector<uint32_t> surface = std::vector<uint32_t>(256 * 256);
  BytePairs() {
    for (int d = 0; d < 256; ++d)
      for (int p = 0; p < 256; ++p) {
        // For d = 2 and p = 5 this is pixel 517, with (2, 5, 2) underneath and (5, 2, 5) on top.
        // Swapping the roles in green makes neighbouring channels differ, so reading the wrong
        // channel changes the result wherever d and p differ.
        const size_t i = static_cast<size_t>(d) * 256 + static_cast<size_t>(p);
        for (int ch = 0; ch < 3; ++ch) {
          under[i * 3 + ch] = static_cast<uint8_t>(ch == 1 ? p : d);
          overlay[i * 3 + ch] = static_cast<uint8_t>(ch == 1 ? d : p);
        }
        // The words are packed from the same bytes as the row form, so one expected value serves
        // for both.
        surface[i] = SurfacePixel(under[i * 3], under[i * 3 + 1], under[i * 3 + 2]);
      }
  }
};

// The uniform blend's fixed-point path gives the double formula's pixels for every pair of
// bytes, at opacities whose products are exact (halves, quarters), inexact (tenths, thirds)
// and at the edges, into both pixel forms.
TEST(BlendRowUniform, EveryBytePairAsTheDoubleFormula) {
  const BytePairs pairs;
  const std::vector<uint8_t>& under = pairs.under;
  const std::vector<uint8_t>& overlay = pairs.overlay;
  const std::vector<uint32_t>& surface = pairs.surface;
  for (double t : {0.5, 0.25, 0.75, 0.1, 0.2, 0.3, 0.7, 0.9, 1.0 / 3, 2.0 / 3, 0.01, 0.999, 1e-9, 1 - 1e-12,
                   0.123456789, 0.6180339887}) {
    const BlendRow blend = BlendRow::Uniform(t, nullptr);
    // Blend writes its result over the lower picture, so every opacity starts from fresh copies.
    std::vector<uint8_t> rgb = under;
    std::vector<uint32_t> words = surface;
    blend.Blend(rgb.data(), overlay.data(), 256 * 256);
    blend.Blend(words.data(), overlay.data(), 256 * 256);
    size_t wrong = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
      // Truncation makes tiny errors visible: at t = 1e-9, 200 under 0 gives 199.9999998, which
      // must come out as 199. A result merely rounded to the nearest byte would be 200.
      const double expected = (1.0 - t) * under[i] + t * overlay[i];
      const uint8_t want = static_cast<uint8_t>(expected);
      // The loop runs over bytes, so i / 3 is the pixel and i % 3 the channel, in the order red,
      // green, blue.
      const uint32_t w = words[i / 3];
      const uint8_t fromWord = static_cast<uint8_t>(i % 3 == 0   ? SurfaceRed(w)
                                                    : i % 3 == 1 ? SurfaceGreen(w)
                                                                 : SurfaceBlue(w));
      // Counting the mismatches gives one message per opacity instead of up to 196608.
      if (rgb[i] != want || fromWord != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "opacity " << t;
  }
}

// The masked blend, and the uniform one with a key, into both pixel forms: every pair of
// bytes under a spread of mask bytes (tiled from a column inside the row) gives the
// double formula's pixel, and key-coloured overlay pixels leave the pixel under them.
TEST(BlendRowMasked, EveryBytePairUnderManyMaskBytesAsTheDoubleFormula) {
  const BytePairs pairs;
  const std::vector<uint8_t>& under = pairs.under;
  const std::vector<uint8_t>& overlay = pairs.overlay;
  const std::vector<uint32_t>& surface = pairs.surface;
  // Overlay pixels have equal red and blue by construction, so the key needs that too, or no pixel
  // would match it. This one matches exactly once, at d = 200, p = 9, which is pixel 51209.
  const COLORREF key = MakeRgb(9, 200, 9);
  auto isKey = [&](size_t pixel) {
    return overlay[pixel * 3] == 9 && overlay[pixel * 3 + 1] == 200 && overlay[pixel * 3 + 2] == 9;
  };
  // Pixel 0 takes its mask byte from column 5. With a mask width of 251, pixel 246 is the first to
  // wrap round to column 0.
  constexpr int64_t kFirstColumn = 5;
  for (double opacity : {1.0, 0.5, 0.7, 1.0 / 3, 0.999, 1e-9})
    for (int64_t maskWidth : {251, 256, 257})
      for (bool keyed : {false, true}) {
        // A mask entry takes three bytes and only the first is set; the other two stay 0, so
        // reading the wrong one would show. Stepping by 37 scatters the values: column 7 holds 259
        // - 256 = 3. With width 256 a given p meets the same mask byte for every d, while 251 and
        // 257 shift the pairing from one d to the next.
        std::vector<uint8_t> mask(static_cast<size_t>(maskWidth) * 3);
        for (int64_t m = 0; m < maskWidth; ++m)
          mask[static_cast<size_t>(m) * 3] = static_cast<uint8_t>(m * 37);
        const BlendRow blend = BlendRow::Masked(opacity, keyed ? &key : nullptr);
        std::vector<uint8_t> rgb = under;
        std::vector<uint32_t> words = surface;
        blend.Blend(rgb.data(), overlay.data(), 256 * 256, mask.data(), maskWidth, kFirstColumn);
        blend.Blend(words.data(), overlay.data(), 256 * 256, mask.data(), maskWidth, kFirstColumn);
        size_t wrong = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
          const size_t pixel = i / 3;
          const uint8_t m =
              mask[static_cast<size_t>((kFirstColumn + static_cast<int64_t>(pixel)) % maskWidth) * 3];
          // The mask byte scales the opacity: opacity 0.5 with mask byte 51 gives a weight of 0.1.
          const double a = std::min(opacity * m / 255.0, 1.0);
          const uint8_t want =
              keyed && isKey(pixel) ? under[i] : static_cast<uint8_t>((1.0 - a) * under[i] + a * overlay[i]);
          const uint32_t w = words[pixel];
          const uint8_t fromWord = static_cast<uint8_t>(i % 3 == 0   ? SurfaceRed(w)
                                                        : i % 3 == 1 ? SurfaceGreen(w)
                                                                     : SurfaceBlue(w));
          // The top byte of each surface word must also be 0xFF after the blend, including at the
          // key pixel.
          if (rgb[i] != want || fromWord != want || (w >> 24) != 0xFF) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << "opacity " << opacity << ", mask width " << maskWidth << ", keyed " << keyed;
      }
  // The keyed uniform blend has no mask, so the weight is t everywhere except at the key pixel,
  // which must keep all three of its channels.
  for (double t : {0.3, 0.5}) {
    const BlendRow blend = BlendRow::Uniform(t, &key);
    std::vector<uint32_t> words = surface;
    blend.Blend(words.data(), overlay.data(), 256 * 256);
    size_t wrong = 0;
    for (size_t pixel = 0; pixel < words.size(); ++pixel) {
      const uint8_t want[3] = {
          isKey(pixel) ? under[pixel * 3]
                       : static_cast<uint8_t>((1.0 - t) * under[pixel * 3] + t * overlay[pixel * 3]),
          isKey(pixel) ? under[pixel * 3 + 1]
                       : static_cast<uint8_t>((1.0 - t) * under[pixel * 3 + 1] + t * overlay[pixel * 3 + 1]),
          isKey(pixel) ? under[pixel * 3 + 2]
                       : static_cast<uint8_t>((1.0 - t) * under[pixel * 3 + 2] + t * overlay[pixel * 3 + 2])};
      const uint32_t w = words[pixel];
      if (SurfaceRed(w) != want[0] || SurfaceGreen(w) != want[1] || SurfaceBlue(w) != want[2]) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "keyed, opacity " << t;
  }
}

// The covered rectangle is given in picture coordinates with exclusive right and bottom edges;
// four zeros mean that nothing is covered.
TEST(Blend, PlacementIsClipped) {
  // A 20 × 20 overlay at (-10, -10) on a 30 × 30 picture covers [0, 10) × [0, 10) only.
  struct Case {
    int32_t x, y;
    int32_t coveredLeft, coveredTop, coveredRight, coveredBottom;
  } cases[] = {
      {-10, -10, 0, 0, 10, 10},
      {25, 5, 25, 5, 30, 25},
      {30, 0, 0, 0, 0, 0},                 // wholly right of it
      {-20, -20, 0, 0, 0, 0},              // wholly above and left
      {INT32_MAX, INT32_MAX, 0, 0, 0, 0},  // x + width would wrap in 32 bits
      {INT32_MIN, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dst(30 * 30 * 3, 0);
    // With base 100 every overlay byte is at least 100, and at least 50 at half opacity, so a
    // covered pixel cannot be mistaken for an untouched 0.
    const std::vector<uint8_t> overlay = Gradient(20, 20, 100);
    for (double opacity : {1.0, 0.5}) {
      // The previous opacity has already written into the picture, and the expected values below
      // hold only over 0.
      std::fill(dst.begin(), dst.end(), 0);
      // A placement wholly outside the picture still returns 1: there is nothing to draw, but it
      // is no error.
      EXPECT_EQ(ImageBlend(dst.data(), 30, 30, overlay.data(), 20, 20, c.x, c.y, opacity), 1);
      for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
          const bool covered =
              x >= c.coveredLeft && x < c.coveredRight && y >= c.coveredTop && y < c.coveredBottom;
          const uint8_t* d = &dst[(y * 30 + x) * 3];
          if (!covered) {
            EXPECT_EQ(d[0] | d[1] | d[2], 0) << c.x << "," << c.y << " at " << x << "," << y;
            continue;
          }
          // Clipping must also skip the hidden part of the overlay. At (-10, -10), picture pixel
          // (0, 0) shows overlay pixel (10, 10), so red is 110, or 55 at half opacity.
          const int ox = x - c.x, oy = y - c.y;
          const int expectRed = static_cast<int>((100 + ox) * opacity);
          EXPECT_EQ(d[0], expectRed) << c.x << "," << c.y << " at " << x << "," << y;
          EXPECT_EQ(d[1], static_cast<int>((100 + oy) * opacity));
        }
    }
  }
}

TEST(Blend, BadArguments) {
  std::vector<uint8_t> a(4 * 3, 1), b(4 * 3, 2);
  struct Case {
    const char* name;
    uint8_t* dst;
    int32_t dw, dh;
    const uint8_t* overlay;
    int32_t ow, oh;
  } cases[] = {
      {"null destination", nullptr, 2, 2, b.data(), 2, 2},   {"null overlay", a.data(), 2, 2, nullptr, 2, 2},
      {"same buffer", a.data(), 2, 2, a.data(), 2, 2},       {"zero width", a.data(), 0, 2, b.data(), 2, 2},
      {"negative overlay", a.data(), 2, 2, b.data(), -2, 2},
  };
  // The plain and the keyed blend must refuse the same arguments, including an overlay that is the
  // destination itself.
  for (const Case& c : cases) {
    EXPECT_EQ(ImageBlend(c.dst, c.dw, c.dh, c.overlay, c.ow, c.oh, 0, 0, 0.5), 0) << c.name;
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT) << c.name;
    EXPECT_EQ(ImageBlendKeyed(c.dst, c.dw, c.dh, c.overlay, c.ow, c.oh, 0, 0, 0.5, 0), 0) << c.name;
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT) << c.name;
  }
  // Several cases pass this buffer as the destination, so its unchanged bytes show that a refused
  // call writes nothing.
  EXPECT_EQ(a, std::vector<uint8_t>(4 * 3, 1));
}

// A pixel is skipped only if all three channels equal the key. At half opacity the near miss is
// blended like any other pixel: its blue is (50 + 31) / 2 = 40.5, stored as 40.
TEST(BlendKeyed, KeyPixelsLeaveTheDestination) {
  // Overlay: key (10, 20, 30), a near miss (10, 20, 31), and two plain pixels.
  const std::vector<uint8_t> overlay = {10, 20, 30, 10, 20, 31, 200, 100, 0, 255, 255, 255};
  const COLORREF key = MakeRgb(10, 20, 30);
  struct Case {
    double opacity;
    std::vector<uint8_t> expected;
  } cases[] = {
      {1.0, {50, 50, 50, 10, 20, 31, 200, 100, 0, 255, 255, 255}},
      {0.5, {50, 50, 50, 30, 35, 40, 125, 75, 25, 152, 152, 152}},
      {0.0, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> dst(4 * 3, 50);
    EXPECT_EQ(ImageBlendKeyed(dst.data(), 2, 2, overlay.data(), 2, 2, 0, 0, c.opacity, key), 1);
    EXPECT_EQ(dst, c.expected) << c.opacity;
  }
}

TEST(Resize, SameSizeHalvingAndOnePixel) {
  const std::vector<uint8_t> src = Gradient(6, 4, 7);
  std::vector<uint8_t> same(src.size());
  EXPECT_EQ(ImageResize(src.data(), 6, 4, same.data(), 6, 4), 1);
  EXPECT_EQ(same, src);

  // Halving takes the source pixel at twice the coordinates and does not average. Result pixel (1,
  // 1) is source pixel (2, 2), or (9, 9, 11); the mean of the 2 × 2 block would have blue 12.
  std::vector<uint8_t> half(3 * 2 * 3);
  EXPECT_EQ(ImageResize(src.data(), 6, 4, half.data(), 3, 2), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(half[(y * 3 + x) * 3 + ch], src[((2 * y) * 6 + 2 * x) * 3 + ch]) << x << "," << y;

  // A single pixel has no neighbours to interpolate with, so it must fill the whole result.
  const std::vector<uint8_t> dot = {9, 99, 199};
  std::vector<uint8_t> filled(5 * 3 * 3);
  EXPECT_EQ(ImageResize(dot.data(), 1, 1, filled.data(), 5, 3), 1);
  for (size_t i = 0; i < filled.size(); ++i) EXPECT_EQ(filled[i], dot[i % 3]);
}

// Going from two pixels to four, each step is half a source pixel. Column 1 lies at 0.5 and gives
// 127.5, stored as 127; column 2 lies on the second pixel; column 3 lies past it and repeats the
// edge value.
TEST(Resize, EnlargingInterpolatesAndTruncates) {
  const std::vector<uint8_t> row = {0, 0, 0, 255, 255, 255};
  std::vector<uint8_t> wide(4 * 3);
  EXPECT_EQ(ImageResize(row.data(), 2, 1, wide.data(), 4, 1), 1);
  EXPECT_EQ(wide, (std::vector<uint8_t>{0, 0, 0, 127, 127, 127, 255, 255, 255, 255, 255, 255}));

  // The same vertically: rows 0 and 255 to four rows.
  std::vector<uint8_t> tall(4 * 3);
  EXPECT_EQ(ImageResize(row.data(), 1, 2, tall.data(), 1, 4), 1);
  EXPECT_EQ(tall, (std::vector<uint8_t>{0, 0, 0, 127, 127, 127, 255, 255, 255, 255, 255, 255}));
}

// The cases with both sizes negative matter because -2 * -2 is a positive 4, so a check of the
// product alone would accept them.
TEST(Resize, BadArguments) {
  std::vector<uint8_t> src(12, 1), dst(12, 0);
  const struct Case {
    const uint8_t* src;
    int32_t w, h;
    uint8_t* dst;
    int32_t nw, nh;
  } cases[] = {{nullptr, 2, 2, dst.data(), 2, 2},      {src.data(), 2, 2, nullptr, 2, 2},
               {src.data(), 0, 2, dst.data(), 2, 2},   {src.data(), 2, 2, dst.data(), 2, 0},
               {src.data(), -2, -2, dst.data(), 2, 2}, {src.data(), 2, 2, dst.data(), -2, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(ImageResize(c.src, c.w, c.h, c.dst, c.nw, c.nh), 0);
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  }
  // The destination must still be all zeros after the refused calls.
  EXPECT_EQ(dst, std::vector<uint8_t>(12, 0));
}

}  // namespace
}  // namespace kov
