/*
 * Builds BMP files in memory, loads them by path and checks the pixels, sizes and error codes that
 * come back. A test fills a BmpFileSpec, WriteBmpFile turns it into bytes, and DecodeBmpBytes
 * stores those in a scratch file, loads it and gathers the results. Some bytes are cut or altered
 * after writing, to get files that break off or carry a wrong field. The run-length tests go
 * through DecodeRle, whose palette lets IndexAt turn a decoded pixel back into its index. The last
 * error and the progress callback outlive a call, so the order in which they are read and restored
 * matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "imaging/dib_row.h"
#include "imaging/image_library.h"
#include "tests/imaging/image_test_util.h"
#include "tests/support/scratch_file.h"
#include "writers/bmp_file_writer.h"

namespace kov {
namespace {

// The error code has to be fetched straight after the load, since a later imaging call could
// replace it. The scratch file lives until the return, so it is there for the whole load.
DecodedPicture DecodeBmpBytes(const std::vector<uint8_t>& bytes) {
  ScratchFile file(bytes);
  DecodedPicture d;
  d.image = ImageLoadBmpFile(file.Path(), &d.width, &d.height);
  d.code = ImageGetLastError();
  return d;
}

// A 3 × 2 picture with distinct pixels, top row first.
const std::vector<uint8_t> kSmallRgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};

BmpFileSpec Rgb24Spec(bool topDown) {
  BmpFileSpec spec;
  spec.width = 3;
  // A negative height marks a file whose rows are stored top first. PackBmpRows24 gets the same
  // flag, so header and row order agree and both forms hold one picture.
  spec.height = topDown ? -2 : 2;
  spec.pixels = PackBmpRows24(kSmallRgb, 3, 2, topDown);
  return spec;
}

TEST(BmpReader, BottomUpAndTopDownGiveTheSamePicture) {
  for (bool topDown : {false, true}) {
    // Both row orders are held against kSmallRgb, which is top row first; a loader that ignored
    // the sign of the height would return one of the two upside down. The height reported is 2
    // even where the file says -2.
    DecodedPicture d = DecodeBmpBytes(WriteBmpFile(Rgb24Spec(topDown)));
    ASSERT_TRUE(d.image) << "topDown " << topDown;
    EXPECT_EQ(d.code, IMAGE_OK);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(PixelsOf(*d.image), kSmallRgb);
  }
}

// Pictures of a million pixels and more are converted by several threads once read: the
// same pixels as the row-by-row table look-up, at 1, 4 and 8 bits, stored either way up; a
// file cut short fails as a smaller one does, and a cancel from the progress callback stops
// it while the rows are read.
TEST(BmpReader, LargeIndexedPicturesAsTheRowByRowLookUp) {
  // 1031 × 1020 is 1,051,620 pixels, just over the million at which the threaded path begins.
  // Smaller numbers here would leave that path untested.
  constexpr int32_t kWidth = 1031, kHeight = 1020;  // odd widths pad every row
  for (int bits : {1, 4, 8})
    for (bool topDown : {false, true}) {
      BmpFileSpec spec;
      spec.width = kWidth;
      spec.height = topDown ? -kHeight : kHeight;
      spec.bitCount = bits;
      // The multiplier is odd, so the low 24 bits differ for different i and no two palette
      // entries share a colour. A wrong index therefore shows up as a wrong pixel.
      for (uint32_t i = 0; i < (1u << bits); ++i) spec.palette.push_back((i * 0x9E3779B1u) & 0xFFFFFF);
      // Rows are padded to whole 32-bit words: at 1 bit (1031 + 31) / 32 = 33 words, 132 bytes; at
      // 4 bits 516 bytes; at 8 bits 1032 bytes.
      const int64_t stride = ((int64_t{kWidth} * bits + 31) / 32) * 4;
      spec.pixels.resize(static_cast<size_t>(stride * kHeight));
      uint32_t seed = 11;
      // The fixed seed makes the same bytes on each run. Padding bytes are filled as well, so a
      // loader that took them for pixels would be caught.
      for (uint8_t& b : spec.pixels) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
      const std::vector<uint8_t> bytes = WriteBmpFile(spec);
      DecodedPicture d = DecodeBmpBytes(bytes);
      ASSERT_TRUE(d.image) << bits << " bits";
      // Row r of the file is picture row r bottom-up, else row kHeight - 1 - r.
      std::vector<uint8_t> want(static_cast<size_t>(kWidth) * kHeight * 3);
      // The table is taken from the written file itself, behind the 14-byte file header and the
      // 40-byte info header, with 2, 16 or 256 entries for 1, 4 or 8 bits.
      const DibColorTable table =
          MakeDibColorTable(reinterpret_cast<const uint8_t*>(bytes.data() + 14 + 40), int64_t{1} << bits);
      for (int32_t r = 0; r < kHeight; ++r) {
        // Top-down, file row r is picture row r; bottom-up, file row 0 lands on picture row 1019
        // and file row 1019 on picture row 0.
        const int32_t y = topDown ? r : kHeight - 1 - r;
        ConvertDibRow(spec.pixels.data() + stride * r, want.data() + size_t(y) * kWidth * 3, kWidth, bits,
                      &table);
      }
      // Compared as a bool, so that a mismatch reports the case and not bytes out of two vectors
      // of over three million.
      EXPECT_TRUE(PixelsOf(*d.image) == want) << bits << " bits, top-down " << topDown;

      // One byte less leaves the last stored row incomplete, which has to fail the whole load and
      // return no partial picture.
      const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
      DecodedPicture c = DecodeBmpBytes(cut);
      EXPECT_FALSE(c.image);
      EXPECT_EQ(c.code, IMAGE_ERR_READ);
    }

  BmpFileSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.bitCount = 8;
  spec.palette.assign(256, 0x123456);
  // (1031 + 3) / 4 * 4 gives the padded row of 1032 bytes. The content is of no interest here,
  // since the load is to be stopped.
  spec.pixels.assign(static_cast<size_t>((kWidth + 3) / 4 * 4) * kHeight, 7);
  const std::vector<uint8_t> bytes = WriteBmpFile(spec);
  // Static, so that the lambda below can use it without a capture and still convert to a plain
  // function pointer. It is set to 0 in a separate statement because a static's initialiser runs
  // once per process, while the test may be repeated.
  static int calls;
  calls = 0;
  // The callback returns 1 for calls 1 to 9 and 0 for the tenth, which asks for the cancel.
  const ImageProgressProc before =
      ImageSetProgressCallback([](int32_t, int32_t) -> int32_t { return ++calls < 10; });
  DecodedPicture d = DecodeBmpBytes(bytes);
  // The earlier callback goes back before the checks; otherwise this one would stay installed and
  // cancel loads in later tests.
  ImageSetProgressCallback(before);
  EXPECT_FALSE(d.image);
  EXPECT_EQ(d.code, IMAGE_ERR_CANCELLED);
  // Exactly 10: the loader must not call back again once it has been told to stop.
  EXPECT_EQ(calls, 10);
}

TEST(BmpReader, EightBitTableSize) {
  // Indices 5 and 20: colours-used 0 means 256 entries, so both are in the table; with
  // colours-used 16, only 16 entries are read and index 20 finds none (black).
  std::vector<uint32_t> palette(256);
  // Entry i is (i + 1) times 0x010203, cut to 24 bits: entry 5 is 0x060C12 and entry 20 is
  // 0x152A3F. The low byte is red, so index 5 decodes to red 18, green 12, blue 6.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = 0x010203 * (i + 1) & 0xFFFFFF;
  const std::vector<uint8_t> indices = {5, 20};
  // colorsUsed goes into the header, entries is how many colours are written to the file. The two
  // differ for 0, where the header leaves the count to the bit depth.
  struct Case {
    uint32_t colorsUsed;
    size_t entries;
    bool index20Black;
  } cases[] = {{0, 256, false}, {16, 16, true}};
  for (const Case& c : cases) {
    BmpFileSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bitCount = 8;
    spec.colorsUsed = c.colorsUsed;
    spec.palette.assign(palette.begin(), palette.begin() + c.entries);
    spec.pixels = PackBmpRows8(indices, 2, 1, false);
    DecodedPicture d = DecodeBmpBytes(WriteBmpFile(spec));
    ASSERT_TRUE(d.image) << c.colorsUsed;
    const uint8_t* p = d.image->Pixels();
    EXPECT_EQ(p[0], palette[5] & 0xFF);
    EXPECT_EQ(p[1], (palette[5] >> 8) & 0xFF);
    EXPECT_EQ(p[2], (palette[5] >> 16) & 0xFF);
    if (c.index20Black) {
      // The three bytes ORed together are 0 just when red, green and blue are all 0.
      EXPECT_EQ(p[3] | p[4] | p[5], 0);
    } else {
      EXPECT_EQ(p[3], palette[20] & 0xFF);
    }
  }
}

TEST(BmpReader, LongerInfoHeadersTakeTheirTableAfterTheWholeHeader) {
  // V4 (108) and V5 (124) headers: the colour table follows the full header, the pixels
  // are found through the data offset.
  for (uint32_t infoSize : {40u, 108u, 124u}) {
    BmpFileSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bitCount = 8;
    spec.colorsUsed = 2;
    spec.infoSize = infoSize;
    spec.palette = {0x0000FF, 0x00FF00};
    // Index 1 comes first, so the expected row is green and then red. A table looked for 40 bytes
    // into a 108- or 124-byte header would give other colours.
    spec.pixels = PackBmpRows8({1, 0}, 2, 1, false);
    DecodedPicture d = DecodeBmpBytes(WriteBmpFile(spec));
    ASSERT_TRUE(d.image) << infoSize;
    EXPECT_EQ(PixelsOf(*d.image), (std::vector<uint8_t>{0, 255, 0, 255, 0, 0})) << infoSize;
  }
}

TEST(BmpReader, FailuresAndTheirCodes) {
  BmpFileSpec good = Rgb24Spec(false);
  const std::vector<uint8_t> goodBytes = WriteBmpFile(good);
  // Applies one change to a copy of the good spec and returns the file bytes, so that a case
  // differs from a loadable file in one respect and the cases don't affect one another.
  auto with = [&](auto change) {
    BmpFileSpec s = good;
    change(s);
    return WriteBmpFile(s);
  };
  std::vector<uint8_t> notBm = goodBytes;
  notBm[0] = 'X';
  std::vector<uint8_t> os2 = goodBytes;
  // Byte 14 is the low byte of the info header's size field, right behind the 14-byte file header.
  os2[14] = 12;  // BITMAPCOREHEADER: its fields are 16-bit, not where the 40-byte header has them
  std::vector<uint8_t> shortPixels(goodBytes.begin(), goodBytes.end() - 1);
  std::vector<uint8_t> badOffset = goodBytes;
  // Bytes 10 to 13 hold the data offset, low byte first, so 0x80 in byte 13 sets bit 31.
  badOffset[13] = 0x80;  // pixel data offset beyond 2 GB: the seek fails or the read comes up short

  // The cuts at 10 and 40 bytes end inside the 14-byte file header and inside the info header,
  // which runs to byte 54. The size cases expect IMAGE_ERR_MEMORY although their pixel data is
  // short too, so the size check has to come before the pixels are read. A height of -2^31 has no
  // positive counterpart in 32 bits and must be refused without negating it in that type.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t code;
  } cases[] = {
      {"empty", {}, IMAGE_ERR_READ},
      {"short file header", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 10), IMAGE_ERR_READ},
      {"short info header", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 40), IMAGE_ERR_READ},
      {"no BM", notBm, IMAGE_ERR_FORMAT},
      {"OS/2 core header", os2, IMAGE_ERR_FORMAT},
      {"OS/2 2.x short header", with([](BmpFileSpec& s) { s.infoSize = 16; }), IMAGE_ERR_FORMAT},
      {"header one byte short", with([](BmpFileSpec& s) { s.infoSize = 39; }), IMAGE_ERR_FORMAT},
      {"bit fields", with([](BmpFileSpec& s) { s.compression = 3; }), IMAGE_ERR_FORMAT},
      {"2 bits per pixel", with([](BmpFileSpec& s) { s.bitCount = 2; }), IMAGE_ERR_FORMAT},
      {"RLE8 at 24 bits", with([](BmpFileSpec& s) { s.compression = 1; }), IMAGE_ERR_FORMAT},
      {"short pixel data", shortPixels, IMAGE_ERR_READ},
      {"data offset far away", badOffset, IMAGE_ERR_READ},
      {"too wide", with([](BmpFileSpec& s) { s.width = 32768; }), IMAGE_ERR_MEMORY},
      {"too many pixels", with([](BmpFileSpec& s) { s.width = 32767, s.height = 4097; }), IMAGE_ERR_MEMORY},
      {"height of -2^31", with([](BmpFileSpec& s) { s.height = INT32_MIN; }), IMAGE_ERR_MEMORY},
      {"height 0", with([](BmpFileSpec& s) { s.height = 0; }), IMAGE_ERR_MEMORY},
      {"short colour table", with([](BmpFileSpec& s) {
         // The good spec has no palette, and with the pixels gone as well nothing is left that
         // could be read as colour entries.
         s.bitCount = 8;
         s.pixels.clear();
       }),
       IMAGE_ERR_READ},
  };
  for (const Case& c : cases) {
    DecodedPicture d = DecodeBmpBytes(c.bytes);
    EXPECT_FALSE(d.image) << c.name;
    EXPECT_EQ(d.code, c.code) << c.name;
  }
}

// Differs from height 0, which FailuresAndTheirCodes expects as IMAGE_ERR_MEMORY: here there is no
// picture but the code is IMAGE_OK, so a caller can't judge success by the code alone.
TEST(BmpReader, WidthZeroOrLessIsNoPictureAndNoError) {
  for (int32_t width : {0, -3}) {
    BmpFileSpec spec = Rgb24Spec(false);
    spec.width = width;
    DecodedPicture d = DecodeBmpBytes(WriteBmpFile(spec));
    EXPECT_FALSE(d.image);
    EXPECT_EQ(d.code, IMAGE_OK);
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.height, 0);
  }
}

TEST(BmpReader, BadArgumentsAndMissingFile) {
  // Start values other than 0, so that the zeros checked after the failed open must have been
  // written by the loader.
  int32_t w = 7, h = 7;
  EXPECT_FALSE(ImageLoadBmpFile(nullptr, &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  ScratchFile file(WriteBmpFile(Rgb24Spec(false)));
  EXPECT_FALSE(ImageLoadBmpFile(file.Path(), nullptr, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_FALSE(ImageLoadBmpFile(file.Path(), &w, nullptr));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_FALSE(ImageLoadBmpFile("/nonexistent/kov/picture.bmp", &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_OPEN);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // A named pipe with no writer does not open, rather than block (the alarm ends a hang).
  ScratchFile pipe({});
  // mkfifo fails on a name that exists, so the scratch file is removed first and the pipe takes
  // over its path.
  ASSERT_EQ(unlink(pipe.Path()), 0);
  ASSERT_EQ(mkfifo(pipe.Path(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer. If the loader did that, SIGALRM would
  // end the process after 60 seconds; alarm(0) calls it off once the load has returned.
  alarm(60);
  EXPECT_FALSE(ImageLoadBmpFile(pipe.Path(), &w, &h));
  alarm(0);
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_OPEN);
}

TEST(BmpReader, SixteenBitsAreFiveFiveFive) {
  BmpFileSpec spec;
  spec.width = 3;
  spec.height = 1;
  spec.bitCount = 16;
  // 0, 0x7FFF, and 0xFC00 (top bit ignored, red 31).
  spec.pixels = {0x00, 0x00, 0xFF, 0x7F, 0x00, 0xFC, 0, 0};
  DecodedPicture d = DecodeBmpBytes(WriteBmpFile(spec));
  ASSERT_TRUE(d.image);
  // A 5-bit 0 comes out as 7 and 31 as 255, so black in the file is (7, 7, 7). 0xFC00 has red 31
  // and green and blue 0, which gives (255, 7, 7).
  EXPECT_EQ(PixelsOf(*d.image), (std::vector<uint8_t>{7, 7, 7, 255, 255, 255, 255, 7, 7}));
}

// ---- run-length forms ----

DecodedPicture DecodeRle(int bits, int32_t width, int32_t height, std::vector<uint8_t> codes) {
  // Wraps raw run-length codes in a file whose palette can be read backwards. Compression 1 is
  // RLE8 and 2 is RLE4; both get the same 16 colours, so the tests can speak of indices at either
  // depth.
  BmpFileSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitCount = static_cast<uint16_t>(bits);
  spec.compression = bits == 8 ? 1 : 2;
  spec.colorsUsed = 16;
  for (uint32_t i = 0; i < 16; ++i)
    spec.palette.push_back(i * 0x100000 + i * 0x10 + 1);  // red = 16i + 1, blue = 16i
  spec.pixels = std::move(codes);
  return DecodeBmpBytes(WriteBmpFile(spec));
}

// Palette index at picture pixel (x, y), read back from its red byte; -1 for untouched black.
int IndexAt(const RgbImage& image, int32_t x, int32_t y) {
  // Index 7 has red 16 * 7 + 1 = 113, and (113 - 1) / 16 is 7 again. The added 1 keeps index 0,
  // with red 1, apart from pixels no code has written.
  const uint8_t* p = image.Row(y) + x * 3;
  if (p[0] == 0 && p[2] == 0) return -1;
  return (p[0] - 1) / 16;
}

std::vector<int> RowIndices(const RgbImage& image, int32_t y) {
  std::vector<int> out;
  for (int32_t x = 0; x < image.Width(); ++x) out.push_back(IndexAt(image, x, y));
  return out;
}

TEST(BmpRle, Rle8Codes) {
  DecodedPicture d = DecodeRle(8, 8, 3,
                               {0x03, 0x07,                    // bottom row (y = 2): 7 7 7
                                0x00, 0x02, 0x02, 0x01,        // delta: 2 right, 1 up, to (5, 1)
                                0x00, 0x03, 0x01, 0x02, 0x03,  // absolute 1 2 3
                                0x00,                          // padding after the odd run
                                0x00, 0x00,                    // end of line: (0, 0)
                                0x02, 0x09, 0x00, 0x01});      // 9 9, end of bitmap
  ASSERT_TRUE(d.image) << d.code;
  EXPECT_EQ(d.code, IMAGE_OK);
  // Pixels passed over by the delta, or left over when a line ends early, stay black and read as
  // -1, not as index 0.
  EXPECT_EQ(RowIndices(*d.image, 2), (std::vector<int>{7, 7, 7, -1, -1, -1, -1, -1}));
  EXPECT_EQ(RowIndices(*d.image, 1), (std::vector<int>{-1, -1, -1, -1, -1, 1, 2, 3}));
  EXPECT_EQ(RowIndices(*d.image, 0), (std::vector<int>{9, 9, -1, -1, -1, -1, -1, -1}));
}

TEST(BmpRle, Rle4Codes) {
  // A run takes the high and low half of its byte in turn, so five pixels of 0x12 are 1 2 1 2 1.
  // The absolute run of three needs two bytes, already an even number, so no padding follows.
  // Together 5 + 3 pixels fill the width of 8.
  DecodedPicture d = DecodeRle(4, 8, 1,
                               {0x05, 0x12,              // 1 2 1 2 1
                                0x00, 0x03, 0x12, 0x30,  // absolute 1 2 3
                                0x00, 0x01});
  ASSERT_TRUE(d.image) << d.code;
  EXPECT_EQ(RowIndices(*d.image, 0), (std::vector<int>{1, 2, 1, 2, 1, 1, 2, 3}));
}

TEST(BmpRle, EdgesAndFailures) {
  // The pictures are 4 pixels wide, so a run of 4 just fits and one of 5 is refused. One end of
  // line past the top row is accepted, a second one or a run there is not. The long RLE4 run asks
  // for 255 pixels with three bytes present and expects a format error, so the width is checked
  // before the missing bytes are noticed.
  struct Case {
    const char* name;
    int bits;
    int32_t height;
    std::vector<uint8_t> codes;
    int32_t code;
  } cases[] = {
      {"run ends at the right edge", 8, 1, {0x04, 0x01, 0x00, 0x01}, IMAGE_OK},
      {"run past the right edge", 8, 1, {0x05, 0x01, 0x00, 0x01}, IMAGE_ERR_FORMAT},
      {"absolute run past the right edge",
       8,
       1,
       {0x00, 0x05, 1, 2, 3, 4, 5, 0, 0x00, 0x01},
       IMAGE_ERR_FORMAT},
      {"delta past the right edge", 8, 1, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}, IMAGE_ERR_FORMAT},
      {"delta above the top, then a run", 8, 2, {0x00, 0x02, 0x00, 0x02, 0x01, 0x01}, IMAGE_ERR_FORMAT},
      // Writers that end every row, the top one included, with end of line leave the row
      // at -1 just before end of bitmap.
      {"end of line after every row",
       8,
       2,
       {0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x01},
       IMAGE_OK},
      {"two ends of line past the top", 8, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, IMAGE_ERR_FORMAT},
      {"a run after the top row", 8, 1, {0x00, 0x00, 0x01, 0x01, 0x00, 0x01}, IMAGE_ERR_FORMAT},
      {"no end of bitmap", 8, 1, {0x02, 0x01}, IMAGE_ERR_READ},
      {"ends inside an escape", 8, 1, {0x00}, IMAGE_ERR_READ},
      {"negative height", 8, -1, {0x00, 0x01}, IMAGE_ERR_MEMORY},
      {"RLE4 run past the edge", 4, 1, {0x05, 0x12, 0x00, 0x01}, IMAGE_ERR_FORMAT},
      {"RLE4 long absolute run", 4, 1, {0x00, 0xFF, 0x12, 0x34, 0x56}, IMAGE_ERR_FORMAT},
  };
  for (const Case& c : cases) {
    DecodedPicture d = DecodeRle(c.bits, 4, c.height, c.codes);
    EXPECT_EQ(d.code, c.code) << c.name;
    // A picture comes back exactly when the code is IMAGE_OK; what was decoded before a failure is
    // not handed out.
    EXPECT_EQ(static_cast<bool>(d.image), c.code == IMAGE_OK) << c.name;
  }
}

TEST(BmpRle, OutHeightIsTheStoredHeight) {
  // End of bitmap as the very first code is a complete picture: 4 × 2, with nothing written to it.
  DecodedPicture d = DecodeRle(8, 4, 2, {0x00, 0x01});
  ASSERT_TRUE(d.image);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(RowIndices(*d.image, 0), (std::vector<int>{-1, -1, -1, -1}));
}

}  // namespace
}  // namespace kov
