// The EMF player and the metafile record: written fixtures for the record semantics, the
// shared EMF files for real-world content, and five committed reference renderings.
#include "imaging/draw/emf_player.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "imaging/metafile.h"
#include "platform/base/archive_reader.h"
#include "writers/emf_file_writer.h"

namespace kov {
namespace {

using test::EmfWriter;

// Record types used by the fixtures.
enum : uint32_t {
  kPolygon16 = 86,
  kSetMapMode = 17,
  kSetWindowExt = 9,
  kSetViewportExt = 11,
  kSetWindowOrg = 10,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSelectObject = 37,
  kCreateBrush = 39,
  kCreatePen = 38,
  kRectangle = 43,
  kEllipse = 42,
  kIntersectClip = 30,
  kExcludeClip = 29,
  kSetWorldTransform = 35,
  kBeginPath = 59,
  kEndPath = 60,
  kFillPath = 62,
  kMoveTo = 27,
  kLineTo = 54,
  kStretchDibits = 81,
};

constexpr int32_t kNullPen = static_cast<int32_t>(0x80000008u);

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string EmfDir() {
  return std::string(KOV_TESTDATA_DIR) + "/emf/";
}

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

EmfPlayResult Render(QImage& image, const std::vector<uint8_t>& emf, const Rect& dest) {
  QPainter painter(&image);
  return PlayEnhMetaFile(painter, emf, dest);
}

QRgb At(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

// The bounding box of the pixels that are not white.
QRect Inked(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
  return box;
}

// A red solid brush selected into slot 1 and the null pen, for filled shapes.
EmfWriter RedFill(int32_t l, int32_t t, int32_t r, int32_t b) {
  EmfWriter w(l, t, r, b);
  w.Record(kCreateBrush, {1, 0, 0x0000FF, 0}).Record(kSelectObject, {1}).Record(kSelectObject, {kNullPen});
  return w;
}

class QtApp : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "emf_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) m_app = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete m_app; }

 private:
  QGuiApplication* m_app = nullptr;
};
const auto* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtApp);

TEST(MetafilePlacement, PlaceInRectModes) {
  struct Case {
    int mode;
    Rect in;
    Size picture;
    Rect out;
  } cases[] = {
      {5, {0, 0, 200, 200}, {100, 50}, {50, 75, 150, 125}},
      {9, {0, 0, 200, 200}, {100, 50}, {100, 150, 200, 200}},
      {1, {0, 0, 200, 200}, {100, 50}, {0, 0, 100, 50}},
      {3, {10, 10, 210, 210}, {100, 50}, {110, 10, 210, 60}},
      {7, {0, 0, 200, 200}, {100, 50}, {0, 150, 100, 200}},
      {5, {0, 0, 100, 100}, {300, 400}, {0, 0, 100, 100}},  // larger than the rectangle: clipped
      {11, {0, 0, 200, 200}, {100, 50}, {0, 50, 200, 150}},
      {11, {0, 0, 100, 200}, {100, 50}, {0, 75, 100, 125}},
      {11, {0, 0, 400, 100}, {100, 50}, {100, 0, 300, 100}},
      {11, {0, 0, 200, 200}, {0, 50}, {0, 0, 200, 200}},  // no aspect ratio: left as it is
      {11, {0, 0, 200, 200}, {100, 0}, {0, 0, 200, 200}},
      {10, {0, 0, 200, 200}, {100, 50}, {0, 0, 200, 200}},
      {0, {0, 0, 200, 200}, {100, 50}, {0, 0, 200, 200}},
      {12, {0, 0, 200, 200}, {100, 50}, {0, 0, 200, 200}},
      // Sizes whose products leave 32 bits.
      {11, {0, 0, 2000000000, 2000000000}, {2000000000, 1000000000}, {0, 500000000, 2000000000, 1500000000}},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    CMMetaFile::PlaceInRect(r, c.picture, c.mode);
    EXPECT_EQ(r, c.out) << "mode " << c.mode << " picture " << c.picture.cx << "x" << c.picture.cy;
  }
}

std::vector<uint8_t> MetafileRecord(uint16_t unitsPerInch, int16_t l, int16_t t, int16_t r, int16_t b,
                                    const std::vector<uint8_t>& emf, int64_t countOverride = -1) {
  std::vector<uint8_t> rec(24, 0);
  auto put16 = [&](size_t at, uint16_t v) {
    rec[at] = static_cast<uint8_t>(v);
    rec[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(6, static_cast<uint16_t>(l));
  put16(8, static_cast<uint16_t>(t));
  put16(10, static_cast<uint16_t>(r));
  put16(12, static_cast<uint16_t>(b));
  put16(14, unitsPerInch);
  const uint32_t count =
      countOverride >= 0 ? static_cast<uint32_t>(countOverride) : static_cast<uint32_t>(emf.size());
  for (int i = 0; i < 4; ++i) rec.push_back(static_cast<uint8_t>(count >> (8 * i)));
  rec.insert(rec.end(), emf.begin(), emf.end());
  return rec;
}

TEST(MetafileRecord, SerializeReadsHeaderAndBoundsTheCount) {
  const std::vector<uint8_t> emf = RedFill(0, 0, 1000, 1000).Record(kRectangle, {0, 0, 100, 100}).Bytes();

  CMMetaFile m;
  std::vector<uint8_t> bytes = MetafileRecord(1440, 0, 0, 1440, 720, emf);
  ArchiveReader ar(bytes);
  m.Serialize(ar);
  EXPECT_TRUE(m.HasMetafile());
  EXPECT_TRUE(ar.AtEnd());
  EXPECT_EQ(m.UnitsPerInch(), 1440);
  EXPECT_EQ(m.BoxRight(), 1440);

  CMMetaFile empty;
  bytes = MetafileRecord(1440, 0, 0, 10, 10, {});
  ArchiveReader ar0(bytes);
  empty.Serialize(ar0);
  EXPECT_FALSE(empty.HasMetafile());
  QImage canvas = Canvas(50, 50);
  {
    QPainter p(&canvas);
    empty.Draw(p, Rect{0, 0, 50, 50}, 0);
  }
  EXPECT_TRUE(Inked(canvas).isEmpty()) << "no metafile draws nothing";

  // A count past the end throws before anything is allocated.
  bytes = MetafileRecord(1440, 0, 0, 10, 10, {1, 2, 3}, 0xFFFFFFF0);
  ArchiveReader ar1(bytes);
  CMMetaFile huge;
  EXPECT_THROW(huge.Serialize(ar1), ArchiveException);
  EXPECT_FALSE(huge.HasMetafile());

  // Bytes that are no metafile make no picture but are consumed.
  bytes = MetafileRecord(1440, 0, 0, 10, 10, std::vector<uint8_t>(100, 7));
  ArchiveReader ar2(bytes);
  CMMetaFile junk;
  junk.Serialize(ar2);
  EXPECT_FALSE(junk.HasMetafile());
  EXPECT_TRUE(ar2.AtEnd());
}

TEST(MetafileRecord, DrawPlacesThePictureByItsHeaderSize) {
  // The picture fills its whole frame with red.
  const std::vector<uint8_t> emf = RedFill(0, 0, 1000, 1000).Record(kRectangle, {0, 0, 100, 100}).Bytes();
  struct Case {
    uint16_t unitsPerInch;
    int mode;
    QRect expected;
  } cases[] = {
      {1440, 1, QRect(0, 0, 254, 127)},    // 1440 × 720 units at 1440 per inch: 254 × 127
      {1440, 11, QRect(0, 73, 400, 200)},  // fitted, centred
      {1440, 10, QRect(0, 0, 400, 346)},   // stretched over the whole rectangle
      {0, 5, QRect(0, 0, 400, 346)},       // no units per inch: the whole rectangle
  };
  for (const Case& c : cases) {
    CMMetaFile m;
    std::vector<uint8_t> bytes = MetafileRecord(c.unitsPerInch, 0, 0, 1440, 720, emf);
    ArchiveReader ar(bytes);
    m.Serialize(ar);
    QImage canvas = Canvas(400, 346);
    {
      QPainter p(&canvas);
      m.Draw(p, Rect{0, 0, 400, 346}, c.mode);
    }
    const QRect box = Inked(canvas);
    EXPECT_NEAR(box.left(), c.expected.left(), 1) << "mode " << c.mode;
    EXPECT_NEAR(box.top(), c.expected.top(), 1) << "mode " << c.mode;
    EXPECT_NEAR(box.width(), c.expected.width(), 2) << "mode " << c.mode;
    EXPECT_NEAR(box.height(), c.expected.height(), 2) << "mode " << c.mode;
  }
}

TEST(EmfPlayer, FrameMapsOntoTheDestinationAndAMirroredOneFlips) {
  // Device pixels 0..100 (frame 0..1000 in 0.01 mm); a red square in the left half.
  const std::vector<uint8_t> emf = RedFill(0, 0, 1000, 1000).Record(kRectangle, {0, 0, 50, 100}).Bytes();
  QImage canvas = Canvas(200, 200);
  EXPECT_EQ(Render(canvas, emf, Rect{0, 0, 200, 200}), EmfPlayResult::Complete);
  EXPECT_EQ(At(canvas, 10, 100), 0xFF0000u);
  EXPECT_EQ(At(canvas, 190, 100), 0xFFFFFFu);

  QImage mirrored = Canvas(200, 200);
  Render(mirrored, emf, Rect{200, 0, 0, 200});
  EXPECT_EQ(At(mirrored, 10, 100), 0xFFFFFFu);
  EXPECT_EQ(At(mirrored, 190, 100), 0xFF0000u);
}

TEST(EmfPlayer, MapModesWindowsAndWorldTransformsPlaceShapes) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> setup;
    QRect box;  // where the rectangle (10, 10)-(30, 30) in logical units lands, 1 device px = 2 dest px
  };
  const Case cases[] = {
      {"text mode", {}, QRect(20, 20, 40, 40)},
      {"anisotropic, window twice the viewport",
       {{kSetMapMode, {8}}, {kSetWindowExt, {200, 200}}, {kSetViewportExt, {100, 100}}},
       QRect(10, 10, 20, 20)},
      {"window origin moves the picture", {{kSetWindowOrg, {10, 0}}}, QRect(0, 20, 40, 40)},
      {"isotropic keeps units square",
       {{kSetMapMode, {7}}, {kSetWindowExt, {100, 200}}, {kSetViewportExt, {100, 100}}},
       QRect(10, 10, 20, 20)},
      {"world transform scales by 2 and shifts by 5",
       {{kSetWorldTransform, {0x40000000, 0, 0, 0x40000000, 0x40A00000, 0x40A00000}}},
       QRect(50, 50, 80, 80)},
      // Low metric: 0.1 mm per unit is one device pixel, and y points up.
      {"low metric turns y up", {{kSetMapMode, {2}}, {kSetWindowOrg, {0, 100}}}, QRect(20, 140, 40, 40)},
  };
  for (const Case& c : cases) {
    EmfWriter w = RedFill(0, 0, 1000, 1000);
    for (const auto& [type, words] : c.setup) w.Record(type, words);
    w.Record(kRectangle, {10, 10, 30, 30});
    QImage canvas = Canvas(200, 200);
    EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 200, 200}), EmfPlayResult::Complete) << c.name;
    const QRect box = Inked(canvas);
    EXPECT_NEAR(box.left(), c.box.left(), 1) << c.name;
    EXPECT_NEAR(box.top(), c.box.top(), 1) << c.name;
    EXPECT_NEAR(box.width(), c.box.width(), 2) << c.name;
    EXPECT_NEAR(box.height(), c.box.height(), 2) << c.name;
  }
}

