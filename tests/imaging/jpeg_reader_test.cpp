#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "imaging/image_library.h"
#include "tests/imaging/image_test_util.h"
#include "tests/support/scratch_file.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

DecodedPicture DecodeMemory(const std::vector<uint8_t>& bytes) {
  DecodedPicture d;
  d.image = ImageLoadJpegMemory(bytes.data(), bytes.size(), &d.width, &d.height);
  d.code = ImageGetLastError();
  return d;
}

int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST(JpegReader, TestImagesMatchTheReferenceDecodes) {
  struct Case {
    const char* jpeg;
    const char* reference;
  } cases[] = {
      {"testorig.jpg", "ref-djpeg-islow/testorig.ppm"},
      {"testimgint.jpg", "ref-djpeg-islow/testimgint.ppm"},
      {"testimgp.jpg", "ref-djpeg-islow/testimgint.ppm"},
      {"testimgari.jpg", "ref-djpeg-islow/testimgint.ppm"},
      {"testimggray.jpg", "ref-djpeg-islow/testimggray.pgm"},
      {"testimgcrop.jpg", "ref-djpeg-islow/testimgcrop.ppm"},
  };
  for (const Case& c : cases) {
    const std::string path = TestDataPath(std::string("jpeg/") + c.jpeg);
    const PnmPicture ref = ReadPnm(TestDataPath(std::string("jpeg/") + c.reference));
    // The file form and the memory form decode the same bytes alike.
    DecodedPicture file;
    file.image = ImageLoadJpegFile(path.c_str(), &file.width, &file.height);
    file.code = ImageGetLastError();
    DecodedPicture memory = DecodeMemory(ReadWholeFile(path));
    for (const DecodedPicture* d : {&file, &memory}) {
      ASSERT_TRUE(d->image) << c.jpeg << " code " << d->code;
      EXPECT_EQ(d->code, IMAGE_OK) << c.jpeg;
      EXPECT_EQ(d->width, ref.width) << c.jpeg;
      EXPECT_EQ(d->height, ref.height) << c.jpeg;
      const std::vector<uint8_t> got = PixelsOf(*d->image);
      ASSERT_EQ(got.size(), ref.rgb.size()) << c.jpeg;
      EXPECT_LE(MaxDifference(got, ref.rgb), 1) << c.jpeg;
    }
  }
}

TEST(JpegReader, TwelveBitPrecisionIsRefused) {
  DecodedPicture d = DecodeMemory(ReadWholeFile(TestDataPath("jpeg/testorig12.jpg")));
  EXPECT_FALSE(d.image);
  EXPECT_EQ(d.code, IMAGE_ERR_JPEG);
}

JpegFileSpec FlatPicture(JpegTestColor color, int32_t width, int32_t height, std::vector<uint8_t> sample) {
  JpegFileSpec spec;
  spec.width = width;
  spec.height = height;
  spec.color = color;
  for (int32_t i = 0; i < width * height; ++i)
    spec.samples.insert(spec.samples.end(), sample.begin(), sample.end());
  return spec;
}

TEST(JpegReader, GreyPicturesHaveEqualChannels) {
  JpegFileSpec spec;
  spec.width = 16;
  spec.height = 8;
  spec.color = JpegTestColor::kGrey;
  for (int i = 0; i < 16 * 8; ++i) spec.samples.push_back(static_cast<uint8_t>(i * 2));
  DecodedPicture d = DecodeMemory(WriteJpegFile(spec));
  ASSERT_TRUE(d.image);
  const std::vector<uint8_t> px = PixelsOf(*d.image);
  for (size_t i = 0; i < px.size(); i += 3) {
    EXPECT_EQ(px[i], px[i + 1]);
    EXPECT_EQ(px[i], px[i + 2]);
  }
}

