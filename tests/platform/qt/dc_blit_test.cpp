// Blits: raster operations, monochrome conversions, nearest-neighbour stretching and
// mirroring, and DIB transfers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

// One raster operation and the colour it must give for the fixed source and destination of the
// test.
struct RopCase {
  const char* name;
  uint32_t rop;
  COLORREF expected;
};

TEST(DcBlit, RasterOperationsCombineSourceAndDestination) {
  constexpr COLORREF kSource = 0x0F33CC;
  constexpr COLORREF kDest = 0x5555AA;
  // The expected values are worked out bit by bit: SRCAND gives 0x0F33CC & 0x5555AA = 0x051188,
  // and SRCERASE gives 0x0F33CC & 0xAAAA55 = 0x0A2244. The mask 0xFFFFFF clears the top byte that
  // ~ sets, as a COLORREF keeps it zero.
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, kSource},
      {"SRCAND", SRCAND, kSource & kDest},
      {"SRCPAINT", SRCPAINT, kSource | kDest},
      {"SRCINVERT", SRCINVERT, kSource ^ kDest},
      {"NOTSRCCOPY", NOTSRCCOPY, ~kSource & 0xFFFFFF},
      {"SRCERASE", SRCERASE, kSource & (~kDest & 0xFFFFFF)},
      {"MERGEPAINT", MERGEPAINT, (~kSource | kDest) & 0xFFFFFF},
      {"DSTINVERT", DSTINVERT, ~kDest & 0xFFFFFF},
  };
  auto src = MakeDc(2, 2, kSource);
  for (const RopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh destination for each operation, because most results depend on the pixels already
    // there.
    auto dst = MakeDc(4, 4, kDest);
    ASSERT_TRUE(dst->BitBlt(1, 1, 2, 2, *src, 0, 0, c.rop));
    EXPECT_EQ(Px(*dst, 1, 1), c.expected);
    EXPECT_EQ(Px(*dst, 2, 2), c.expected);
    EXPECT_EQ(Px(*dst, 0, 0), kDest);
    // The alpha byte must stay opaque. An XOR over whole pixel words would turn 0xFF ^ 0xFF into
    // 0.
    EXPECT_EQ(dst->SurfaceImage().pixel(1, 1) >> 24, 0xFFu);
  }
}

TEST(DcBlit, MonochromeConversionsFollowTheBackgroundAndTextColours) {
  auto colour = MakeDc(3, 1, 0x000000);
  colour->SetPixel(0, 0, 0x00FF00);
  colour->SetPixel(1, 0, 0x0000FF);
  // Going from colour to monochrome, the background colour of the source context decides: pixels
  // equal to it turn white, all others black.
  colour->SetBkColor(0x00FF00);

  auto mono = Dc::CreateCompatibleDC(colour.get());
  mono->SelectBitmap(Bitmap::Create(3, 1, Bitmap::Format::Monochrome));
  mono->BitBlt(0, 0, 3, 1, *colour, 0, 0, SRCCOPY);
  EXPECT_EQ(Px(*mono, 0, 0), 0xFFFFFFu);  // the source's background colour
  EXPECT_EQ(Px(*mono, 1, 0), 0x000000u);
  EXPECT_EQ(Px(*mono, 2, 0), 0x000000u);

  auto target = MakeDc(3, 1);
  // In the other direction the colours of the destination context count, so they are set here and
  // not on mono.
  target->SetTextColor(0x112233);
  target->SetBkColor(0x445566);
  target->BitBlt(0, 0, 3, 1, *mono, 0, 0, SRCCOPY);
  EXPECT_EQ(Px(*target, 0, 0), 0x445566u);  // white becomes the background colour
  EXPECT_EQ(Px(*target, 1, 0), 0x112233u);  // black the text colour
}

TEST(DcBlit, StretchIsNearestNeighbourAndNegativeExtentsMirror) {
  auto src = MakeDc(2, 1);
  src->SetPixel(0, 0, 0x0000FF);
  src->SetPixel(1, 0, 0x00FF00);

  auto doubled = MakeDc(4, 2);
  // Each source pixel covers two columns and two rows, with no blended colours between red and
  // green.
  doubled->StretchBlt(0, 0, 4, 2, *src, 0, 0, 2, 1, SRCCOPY);
  const COLORREF expect[] = {0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Px(*doubled, x, 0), expect[x]);
    EXPECT_EQ(Px(*doubled, x, 1), expect[x]);
  }

  auto mirrored = MakeDc(4, 1);
  // A width of -4 from x = 4 covers columns 0 to 3 and reverses them, hence expect[3 - x].
  mirrored->StretchBlt(4, 0, -4, 1, *src, 0, 0, 2, 1, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*mirrored, x, 0), expect[3 - x]) << x;

  // Both extents negative: no mirror.
  auto both = MakeDc(4, 1);
  // The source rectangle also starts at its far corner (2, 1) and runs backwards, so the two
  // reversals cancel out.
  both->StretchBlt(4, 1, -4, -1, *src, 2, 1, -2, -1, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*both, x, 0), expect[x]) << x;
}