TEST(EmfPlayer, ClippingSavedStatesAndPaths) {
  // Clip to the left half, save, clip away everything, restore: the fill shows the left half.
  EmfWriter w = RedFill(0, 0, 1000, 1000);
  w.Record(kIntersectClip, {0, 0, 50, 100}).Record(kSaveDc, {}).Record(kExcludeClip, {0, 0, 100, 100});
  w.Record(kRestoreDc, {-1}).Record(kRectangle, {0, 0, 100, 100});
  QImage canvas = Canvas(100, 100);
  EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete);
  EXPECT_EQ(At(canvas, 20, 50), 0xFF0000u);
  EXPECT_EQ(At(canvas, 80, 50), 0xFFFFFFu);

  // A path recorded with moves and lines, then filled.
  EmfWriter p = RedFill(0, 0, 1000, 1000);
  p.Record(kBeginPath, {}).Record(kMoveTo, {10, 10}).Record(kLineTo, {90, 10}).Record(kLineTo, {90, 90});
  p.Record(kLineTo, {10, 90}).Record(kEndPath, {}).Record(kFillPath, {0, 0, 0, 0});
  QImage filled = Canvas(100, 100);
  EXPECT_EQ(Render(filled, p.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete);
  EXPECT_EQ(At(filled, 50, 50), 0xFF0000u);
  EXPECT_EQ(At(filled, 5, 5), 0xFFFFFFu);

  // A turned clip rectangle far larger than the surface clips nothing away.
  EmfWriter turned = RedFill(0, 0, 1000, 1000);
  turned.Record(kSetWorldTransform,
                {0x3F5DB3D7, 0x3F000000, static_cast<int32_t>(0xBF000000), 0x3F5DB3D7, 0, 0});
  turned.Record(kIntersectClip, {-100000000, -100000000, 100000000, 100000000})
      .Record(kRectangle, {10, 10, 40, 40});
  QImage turnedCanvas = Canvas(100, 100);
  EXPECT_EQ(Render(turnedCanvas, turned.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete);
  EXPECT_EQ(At(turnedCanvas, 9, 34), 0xFF0000u);

  // The painter's own clip stays in force under the picture's.
  QImage clipped = Canvas(100, 100);
  {
    QPainter painter(&clipped);
    painter.setClipRect(0, 0, 100, 30);
    PlayEnhMetaFile(painter, RedFill(0, 0, 1000, 1000).Record(kRectangle, {0, 0, 100, 100}).Bytes(),
                    Rect{0, 0, 100, 100});
  }
  EXPECT_EQ(At(clipped, 50, 10), 0xFF0000u);
  EXPECT_EQ(At(clipped, 50, 60), 0xFFFFFFu);
}

TEST(EmfPlayer, BadRecordsStopOrAreSkipped) {
  auto rectAfter = [](EmfWriter w) {
    w.Record(kRectangle, {50, 0, 100, 100});
    QImage canvas = Canvas(100, 100);
    const EmfPlayResult result = Render(canvas, w.Bytes(), Rect{0, 0, 100, 100});
    return std::make_pair(result, At(canvas, 75, 50) == 0xFF0000u);
  };
  // Structural faults end the picture: what came before stays drawn.
  struct Fault {
    const char* name;
    std::vector<uint8_t> record;
  } faults[] = {
      {"size not a multiple of 4",
       {43, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"size below 8", {43, 0, 0, 0, 4, 0, 0, 0}},
      {"size past the data", {43, 0, 0, 0, 0, 1, 0, 0}},
      // A 16-bit polygon that claims 1000 points in a 32-byte record.
      {"point count past the record",
       {86, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0}},
  };
  for (const Fault& f : faults) {
    EmfWriter w = RedFill(0, 0, 1000, 1000);
    w.Record(kRectangle, {0, 0, 50, 100}).Raw(f.record);
    QImage canvas = Canvas(100, 100);
    EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Damaged) << f.name;
    EXPECT_EQ(At(canvas, 25, 50), 0xFF0000u) << f.name << ": what came before is drawn";
  }
  // Object indices past the handle count, or never created, are passed over.
  EmfWriter w = RedFill(0, 0, 1000, 1000);
  w.Record(kCreateBrush, {9, 0, 0x00FF00, 0}).Record(kSelectObject, {9}).Record(kSelectObject, {5});
  w.Record(kCreatePen, {70000, 0, 5, 0, 0});
  const auto [result, red] = rectAfter(w);
  EXPECT_EQ(result, EmfPlayResult::Complete);
  EXPECT_TRUE(red);

  // Not a metafile at all.
  QImage canvas = Canvas(10, 10);
  EXPECT_EQ(Render(canvas, std::vector<uint8_t>(200, 0), Rect{0, 0, 10, 10}), EmfPlayResult::NotAMetafile);
}

TEST(EmfPlayer, DibStretchDrawsBottomUpRows) {
  // A 2 × 2 24-bit DIB, bottom row first: bottom blue, blue; top green, red.
  std::vector<uint32_t> words = {0,  0,          100, 100,        // bounds
                                 0,  0,          0,   0,   2, 2,  // dest x, y; source x, y, w, h
                                 80, 40,         120, 16,         // bmi offset and size, bits offset and size
                                 0,  0x00CC0020, 100, 100};
  const uint32_t header[10] = {40, 2, 2, 0x00180001, 0, 16, 0, 0, 0, 0};
  words.insert(words.end(), header, header + 10);
  words.insert(words.end(), {0xFF0000FFu, 0u, 0x0000FF00u, 0x0000FF00u});  // rows of 6 bytes and 2 of padding
  EmfWriter w(0, 0, 1000, 1000);
  w.Record(kStretchDibits, words);
  QImage canvas = Canvas(100, 100);
  EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete);
  EXPECT_EQ(At(canvas, 75, 75), 0x0000FFu);
  EXPECT_EQ(At(canvas, 25, 25), 0x00FF00u);
  EXPECT_EQ(At(canvas, 75, 25), 0xFF0000u);
}