TEST(JpegReader, CmykAndYcckAreConvertedAsAdobeInvertedInk) {
  // Adobe stores ink inverted: sample 255 is no ink. (c, m, y, k) = (255, 0, 128, 255) is no
  // cyan, full magenta, half yellow, no black: red 255, green 0, blue about 128. With k = 128
  // everything is halved.
  struct Case {
    JpegTestColor color;
    std::vector<uint8_t> cmyk;
    std::vector<int> rgb;
  } cases[] = {
      {JpegTestColor::kCmyk, {255, 0, 128, 255}, {255, 0, 128}},
      {JpegTestColor::kYcck, {255, 0, 128, 255}, {255, 0, 128}},
      {JpegTestColor::kCmyk, {255, 255, 255, 128}, {128, 128, 128}},
  };
  for (const Case& c : cases) {
    DecodedPicture d = DecodeMemory(WriteJpegFile(FlatPicture(c.color, 16, 16, c.cmyk)));
    ASSERT_TRUE(d.image) << d.code;
    EXPECT_EQ(d.width, 16);
    const uint8_t* p = d.image->Row(8) + 8 * 3;
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(p[ch], c.rgb[ch], 4) << "channel " << ch;
  }
}

TEST(JpegReader, BrokenAndCutBuffers) {
  const std::vector<uint8_t> good = ReadWholeFile(TestDataPath("jpeg/testorig.jpg"));
  // Length 0, and data that do not start with a start-of-image marker: fatal.
  const uint8_t one = 0;
  int32_t w = -1, h = -1;
  EXPECT_FALSE(ImageLoadJpegMemory(&one, 0, &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_JPEG);
  std::vector<uint8_t> notJpeg(good.begin() + 2, good.end());
  EXPECT_EQ(DecodeMemory(notJpeg).code, IMAGE_ERR_JPEG);
  // Cut inside the compressed data: an end-of-image marker is supplied where the data end.
  std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  DecodedPicture d = DecodeMemory(cut);
  ASSERT_TRUE(d.image);
  EXPECT_EQ(d.code, IMAGE_OK);
  EXPECT_EQ(d.width, 227);
  EXPECT_EQ(d.height, 149);
  // A cut inside the header is fatal.
  std::vector<uint8_t> header(good.begin(), good.begin() + 100);
  EXPECT_EQ(DecodeMemory(header).code, IMAGE_ERR_JPEG);
}

TEST(JpegReader, CommentsAndDensityOfTheLastDecode) {
  JpegFileSpec spec = FlatPicture(JpegTestColor::kRgb, 8, 8, {1, 2, 3});
  spec.comments = {"first", std::string("sec\0ond", 7)};
  spec.densityUnit = 1;
  spec.xDensity = 72;
  spec.yDensity = 96;
  ASSERT_TRUE(DecodeMemory(WriteJpegFile(spec)).image);
  ImageJpegInfo info = ImageGetJpegInfo();
  EXPECT_EQ(info.comments, (std::vector<std::string>{"first", "sec"}));
  EXPECT_EQ(info.densityUnit, 1);
  EXPECT_EQ(info.xDensity, 72);
  EXPECT_EQ(info.yDensity, 96);

  // No comments and no JFIF marker: the list empties, the library's default density stays.
  JpegFileSpec plain = FlatPicture(JpegTestColor::kRgb, 8, 8, {1, 2, 3});
  plain.jfif = false;
  ASSERT_TRUE(DecodeMemory(WriteJpegFile(plain)).image);
  info = ImageGetJpegInfo();
  EXPECT_TRUE(info.comments.empty());
  EXPECT_EQ(info.densityUnit, 0);
  EXPECT_EQ(info.xDensity, 1);
  EXPECT_EQ(info.yDensity, 1);
}

TEST(JpegReader, ArgumentAndOpenFailures) {
  JpegFileSpec spec = FlatPicture(JpegTestColor::kRgb, 8, 8, {1, 2, 3});
  spec.comments = {"kept"};
  const std::vector<uint8_t> bytes = WriteJpegFile(spec);
  ASSERT_TRUE(DecodeMemory(bytes).image);

  // Null arguments change neither the out-parameters nor the comment list.
  int32_t w = 5, h = 6;
  EXPECT_FALSE(ImageLoadJpegMemory(nullptr, 10, &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_FALSE(ImageLoadJpegMemory(bytes.data(), bytes.size(), nullptr, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_FALSE(ImageLoadJpegFile(nullptr, &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(ImageGetJpegInfo().comments, std::vector<std::string>{"kept"});

  // A file that cannot be opened: out-parameters 0, comment list empty.
  EXPECT_FALSE(ImageLoadJpegFile("/nonexistent/kov/picture.jpg", &w, &h));
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_OPEN);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(ImageGetJpegInfo().comments.empty());
  // Nor does a named pipe with no writer, rather than block (the alarm ends a hang).
  ScratchFile pipe({});
  ASSERT_EQ(unlink(pipe.Path()), 0);
  ASSERT_EQ(mkfifo(pipe.Path(), 0600), 0);
  alarm(60);
  EXPECT_FALSE(ImageLoadJpegFile(pipe.Path(), &w, &h));
  alarm(0);
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_OPEN);
}

// Offset of the frame header's height field (SOF marker + 5).
size_t FrameSizeOffset(const std::vector<uint8_t>& jpeg) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
  return 0;
}

TEST(JpegReader, OversizedPicturesAreRefusedBeforeDecoding) {
  const std::vector<uint8_t> good = ReadWholeFile(TestDataPath("jpeg/testimgp.jpg"));
  const size_t at = FrameSizeOffset(good);
  ASSERT_NE(at, 0u);
  struct Case {
    uint16_t width, height;
    int32_t code;
  } cases[] = {{32768, 8, IMAGE_ERR_MEMORY}, {8, 40000, IMAGE_ERR_MEMORY}, {32767, 4000, IMAGE_ERR_MEMORY}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = static_cast<uint8_t>(c.height >> 8);
    bytes[at + 1] = static_cast<uint8_t>(c.height);
    bytes[at + 2] = static_cast<uint8_t>(c.width >> 8);
    bytes[at + 3] = static_cast<uint8_t>(c.width);
    DecodedPicture d = DecodeMemory(bytes);
    EXPECT_FALSE(d.image);
    EXPECT_EQ(d.code, c.code) << c.width << " x " << c.height;
  }
}

TEST(JpegReader, WorkMemoryIsBounded) {
  // A progressive four-component picture of the largest pixel count would need more than the
  // library is allowed for its coefficients: the library refuses it up front.
  JpegFileSpec spec = FlatPicture(JpegTestColor::kCmyk, 16, 16, {1, 2, 3, 4});
  spec.progressive = true;
  std::vector<uint8_t> bytes = WriteJpegFile(spec);
  const size_t at = FrameSizeOffset(bytes);
  ASSERT_NE(at, 0u);
  bytes[at] = 0x20;  // 8192 × 8192
  bytes[at + 1] = 0x00;
  bytes[at + 2] = 0x20;
  bytes[at + 3] = 0x00;
  DecodedPicture d = DecodeMemory(bytes);
  EXPECT_FALSE(d.image);
  EXPECT_EQ(d.code, IMAGE_ERR_JPEG);
}

// Repeats the last scan of a progressive file (from its SOS marker up to the end-of-image
// marker) `extra` more times; the library accepts such repeats with a warning.
std::vector<uint8_t> WithRepeatedLastScan(const std::vector<uint8_t>& jpeg, int extra) {
  size_t sos = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
  const size_t eoi = jpeg.size() - 2;
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + eoi);
  for (int i = 0; i < extra; ++i) out.insert(out.end(), jpeg.begin() + sos, jpeg.begin() + eoi);
  out.insert(out.end(), jpeg.begin() + eoi, jpeg.end());
  return out;
}

TEST(JpegReader, FilesWithThousandsOfScansAreStopped) {
  const std::vector<uint8_t> progressive = ReadWholeFile(TestDataPath("jpeg/testimgp.jpg"));
  EXPECT_TRUE(DecodeMemory(WithRepeatedLastScan(progressive, 20)).image);
  DecodedPicture d = DecodeMemory(WithRepeatedLastScan(progressive, 1000));
  EXPECT_FALSE(d.image);
  EXPECT_EQ(d.code, IMAGE_ERR_JPEG);
}

}  // namespace
}  // namespace kov
