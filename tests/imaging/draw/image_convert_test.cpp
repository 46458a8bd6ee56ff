// Conversions between pictures, DIBs and bitmaps, and drawing pictures onto contexts.
// Every surface here is true colour, so the palette-device cases (a palette built from the
// system palette, colours folded onto a 16-bit display) do not apply.
#include "imaging/draw/image_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/draw/image_draw.h"
#include "imaging/image_library.h"
#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::Px;

// A 3 × 2 picture: top row red, green, blue; bottom row white, black, grey.
std::vector<uint8_t> Picture() {
  // Three bytes a pixel in the order red, green, blue, with no padding between rows, so the
  // picture is 2 × 9 = 18 bytes.
  return {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
}

// The same picture as 24-bit DIB rows, bottom row first unless topDown.
std::vector<uint8_t> Dib24(bool topDown) {
  // DIB pixels store blue first, so red is 0, 0, 255. Three pixels take 9 bytes, and the three
  // zeros at the end pad the row to 12, because DIB rows fill whole groups of 4 bytes.
  const std::vector<uint8_t> top = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> bottom = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};
  std::vector<uint8_t> bits = topDown ? top : bottom;
  const std::vector<uint8_t>& second = topDown ? bottom : top;
  bits.insert(bits.end(), second.begin(), second.end());
  return bits;
}

// A negative height marks rows stored top-down. The remaining header fields are left as the type
// sets them; a test that needs another, such as biClrUsed, assigns it afterwards.
BITMAPINFOHEADER Header(int width, int height, int bitCount, uint32_t compression = BI_RGB) {
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = static_cast<uint16_t>(bitCount);
  h.biCompression = compression;
  return h;
}

// Copies the whole pixel buffer so that vectors can be compared. Equality with Picture() also
// shows that the image rows have no padding, since a padded 3 × 2 image would be longer than 18
// bytes.
std::vector<uint8_t> PixelsOf(const RgbImage& image) {
  return std::vector<uint8_t>(image.Pixels(), image.Pixels() + image.ByteSize());
}

TEST(ImageFromDib, TopDownAndBottomUpGiveTheSamePicture) {
  const BITMAPINFOHEADER up = Header(3, 2, 24);
  const BITMAPINFOHEADER down = Header(3, -2, 24);
  RgbImageHandle a = ImageFromDib(Dib24(false), &up, {});
  ASSERT_TRUE(a);
  EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
  RgbImageHandle b = ImageFromDib(Dib24(true), &down, {});
  ASSERT_TRUE(b);
  // The header says -2; the picture must carry the plain row count, with the sign used for row
  // order only.
  EXPECT_EQ(b->Height(), 2);
  EXPECT_EQ(PixelsOf(*a), Picture());
  EXPECT_EQ(PixelsOf(*b), Picture());
}

TEST(ImageFromDib, IndexedRowsUseTheTable) {
  const std::vector<uint8_t> bits = {1, 0, 2, 0};  // 3 × 1 at 8 bits, padded to 4
  // Table entries are blue, green, red, reserved. Index 2 is {50, 60, 70}, which must come out as
  // 70, 60, 50; the fourth byte of the row is padding and must not become a pixel.
  const RGBQUAD table[] = {{0, 0, 0, 0}, {0, 0, 200, 0}, {50, 60, 70, 0}};
  const BITMAPINFOHEADER h = Header(3, 1, 8);
  RgbImageHandle p = ImageFromDib(bits, &h, table);
  ASSERT_TRUE(p);
  EXPECT_EQ(PixelsOf(*p), (std::vector<uint8_t>{200, 0, 0, 0, 0, 0, 70, 60, 50}));
}

