// The real-world BMP files of the test data: the good ones decode (except the two forms
// this reader refuses), pictures stored in different encodings agree, and the bad ones
// fail cleanly or decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "imaging/bmp_reader.h"
#include "imaging/image_library.h"
#include "tests/imaging/image_test_util.h"

namespace kov {
namespace {

DecodedPicture Load(const std::string& path) {
  DecodedPicture l;
  l.image = ImageLoadBmpFile(path.c_str(), &l.width, &l.height);
  l.code = ImageGetLastError();
  return l;
}

TEST(BmpSuite, GoodFilesDecodeOrAreRefusedAsUnsupported) {
  // Bit-field compression and the OS/2 core header are outside what this reader handles.
  const std::map<std::string, int32_t> refused = {
      {"pal8os2.bmp", IMAGE_ERR_FORMAT},      {"rgb16-565.bmp", IMAGE_ERR_FORMAT},
      {"rgb16-565pal.bmp", IMAGE_ERR_FORMAT}, {"rgb16bfdef.bmp", IMAGE_ERR_FORMAT},
      {"rgb32bf.bmp", IMAGE_ERR_FORMAT},      {"rgb32bfdef.bmp", IMAGE_ERR_FORMAT},
  };
  int decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("bmp/g"))) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".bmp") continue;
    DecodedPicture l = Load(entry.path().string());
    auto it = refused.find(name);
    if (it != refused.end()) {
      EXPECT_FALSE(l.image) << name;
      EXPECT_EQ(l.code, it->second) << name;
      continue;
    }
    ASSERT_TRUE(l.image) << name << " code " << l.code;
    EXPECT_EQ(l.code, IMAGE_OK) << name;
    EXPECT_EQ(l.image->Width(), l.width) << name;
    EXPECT_EQ(l.image->Height(), l.height) << name;
    ++decoded;
  }
  EXPECT_EQ(decoded, 21);
}

TEST(BmpSuite, OnePictureInManyEncodingsDecodesAlike) {
  const std::vector<std::vector<std::string>> groups = {
      {"pal8.bmp", "pal8-0.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp", "pal8v5.bmp"},
      {"pal4.bmp", "pal4rle.bmp"},
      {"pal1.bmp", "pal1wb.bmp"},
      {"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp"},
  };
  for (const auto& group : groups) {
    DecodedPicture first = Load(TestDataPath("bmp/g/" + group[0]));
    ASSERT_TRUE(first.image) << group[0];
    for (size_t i = 1; i < group.size(); ++i) {
      DecodedPicture other = Load(TestDataPath("bmp/g/" + group[i]));
      ASSERT_TRUE(other.image) << group[i];
      EXPECT_EQ(other.width, first.width) << group[i];
      EXPECT_EQ(other.height, first.height) << group[i];
      EXPECT_TRUE(PixelsOf(*other.image) == PixelsOf(*first.image))
          << group[i] << " differs from " << group[0];
    }
  }
}

TEST(BmpSuite, PalettedPicturesMatchTheTrueColourOne) {
  // pal8 has 252 colours, enough for every colour of the picture that rgb24 holds.
  DecodedPicture pal8 = Load(TestDataPath("bmp/g/pal8.bmp"));
  DecodedPicture rgb24 = Load(TestDataPath("bmp/g/rgb24.bmp"));
  ASSERT_TRUE(pal8.image && rgb24.image);
  const std::vector<uint8_t> a = PixelsOf(*pal8.image), b = PixelsOf(*rgb24.image);
  ASSERT_EQ(a.size(), b.size());
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  EXPECT_LT(worst, 64);
}

TEST(BmpSuite, BadFilesFailWithACodeOrDecode) {
  // A broken file is too large to hold, too short, or not a form this reader takes; none
  // may fail for a reason that says nothing about its bytes. A width of 0 or less is no
  // picture and no error.
  const std::set<int32_t> allowed = {IMAGE_ERR_MEMORY, IMAGE_ERR_READ, IMAGE_ERR_FORMAT};
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("bmp/b"))) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".bmp") continue;
    DecodedPicture l = Load(entry.path().string());
    if (l.image) {
      EXPECT_EQ(l.code, IMAGE_OK) << name;
      EXPECT_EQ(l.image->Width(), l.width) << name;
    } else if (l.code == IMAGE_OK) {
      EXPECT_EQ(l.width, 0) << name;
      EXPECT_EQ(l.height, 0) << name;
    } else {
      EXPECT_TRUE(allowed.count(l.code)) << name << " code " << l.code;
    }
  }
  // Specific outcomes worth keeping.
  EXPECT_EQ(Load(TestDataPath("bmp/b/reallybig.bmp")).code, IMAGE_ERR_MEMORY);
  EXPECT_EQ(Load(TestDataPath("bmp/b/badbitcount.bmp")).code, IMAGE_ERR_FORMAT);
  EXPECT_EQ(Load(TestDataPath("bmp/b/shortfile.bmp")).code, IMAGE_ERR_READ);
  EXPECT_EQ(Load(TestDataPath("bmp/b/rletopdown.bmp")).code, IMAGE_ERR_MEMORY);
  DecodedPicture badIndex = Load(TestDataPath("bmp/b/pal8badindex.bmp"));
  EXPECT_TRUE(badIndex.image);
}

TEST(BmpSuite, FilesDecodeAsTheirBytesDo) {
  // The path loader reads a file only as far as its picture reaches; what it decodes is
  // what the whole file's bytes decode to.
  for (const char* folder : {"bmp/g", "bmp/b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(TestDataPath(folder))) {
      if (entry.path().extension() != ".bmp") continue;
      const std::string name = entry.path().filename().string();
      DecodedPicture l = Load(entry.path().string());
      const DecodeResult bytes = DecodeBmp(ReadWholeFile(entry.path().string()));
      EXPECT_EQ(l.code, bytes.code) << name;
      EXPECT_EQ(l.width, bytes.width) << name;
      EXPECT_EQ(l.height, bytes.height) << name;
      ASSERT_EQ(!l.image, !bytes.picture) << name;
      if (l.image) {
        EXPECT_TRUE(PixelsOf(*l.image) == PixelsOf(*bytes.picture)) << name;
      }
    }
  }
}

TEST(BmpSuite, QuantisedJpegTestPicture) {
  DecodedPicture l = Load(TestDataPath("jpeg/testimg.bmp"));
  ASSERT_TRUE(l.image) << l.code;
  EXPECT_EQ(l.width, 227);
  EXPECT_EQ(l.height, 149);
  // The dithered 256-colour picture stays close to the picture it was made from.
  PnmPicture ref = ReadPnm(TestDataPath("jpeg/testorig.ppm"));
  const std::vector<uint8_t> got = PixelsOf(*l.image);
  ASSERT_EQ(got.size(), ref.rgb.size());
  double sum = 0;
  for (size_t i = 0; i < got.size(); ++i) sum += std::abs(got[i] - ref.rgb[i]);
  EXPECT_LT(sum / got.size(), 12.0);
}

}  // namespace
}  // namespace kov