TEST(DcBlit, BlitWithinOneSurfaceReadsThePixelsAsTheyWere) {
  auto dc = MakeDc(4, 1);
  dc->SetPixel(0, 0, 0x0000FF);
  dc->SetPixel(1, 0, 0x00FF00);
  // Source and destination overlap by two pixels. Copying in place from left to right would read
  // pixel 1 after it had turned red and spread red along the row. Pixel 3 takes the white that
  // pixel 2 held before the call.
  dc->BitBlt(1, 0, 3, 1, *dc, 0, 0, SRCCOPY);
  EXPECT_EQ(Px(*dc, 1, 0), 0x0000FFu);
  EXPECT_EQ(Px(*dc, 2, 0), 0x00FF00u);
  EXPECT_EQ(Px(*dc, 3, 0), 0xFFFFFFu);
}

TEST(DcBlit, SourceOutsideItsSurfaceLeavesTheDestination) {
  auto src = MakeDc(2, 2, 0x0000FF);
  auto dst = MakeDc(4, 4, 0x00FF00);
  // Destination (x, y) reads source (x - 1, y - 1). Only columns and rows 1 and 2 fall inside the
  // 2 × 2 source, and the rest keep their green.
  dst->BitBlt(0, 0, 4, 4, *src, -1, -1, SRCCOPY);
  EXPECT_EQ(Px(*dst, 0, 0), 0x00FF00u);
  EXPECT_EQ(Px(*dst, 1, 1), 0x0000FFu);
  EXPECT_EQ(Px(*dst, 2, 2), 0x0000FFu);
  EXPECT_EQ(Px(*dst, 3, 3), 0x00FF00u);
}

// A 24-bit DIB of 2 × 2 pixels: top row red, green; bottom row blue, white.
std::vector<uint8_t> Dib24(bool bottomUp) {
  // Bytes run blue, green, red. Two pixels take 6 bytes, and the two zeros pad the row to a
  // multiple of 4.
  const uint8_t top[] = {0, 0, 255, 0, 255, 0, 0, 0};
  const uint8_t bottom[] = {255, 0, 0, 255, 255, 255, 0, 0};
  std::vector<uint8_t> bits;
  const uint8_t* first = bottomUp ? bottom : top;
  const uint8_t* second = bottomUp ? top : bottom;
  bits.insert(bits.end(), first, first + 8);
  bits.insert(bits.end(), second, second + 8);
  return bits;
}

// A positive height means that the rows are stored bottom-up, a negative one top-down.
BITMAPINFO Info(int width, int height, int bitCount) {
  BITMAPINFO info;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = static_cast<uint16_t>(bitCount);
  return info;
}