TEST(ImageFromDib, RefusesWhatItCannotConvert) {
  // 64 bytes cover the largest 4 × 4 case that uses them (24 bits: 4 rows of 12 bytes, 48 in
  // total), so those cases are refused for the named reason and not for short data. "rows missing"
  // passes 47, one byte below the 48 needed. "beyond the limits" has its full row too, as 40000
  // pixels at 1 bit are 5000 bytes, and it has a table, which leaves the size as the reason.
  const std::vector<uint8_t> bits(64, 0);
  const RGBQUAD table[2] = {};
  const struct {
    const char* name;
    BITMAPINFOHEADER header;
    std::vector<uint8_t> bits;
    bool withTable;
    int32_t code;
  } cases[] = {
      {"run-length", Header(4, 4, 8, BI_RLE8), bits, true, IMAGE_ERR_COMPRESSION},
      {"bit fields", Header(4, 4, 16, BI_BITFIELDS), bits, false, IMAGE_ERR_COMPRESSION},
      {"8 bits, no table", Header(4, 4, 8), bits, false, IMAGE_ERR_ARGUMENT},
      {"1 bit, no table", Header(4, 4, 1), bits, false, IMAGE_ERR_ARGUMENT},
      {"no bits", Header(4, 4, 24), {}, false, IMAGE_ERR_ARGUMENT},
      {"rows missing", Header(4, 4, 24), std::vector<uint8_t>(47, 0), false, IMAGE_ERR_READ},
      {"zero width", Header(0, 4, 24), bits, false, IMAGE_ERR_ARGUMENT},
      {"beyond the limits", Header(40000, 1, 1), std::vector<uint8_t>(5000, 0), true, IMAGE_ERR_MEMORY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ImageFromDib(c.bits, &c.header,
                              c.withTable ? std::span<const RGBQUAD>(table) : std::span<const RGBQUAD>()));
    EXPECT_EQ(ImageGetLastError(), c.code);
  }
  EXPECT_FALSE(ImageFromDib(bits, nullptr, {}));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  // A good call afterwards clears the code.
  const BITMAPINFOHEADER good = Header(3, 2, 24);
  EXPECT_TRUE(ImageFromDib(Dib24(false), &good, {}));
  EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
}

// A packed DIB: header, colour table, rows.
std::vector<uint8_t> Pack(const BITMAPINFOHEADER& h, const std::vector<RGBQUAD>& table,
                          const std::vector<uint8_t>& bits) {
  // The block must have the header's size before the header is stored, as the store writes through
  // a plain pointer. The table and rows are then appended directly behind it.
  std::vector<uint8_t> block(kBitmapInfoHeaderSize);
  StoreBitmapInfoHeader(h, block.data());
  for (const RGBQUAD& q : table) block.insert(block.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved});
  block.insert(block.end(), bits.begin(), bits.end());
  return block;
}

TEST(PackedDibToImage, TheColourCountPlacesTableAndBitsAlike) {
  // Two colours used of an 8-bit table: the rows follow right after those two entries.
  BITMAPINFOHEADER h = Header(2, 1, 8);
  // Without this count an 8-bit DIB has 256 table entries, and the rows would be looked for 1024
  // bytes after the header instead of 8. Indices 1, 0 then select {40, 50, 60} and {10, 20, 30},
  // giving 60, 50, 40, 30, 20, 10.
  h.biClrUsed = 2;
  const std::vector<uint8_t> block = Pack(h, {{10, 20, 30, 0}, {40, 50, 60, 0}}, {1, 0, 0, 0});
  ImageEngine engine;
  int32_t w = -1;
  int32_t ht = -1;
  RgbImageHandle p = PackedDibToImage(engine, block, &w, &ht);
  ASSERT_TRUE(p) << engine.code;
  EXPECT_EQ(w, 2);
  EXPECT_EQ(ht, 1);
  EXPECT_EQ(PixelsOf(*p), (std::vector<uint8_t>{60, 50, 40, 30, 20, 10}));
}

TEST(PackedDibToImage, ReportsTheSizeAlsoWhenConversionFails) {
  ImageEngine engine;
  int32_t w = -1;
  int32_t h = -1;
  // 5 × 7 pixels at 4 bytes are exactly 140 bytes, so the rows are complete and the compression is
  // what stops the conversion. The height is reported as 7, without its sign.
  const std::vector<uint8_t> bitfields =
      Pack(Header(5, -7, 32, BI_BITFIELDS), {}, std::vector<uint8_t>(140, 0));
  EXPECT_FALSE(PackedDibToImage(engine, bitfields, &w, &h));
  EXPECT_EQ(engine.code, IMAGE_ERR_COMPRESSION);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 7);

  ImageEngine shortTable;
  const std::vector<uint8_t> noRoom = Pack(Header(2, 1, 8), {{1, 2, 3, 0}}, {});  // 256 entries expected
  EXPECT_FALSE(PackedDibToImage(shortTable, noRoom, &w, &h));
  EXPECT_EQ(shortTable.code, IMAGE_ERR_READ);
  ImageEngine truncated;
  // 39 bytes are one short of the 40-byte header.
  EXPECT_FALSE(PackedDibToImage(truncated, std::vector<uint8_t>(39, 0), &w, &h));
  EXPECT_EQ(truncated.code, IMAGE_ERR_READ);
}