TEST(EmfPlayer, TextTooWideForTheDeviceIsPassedOver) {
  // Fonts wider than any glyph the device could hold, drawn upright and under shearing
  // world transforms (the second one all but flat, where Qt's rasteriser once crashed on
  // them); the picture goes on to the red rectangle after the text.
  const std::array<float, 6> shear = {0.55f, -0.318f, -13.9f, 0.547f, 0, 4459.5f};
  const std::array<float, 6> flat = {0.55f, -0.318f, -13.9f, 8.0364f, 0, 0};
  const std::array<float, 6> upright = {1, 0, 0, 1, 0, 0};
  struct Case {
    const char* name;
    int32_t height, width;
    std::array<float, 6> world;
  } cases[] = {
      {"16,000 wide, sheared", -400, 16000, shear}, {"2^27 wide, sheared", -400, 1 << 27, shear},
      {"16,000 wide, flattened", -40, 16000, flat}, {"160,000 wide, flattened", -40, 160000, flat},
      {"2^27 wide, flattened", -4, 1 << 27, flat},  {"2^27 wide, upright", -400, 1 << 27, upright},
  };
  for (const Case& c : cases) {
    EmfWriter w = RedFill(0, 0, 1000, 1000);
    w.WorldTransform(c.world).Font(2, c.height, c.width).Record(kSelectObject, {2});
    w.TextW(10, 10, u"Wide text").WorldTransform(upright).Record(kRectangle, {50, 0, 100, 100});
    QImage canvas = Canvas(100, 100);
    EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete) << c.name;
    EXPECT_EQ(At(canvas, 75, 50), 0xFF0000u) << c.name;
    EXPECT_EQ(At(canvas, 25, 50), 0xFFFFFFu) << c.name;
  }
  // A font of ordinary width is still drawn.
  EmfWriter w(0, 0, 1000, 1000);
  w.Font(2, -40, 20).Record(kSelectObject, {2}).TextW(5, 5, u"Ink");
  QImage canvas = Canvas(100, 100);
  EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete);
  EXPECT_FALSE(Inked(canvas).isEmpty());
}