TEST(DcDib, StretchDIBitsDrawsBottomUpAndTopDownAlike) {
  for (bool bottomUp : {true, false}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    auto dc = MakeDc(4, 4, 0);
    const std::vector<uint8_t> bits = Dib24(bottomUp);
    // The return value counts scan lines. The header's height changes sign together with the row
    // order in the bits, so both passes must draw the same picture.
    EXPECT_EQ(dc->StretchDIBits(1, 1, 2, 2, 0, 0, 2, 2, bits, Info(2, bottomUp ? 2 : -2, 24), DIB_RGB_COLORS,
                                SRCCOPY),
              2);
    EXPECT_EQ(Px(*dc, 1, 1), 0x0000FFu);
    EXPECT_EQ(Px(*dc, 2, 1), 0x00FF00u);
    EXPECT_EQ(Px(*dc, 1, 2), 0xFF0000u);
    EXPECT_EQ(Px(*dc, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(Px(*dc, 0, 0), 0x000000u);
  }
}

TEST(DcDib, StretchDIBitsScalesAndRefusesShortOrUnknownData) {
  const std::vector<uint8_t> bits = Dib24(true);
  auto dc = MakeDc(4, 4, 0);
  // Returns the 2 source lines used, not the 4 rows painted. At twice the size, (1, 1) still shows
  // source pixel (0, 0) and (3, 3) shows (1, 1).
  EXPECT_EQ(dc->StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, bits, Info(2, 2, 24), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(Px(*dc, 1, 1), 0x0000FFu);
  EXPECT_EQ(Px(*dc, 3, 3), 0xFFFFFFu);

  // Two rows of 8 bytes need 16, and 15 are refused although the missing byte is only padding.
  const std::vector<uint8_t> shortBits(bits.begin(), bits.end() - 1);
  EXPECT_EQ(dc->StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, shortBits, Info(2, 2, 24), DIB_RGB_COLORS, SRCCOPY), 0);
  // At 8 bits the picture needs just 8 of the 16 bytes, so the compression is the reason for the
  // refusal and not the length.
  BITMAPINFO rle = Info(2, 2, 8);
  rle.bmiHeader.biCompression = BI_RLE8;
  EXPECT_EQ(dc->StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits, rle, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(dc->StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits, Info(2, 2, 12), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(DcDib, IndexedDibsUseTheirColourTable) {
  // 4 × 1 at 1 bit: 1, 0, 1, 1.
  const std::vector<uint8_t> bits = {0xB0, 0, 0, 0};
  // The highest bit is the leftmost pixel: 0xB0 is 1011 0000. RGBQUAD lists blue first, while a
  // COLORREF has red in its low byte, so entry 1 reads back as 0xFF0000.
  BITMAPINFO info = Info(4, 1, 1);
  info.bmiColors[0] = RGBQUAD{0, 0, 255, 0};  // red
  info.bmiColors[1] = RGBQUAD{255, 0, 0, 0};  // blue
  auto dc = MakeDc(4, 1);
  ASSERT_EQ(dc->SetDIBitsToDevice(0, 0, 4, 1, 0, 0, 0, 1, bits, info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(Px(*dc, 0, 0), 0xFF0000u);
  EXPECT_EQ(Px(*dc, 1, 0), 0x0000FFu);
  EXPECT_EQ(Px(*dc, 3, 0), 0xFF0000u);
}

TEST(DcDib, SetDIBitsToDeviceCountsScanLinesFromTheBottom) {
  const std::vector<uint8_t> bits = Dib24(true);
  auto dc = MakeDc(2, 2, 0);
  // Only the bottom scan line (scan 0) is supplied: it lands on the lower row.
  ASSERT_EQ(
      dc->SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 1, std::span(bits).first(8), Info(2, 2, 24), DIB_RGB_COLORS),
      1);
  EXPECT_EQ(Px(*dc, 0, 1), 0xFF0000u);
  EXPECT_EQ(Px(*dc, 0, 0), 0x000000u);
  // Announces two scan lines but hands over the 8 bytes of one, so nothing is accepted.
  EXPECT_EQ(
      dc->SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, std::span(bits).first(8), Info(2, 2, 24), DIB_RGB_COLORS),
      0);
}

TEST(DcDib, GetDIBitsAndCreateDIBitmapRoundTrip) {
  auto screen = Dc::CreateScreenDC();
  const std::vector<uint8_t> bits = Dib24(true);
  const BITMAPINFO info = Info(2, 2, 24);
  BitmapPtr bitmap = screen->CreateDIBitmap(info.bmiHeader, bits, info, DIB_RGB_COLORS);
  ASSERT_TRUE(bitmap);
  EXPECT_FALSE(bitmap->IsMonochrome());
  // QImage pixels have red in the high byte, so red is 0xFF0000 here and not 0x0000FF as in a
  // COLORREF.
  EXPECT_EQ(bitmap->Image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);  // red, top left

  BITMAPINFO query;
  // A bit count of 0 with no buffer asks only for the header. The size is 2 × 2 pixels of 4 bytes,
  // which makes 16.
  query.bmiHeader.biBitCount = 0;
  ASSERT_NE(screen->GetDIBits(*bitmap, 0, 2, {}, query, DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.bmiHeader.biWidth, 2);
  EXPECT_EQ(query.bmiHeader.biHeight, 2);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
  EXPECT_EQ(query.bmiHeader.biSizeImage, 16u);

  BITMAPINFO as24 = Info(2, 2, 24);
  // Filled with 0xEE so that the comparison also proves that the padding bytes are written as
  // zero.
  std::vector<uint8_t> out(16, 0xEE);
  ASSERT_EQ(screen->GetDIBits(*bitmap, 0, 2, out, as24, DIB_RGB_COLORS), 2);
  EXPECT_EQ(out, bits);

  // With the negative height the top row comes first, so the buffer starts with the red pixel as
  // blue, green, red and a zero byte.
  BITMAPINFO as32 = Info(2, -2, 32);
  std::vector<uint8_t> top(16);
  ASSERT_EQ(screen->GetDIBits(*bitmap, 0, 2, top, as32, DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::vector<uint8_t>(top.begin(), top.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 0}));
  // One byte less than the 16 that two rows of two 32-bit pixels need.
  std::vector<uint8_t> tooSmall(15);
  EXPECT_EQ(screen->GetDIBits(*bitmap, 0, 2, tooSmall, as32, DIB_RGB_COLORS), 0);
}

}  // namespace
}  // namespace kov