TEST(ImageBitmaps, ToBitmapAndBackGivesTheSamePixels) {
  const std::vector<uint8_t> picture = Picture();
  BitmapPtr bitmap = ImageToBitmap(picture.data(), 3, 2);
  ASSERT_TRUE(bitmap);
  EXPECT_FALSE(bitmap->IsMonochrome());
  // QImage gives pixels as 0xAARRGGBB, so blue is 0x0000FF after the alpha is masked off. A
  // COLORREF would hold the same blue as 0xFF0000.
  EXPECT_EQ(bitmap->Image().pixel(2, 0) & 0xFFFFFF, 0x0000FFu);
  int32_t w = 0;
  int32_t h = 0;
  RgbImageHandle back = ImageFromBitmap(bitmap, &w, &h);
  ASSERT_TRUE(back);
  EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(PixelsOf(*back), picture);
}

TEST(ImageBitmaps, MonochromeBitmapsReadAsBlackAndWhite) {
  // With 9 pixels in a row, pixel 8 lies in the second byte of a 1-bit row, which checks the step
  // from one byte to the next.
  BitmapPtr mono = Bitmap::Create(9, 2, Bitmap::Format::Monochrome);
  mono->Image().setPixel(8, 1, 0xFFFFFFFFu);
  int32_t w = 0;
  int32_t h = 0;
  RgbImageHandle p = ImageFromBitmap(mono, &w, &h);
  ASSERT_TRUE(p);
  // Pixel 8 starts at byte 24 of its row; the byte read is its red value.
  EXPECT_EQ(p->Row(1)[8 * 3], 255);
  EXPECT_EQ(p->Row(0)[8 * 3], 0);
}

TEST(ImageBitmaps, FailuresCarryTheirCodes) {
  EXPECT_FALSE(ImageToBitmap(nullptr, 3, 2));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  // Start values other than 0 show that a failed call resets the sizes.
  int32_t w = 7;
  int32_t h = 7;
  EXPECT_FALSE(ImageFromBitmap(nullptr, &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);

  // A device that cannot hand out device-independent bits, and no device at all.
  DeviceCaps printer;
  // RC_DI_BITMAP is left out, and this alone must lead to the device error, although the context
  // has a valid bitmap.
  printer.rasterCaps = RC_BITBLT;
  Dc noDib(Bitmap::Create(4, 4, Bitmap::Format::TrueColor), printer);
  BitmapPtr bitmap = Bitmap::Create(2, 2, Bitmap::Format::TrueColor);
  ImageEngine engine;
  EXPECT_FALSE(FromBitmap(engine, bitmap, &w, &h, &noDib));
  EXPECT_EQ(engine.code, IMAGE_ERR_DEVICE);
  ImageEngine none;
  EXPECT_FALSE(FromBitmap(none, bitmap, &w, &h, nullptr));
  EXPECT_EQ(none.code, IMAGE_ERR_DEVICE);
}

TEST(ImageDraw, DrawsOneToOneAndStretched) {
  const std::vector<uint8_t> picture = Picture();
  auto dc = test::MakeDc(8, 6, 0x00FFFF);
  EXPECT_EQ(ImageDraw(dc.get(), picture.data(), 3, 2, 1, 1, 3, 2), 1);
  EXPECT_EQ(Px(*dc, 1, 1), MakeRgb(255, 0, 0));
  EXPECT_EQ(Px(*dc, 3, 1), MakeRgb(0, 0, 255));
  EXPECT_EQ(Px(*dc, 3, 2), MakeRgb(128, 128, 128));
  // The picture covers columns 1 to 3, so column 4 must still hold the fill colour.
  EXPECT_EQ(Px(*dc, 4, 1), 0x00FFFFu);

  auto big = test::MakeDc(6, 4, 0);
  // Doubling maps target pixel (x, y) to source (x / 2, y / 2): (5, 3) reads (2, 1), grey, and (2,
  // 1) reads (1, 0), green.
  EXPECT_EQ(ImageDraw(big.get(), picture.data(), 3, 2, 0, 0, 6, 4), 1);
  EXPECT_EQ(Px(*big, 1, 1), MakeRgb(255, 0, 0));
  EXPECT_EQ(Px(*big, 5, 3), MakeRgb(128, 128, 128));
  EXPECT_EQ(Px(*big, 2, 2), MakeRgb(0, 0, 0));
  EXPECT_EQ(Px(*big, 2, 1), MakeRgb(0, 255, 0));
}

TEST(ImageDraw, RefusesDevicesWithoutStretchingAndMissingArguments) {
  const std::vector<uint8_t> picture = Picture();
  DeviceCaps caps;
  // RC_STRETCHBLT is missing. The call is refused even though source and target are both 3 × 2 and
  // nothing would be scaled.
  caps.rasterCaps = RC_BITBLT | RC_DI_BITMAP;
  Dc printer(Bitmap::Create(4, 4, Bitmap::Format::TrueColor), caps);
  EXPECT_EQ(ImageDraw(&printer, picture.data(), 3, 2, 0, 0, 3, 2), 0);
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_DEVICE);
  auto dc = test::MakeDc(4, 4, 0);
  EXPECT_EQ(ImageDraw(dc.get(), nullptr, 3, 2, 0, 0, 3, 2), 0);
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_EQ(ImageDraw(nullptr, picture.data(), 3, 2, 0, 0, 3, 2), 0);
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
}