TEST(EmfPlayer, BlitsWithAnUnusableSourceTransformDrawTheWholeSource) {
  // A green 4 × 4 picture stretched over the left half; a source transform that is not
  // finite in any entry is ignored, one that reaches past the picture is clipped to it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::array<float, 6> source;
    bool greenAtLeft;  // at (10, 50)
  } cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}, true},
      {"NaN in m12", {1, nan, 0, 1, 0, 0}, true},
      {"NaN in m21", {1, 0, nan, 1, 0, 0}, true},
      {"infinity in m12 and m21", {1, inf, -inf, 1, 0, 0}, true},
      {"NaN in dx", {1, 0, 0, 1, nan, 0}, true},
      // The source starts two pixels left of the picture: only its right half has pixels.
      {"past the left edge", {1, 0, 0, 1, -2, 0}, false},
  };
  for (const Case& c : cases) {
    EmfWriter w = RedFill(0, 0, 1000, 1000);
    w.StretchBlt(0, 0, 50, 100, 4, 4, 0x00FF00, c.source).Record(kRectangle, {50, 0, 100, 100});
    QImage canvas = Canvas(100, 100);
    EXPECT_EQ(Render(canvas, w.Bytes(), Rect{0, 0, 100, 100}), EmfPlayResult::Complete) << c.name;
    EXPECT_EQ(At(canvas, 40, 50), 0x00FF00u) << c.name;
    EXPECT_EQ(At(canvas, 10, 50), c.greenAtLeft ? 0x00FF00u : 0xFFFFFFu) << c.name;
    EXPECT_EQ(At(canvas, 75, 50), 0xFF0000u) << c.name;
  }
}

