// The metafile renderer's pixels: the picture fills the object's rectangle whatever its
// header's size, the mirroring parameter flips it, and an object without a picture draws
// nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/metafile.h"
#include "platform/base/archive_reader.h"
#include "platform/qt/dc.h"
#include "player/pages/page_object.h"
#include "tests/platform/qt/dc_test_util.h"
#include "writers/archive_writer.h"
#include "writers/emf_file_writer.h"

namespace kov {
namespace {

using test::MakeDc;
using test::Px;

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;

// A 100 × 100 device-pixel picture with a red square in its top-left quarter.
std::vector<uint8_t> TopLeftSquare() {
  constexpr uint32_t kCreateBrush = 39, kSelectObject = 37, kRectangle = 43;
  constexpr int32_t kNullPen = static_cast<int32_t>(0x80000008u);
  return test::EmfWriter(0, 0, 1000, 1000)
      .Record(kCreateBrush, {1, 0, static_cast<int32_t>(kRed), 0})
      .Record(kSelectObject, {1})
      .Record(kSelectObject, {kNullPen})
      .Record(kRectangle, {0, 0, 50, 50})
      .Bytes();
}

// The metafile as the project record gives it. The header says the picture is a small
// one (1440 units per inch, 288 units square: 50 × 50), which the renderer does not use.
std::unique_ptr<CMMetaFile> ReadMetafile(const std::vector<uint8_t>& emf) {
  std::array<uint8_t, 24> header{};
  header[10] = 288 & 0xFF, header[11] = 288 >> 8;  // box right
  header[12] = 288 & 0xFF, header[13] = 288 >> 8;  // box bottom
  header[14] = 1440 & 0xFF, header[15] = 1440 >> 8;
  ArchiveWriter ar;
  ar.WriteRaw(header).WriteU32(static_cast<uint32_t>(emf.size())).WriteRaw(emf);
  ArchiveReader reader(ar.Bytes());
  auto metafile = std::make_unique<CMMetaFile>();
  metafile->Serialize(reader);
  return metafile;
}

TEST(DrawMetafile, FillsTheRectangleAndMirrorsByParameter2) {
  // The object's rectangle is (10, 10)-(110, 110); these are the centres of its quarters.
  const struct {
    int mirror;
    int x, y;  // where the red quarter lands
  } rows[] = {
      {0, 35, 35},  // as drawn
      {1, 35, 85},  // upside down
      {2, 85, 35},  // left to right
      {3, 85, 85},  // both
      {4, 35, 35},  // other values leave it
  };
  for (const auto& row : rows) {
    CPageObject o;
    o.m_kind = ObjectKind::METAFILE;
    o.m_rect = {10, 10, 110, 110};
    o.m_metafile = ReadMetafile(TopLeftSquare());
    ASSERT_TRUE(o.m_metafile->HasMetafile());
    o.Param(ParamField{2}) = row.mirror;
    auto dc = MakeDc(120, 120);
    o.DrawMetafile(*dc);
    for (int x : {35, 85})
      for (int y : {35, 85})
        EXPECT_EQ(Px(*dc, x, y), x == row.x && y == row.y ? kRed : kWhite)
            << "mirror " << row.mirror << " at " << x << "," << y;
    EXPECT_EQ(Px(*dc, 5, 5), kWhite) << "mirror " << row.mirror;
  }
}

TEST(DrawMetafile, DrawOffsetMovesThePicture) {
  CPageObject o;
  o.m_kind = ObjectKind::METAFILE;
  o.m_rect = {0, 0, 100, 100};
  o.m_drawOffset = {20, 10};
  o.m_metafile = ReadMetafile(TopLeftSquare());
  auto dc = MakeDc(120, 120);
  o.DrawMetafile(*dc);
  EXPECT_EQ(Px(*dc, 22, 12), kRed);
  EXPECT_EQ(Px(*dc, 10, 5), kWhite);
  EXPECT_EQ(Px(*dc, 80, 70), kWhite);
}

TEST(DrawMetafile, NothingWithoutAPicture) {
  CPageObject none;
  none.m_kind = ObjectKind::METAFILE;
  none.m_rect = {0, 0, 20, 20};
  auto dc = MakeDc(20, 20);
  none.DrawMetafile(*dc);
  // A record whose bytes are no metafile holds no picture either.
  CPageObject junk;
  junk.m_kind = ObjectKind::METAFILE;
  junk.m_rect = {0, 0, 20, 20};
  junk.m_metafile = ReadMetafile({1, 2, 3, 4});
  junk.DrawMetafile(*dc);
  EXPECT_EQ(test::InkBox(*dc), Rect{});
}

}  // namespace
}  // namespace kov