TEST(ImageDrawTransparent, KeepsTheBackgroundWhereTheKeyColourIs) {
  // Key: pure green. The grey and black pixels are drawn; red differs from the key.
  const std::vector<uint8_t> picture = Picture();
  const COLORREF background = MakeRgb(10, 20, 30);
  for (bool memoryTarget : {false, true}) {
    SCOPED_TRACE(memoryTarget ? "memory context" : "device context");
    auto device = test::MakeDc(6, 4, background);
    // Declared outside the branch so that the context outlives it; target points into it until the
    // end of the pass.
    std::unique_ptr<Dc> memory;
    Dc* target = device.get();
    if (memoryTarget) {
      memory = Dc::CreateCompatibleDC(device.get());
      // The bitmap is made to match the device, not the new memory context: in GDI such a context
      // starts with a 1 × 1 monochrome bitmap, and one made to match that would be monochrome too.
      memory->SelectBitmap(device->CreateCompatibleBitmap(6, 4));
      memory->FillSolidRect(Rect{0, 0, 6, 4}, background);
      target = memory.get();
    }
    // Colours of the target must not leak into the result.
    target->SetTextColor(MakeRgb(1, 2, 3));
    // GDI turns the two values of a monochrome source into the target's text and background
    // colours. These odd values would show up in the pixels below if drawing relied on them.
    target->SetBkColor(MakeRgb(4, 5, 6));
    EXPECT_EQ(ImageDrawTransparent(target, picture.data(), 3, 2, 2, 1, MakeRgb(0, 255, 0)), 1);
    EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
    EXPECT_EQ(Px(*target, 2, 1), MakeRgb(255, 0, 0));
    EXPECT_EQ(Px(*target, 3, 1), background);  // the key
    EXPECT_EQ(Px(*target, 4, 1), MakeRgb(0, 0, 255));
    EXPECT_EQ(Px(*target, 3, 2), MakeRgb(0, 0, 0));
    EXPECT_EQ(Px(*target, 4, 2), MakeRgb(128, 128, 128));
    // Columns 5 and 1 lie directly beside the picture, which covers 2 to 4.
    EXPECT_EQ(Px(*target, 5, 1), background);
    EXPECT_EQ(Px(*target, 1, 1), background);
  }
}

TEST(ImageDrawTransparent, MaskBlitLeavesTheBitmapAsItWas) {
  BitmapPtr bitmap = Bitmap::Create(2, 1, Bitmap::Format::TrueColor);
  bitmap->Image().setPixel(0, 0, 0xFFFF0000u);
  bitmap->Image().setPixel(1, 0, 0xFF00FF00u);
  // A deep copy, so the comparison after the blit does not look at the same pixels twice.
  const QImage before = bitmap->Image().copy();
  auto dc = test::MakeDc(2, 1, 0x000000);
  ImageEngine engine;
  EXPECT_EQ(MaskBlit(engine, dc.get(), bitmap, 0, 0, MakeRgb(255, 0, 0)), 1);
  EXPECT_EQ(bitmap->Image(), before);
  // The target is black, so a drawn red key pixel would be noticed here.
  EXPECT_EQ(Px(*dc, 0, 0), 0u);
  EXPECT_EQ(Px(*dc, 1, 0), MakeRgb(0, 255, 0));
  ImageEngine noTarget;
  EXPECT_EQ(MaskBlit(noTarget, nullptr, bitmap, 0, 0, 0), 0);
  EXPECT_EQ(noTarget.code, IMAGE_ERR_ARGUMENT);
}

}  // namespace
}  // namespace kov