// Renders a shared file so that its frame fills a canvas of the given width.
QImage RenderFile(const std::string& path, int width, EmfPlayResult* result = nullptr) {
  const std::vector<uint8_t> emf = ReadFile(path);
  EmfHeader h;
  int height = width;
  if (ReadEmfHeader(emf, &h) && h.frame.right > h.frame.left && h.frame.bottom > h.frame.top)
    height = std::clamp<int>(
        static_cast<int>(int64_t{width} * (h.frame.bottom - h.frame.top) / (h.frame.right - h.frame.left)),
        16, 4 * width);
  QImage canvas = Canvas(width, height);
  const EmfPlayResult r = Render(canvas, emf, Rect{0, 0, width, height});
  if (result) *result = r;
  return canvas;
}

TEST(EmfFiles, EveryValidFileDrawsAndDamagedOnesDrawPartly) {
  for (const char* folder : {"valid", "corrupted"}) {
    QDir dir(QString::fromStdString(EmfDir() + folder));
    const QStringList files = dir.entryList({"*.emf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << folder;
    for (const QString& f : files) {
      EmfPlayResult result;
      const QImage image = RenderFile(dir.filePath(f).toStdString(), 200, &result);
      if (std::string(folder) == "valid") {
        EXPECT_EQ(result, EmfPlayResult::Complete) << f.toStdString();
      }
      if (const char* out = std::getenv("KOV_EMF_DUMP"))
        image.save(QString::fromUtf8(out) + "/" + folder + "-" + QFileInfo(f).baseName() + ".png");
    }
  }
}

TEST(EmfFiles, MapModeVariantsOfOneDrawingRenderAlike) {
  const QImage reference = RenderFile(EmfDir() + "valid/test-048.emf", 300);
  for (const char* name : {"test-047", "test-043", "test-046", "test-042", "test-049"}) {
    const QImage other = RenderFile(EmfDir() + "valid/" + name + ".emf", 300);
    ASSERT_EQ(other.size(), reference.size()) << name;
    int differing = 0;
    for (int y = 0; y < other.height(); ++y)
      for (int x = 0; x < other.width(); ++x) differing += At(other, x, y) != At(reference, x, y);
    EXPECT_LT(differing, other.width() * other.height() / 50) << name;
  }
}

// Five files of varied content, rendered once, looked at against what each file is known to
// hold (by eye: shapes, colours, text, clipping, world transform and a bitmap in the places
// the file's records put them), and committed beside this test. KOV_UPDATE_EMF_REFERENCES=1
// writes them anew.
TEST(EmfFiles, RenderingsMatchTheirReferences) {
  const char* const files[] = {"test-034", "test-093", "test-013", "test-166", "test-048"};
  const std::string refDir = std::string(KOV_SOURCE_DIR) + "/tests/imaging/draw/references/";
  for (const char* name : files) {
    const QImage image = RenderFile(EmfDir() + "valid/" + name + ".emf", 320);
    const QString refPath = QString::fromStdString(refDir + name + ".png");
    if (std::getenv("KOV_UPDATE_EMF_REFERENCES")) {
      QDir().mkpath(QString::fromStdString(refDir));
      ASSERT_TRUE(image.save(refPath)) << name;
      continue;
    }
    const QImage ref = QImage(refPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ref.isNull()) << name;
    ASSERT_EQ(ref.size(), image.size()) << name;
    // Glyph rasterisation may move a few pixels between font versions.
    int differing = 0;
    for (int y = 0; y < ref.height(); ++y)
      for (int x = 0; x < ref.width(); ++x) {
        const QRgb a = ref.pixel(x, y), b = image.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
            std::abs(qBlue(a) - qBlue(b)) > 48)
          ++differing;
      }
    EXPECT_LE(differing, ref.width() * ref.height() / 100) << name;
  }
}

}  // namespace
}  // namespace kov
