// Drawing GIF frames onto a device context, and compositing against Pillow's expectations.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/gif_animation.h"
#include "platform/qt/dc.h"
#include "writers/gif_file_writer.h"

namespace kov {
namespace {

using test::GifImageSpec;
using test::GifRgb;
using test::GifWriter;

// Index 0 black, 1 red, 2 green, 3 blue, 4 red again (another index of the same colour).
const std::vector<GifRgb> kColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
constexpr COLORREF kPage = MakeRgb(200, 200, 200);
constexpr COLORREF kRed = MakeRgb(255, 0, 0), kGreen = MakeRgb(0, 255, 0), kBlue = MakeRgb(0, 0, 255);

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(4, 0);
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return bytes;
}

bool Load(CGifAnimation& gif, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> bytes(stream.size() + 4, 0);
  std::copy(stream.begin(), stream.end(), bytes.begin() + 4);
  return gif.LoadFromMemory(bytes.data(), bytes.size()) == 1;
}

GifImageSpec Row(uint16_t left, std::vector<uint8_t> indices) {
  GifImageSpec s;
  s.left = left;
  s.width = static_cast<uint16_t>(indices.size());
  s.height = 1;
  s.indices = std::move(indices);
  return s;
}

// A page of 8 × 3 pixels in the page colour.
struct Page {
  explicit Page(const DeviceCaps& caps = DeviceCaps())
      : dc(Bitmap::Create(8, 3, Bitmap::Format::TrueColor), caps) {
    dc.FillSolidRect(Rect{0, 0, 8, 3}, kPage);
  }
  // Row 1 from column 1 on, where the tests draw at (1, 1).
  std::vector<COLORREF> Row(int n = 5) const {
    std::vector<COLORREF> out;
    for (int x = 1; x <= n; ++x) out.push_back(dc.GetPixel(x, 1));
    return out;
  }
  Dc dc;
};

TEST(GifDraw, TransparencyModesAndKeyColours) {
  // Screen 5 × 1: red, transparent (index 0), green, red of index 4; column 4 never drawn.
  GifWriter w(5, 1, kColors);
  w.Control(1, 10, 0).Image(Row(0, {1, 0, 2, 4}));
  CGifAnimation gif;
  ASSERT_TRUE(Load(gif, w.Trailer().Bytes()));

  struct Case {
    const char* name;
    int useOwn, transparent;
    COLORREF key;
    std::vector<COLORREF> row;
  } cases[] = {
      // The frame's own transparency: its transparent entry's colour (black) is the key.
      {"own transparency", 1, 0, kGreen, {kRed, kPage, kGreen, kRed, kPage}},
      // The owner's key: red pixels of both indices drop out, the GIF's transparent pixel too.
      {"owner's key colour", 0, 1, kRed, {kPage, kPage, kGreen, kPage, kPage}},
      // Opaque: the transparent pixel shows its table colour; the uncovered pixel the page.
      {"opaque", 0, 0, kRed, {kRed, MakeRgb(0, 0, 0), kGreen, kRed, kPage}},
  };
  for (const Case& c : cases) {
    Page page;
    gif.SetUseOwnTransparency(c.useOwn);
    gif.DrawFrame(page.dc, 1, 1, 0, c.transparent, c.key);
    EXPECT_EQ(page.Row(), c.row) << c.name;
    EXPECT_EQ(page.dc.GetPixel(1, 0), kPage) << c.name << ": the screen's top-left is at (1, 1)";
  }

  // With use-own-transparency every pixel of the transparent entry's colour drops out,
  // whatever its index.
  GifWriter same(3, 1, kColors);
  same.Control(0, 0, 4).Image(Row(0, {1, 4, 2}));
  ASSERT_TRUE(Load(gif, same.Bytes()));
  Page page;
  gif.SetUseOwnTransparency(1);
  gif.DrawFrame(page.dc, 1, 1, 0, 0, 0);
  EXPECT_EQ(page.Row(3), (std::vector<COLORREF>{kPage, kPage, kGreen}));
}

TEST(GifDraw, DeviceWithoutBitmap64DrawsNoTransparentFrame) {
  DeviceCaps caps;
  caps.rasterCaps &= ~RC_BITMAP64;
  CGifAnimation gif;
  ASSERT_TRUE(Load(gif, GifWriter(2, 1, kColors).Control(0, 0, 0).Image(Row(0, {1, 2})).Bytes()));
  Page page(caps);
  gif.SetUseOwnTransparency(1);
  gif.DrawFrame(page.dc, 1, 1, 0, 0, 0);
  EXPECT_EQ(page.Row(2), (std::vector<COLORREF>{kPage, kPage}));

  gif.SetUseOwnTransparency(0);
  gif.DrawFrame(page.dc, 1, 1, 0, 0, 0);
  EXPECT_EQ(page.Row(2), (std::vector<COLORREF>{kRed, kGreen})) << "an opaque draw still works";

  const std::shared_ptr<Bitmap> bitmap = gif.CreateFrameBitmap(page.dc, 0, nullptr, 0, 0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(gif.DrawTransparent(page.dc, bitmap, 0, 0, kRed), 0);
}

TEST(GifDraw, RestorePreviousShowsTheFrameBeforeIt) {
  // Frame 0 blue everywhere; frame 1 green at 1..2, kept; frame 2 red at 0..3, restore
  // previous; frame 3 draws nothing visible (a transparent pixel at 4).
  GifWriter w(5, 1, kColors);
  w.Control(1, 10).Image(Row(0, {3, 3, 3, 3, 3}));
  w.Control(1, 10).Image(Row(1, {2, 2}));
  w.Control(3, 10).Image(Row(0, {1, 1, 1, 1}));
  w.Control(0, 10, 0).Image(Row(4, {0}));
  CGifAnimation gif;
  ASSERT_TRUE(Load(gif, w.Trailer().Bytes()));
  gif.SetUseOwnTransparency(1);
  for (int n = 0; n < 3; ++n) {
    Page page;
    gif.DrawFrame(page.dc, 1, 1, n, 0, 0);
  }
  Page page;
  gif.DrawFrame(page.dc, 1, 1, 3, 0, 0);
  EXPECT_EQ(page.Row(), (std::vector<COLORREF>{kBlue, kGreen, kGreen, kBlue, kBlue}));
  // A frame that does not exist draws nothing.
  Page other;
  gif.DrawFrame(other.dc, 1, 1, 4, 0, 0);
  EXPECT_EQ(other.Row(), std::vector<COLORREF>(5, kPage));
}

TEST(GifDraw, FrameBitmapsAndTheirKeyReplacement) {
  CGifAnimation gif;
  ASSERT_TRUE(Load(gif, GifWriter(3, 1, kColors).Control(0, 0, 0).Image(Row(0, {1, 0, 2})).Bytes()));
  Page page;
  GifFrameInfo info;
  EXPECT_EQ(gif.CreateFrameBitmap(page.dc, 1, &info, 0, 0), nullptr);

  const COLORREF key = MakeRgb(1, 2, 3);
  const std::shared_ptr<Bitmap> bitmap = gif.CreateFrameBitmap(page.dc, 0, &info, key, 1);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(info.transparentIndex, 0);
  EXPECT_EQ(bitmap->Width(), 3);
  EXPECT_EQ(bitmap->Image().pixel(1, 0) & 0xFFFFFF, 0x010203u) << "the transparent entry became the key";
  const RGBQUAD& stored = gif.Frame(0)->colors.entries[0];
  EXPECT_EQ(stored.rgbRed, 1) << "the replacement stays in the stored frame";

  ASSERT_EQ(gif.DrawTransparent(page.dc, bitmap, 1, 1, key), 1);
  EXPECT_EQ(page.Row(3), (std::vector<COLORREF>{kRed, kPage, kGreen}));
}

// Pillow's expectations for real files, checked on the composited screen.
uint32_t Rgba(const GifScreen& s, int x, int y) {
  return s.pixels[static_cast<size_t>(y) * s.width + x];
}

TEST(GifPillow, CompositedFramesMatchPillow) {
  const std::string dir = std::string(KOV_TESTDATA_DIR) + "/gif/pillow/";
  for (const auto& [file, ref, frame] :
       {std::tuple<const char*, const char*, int>{"different_transparency.gif",
                                                  "different_transparency_merged.png", 1},
        {"dispose_none_load_end.gif", "dispose_none_load_end_second.png", 1}}) {
    CGifAnimation gif;
    std::vector<uint8_t> bytes = ReadFile(dir + file);
    ASSERT_EQ(gif.LoadFromMemory(bytes.data(), bytes.size()), 1) << file;
    const GifScreen* screen = gif.ComposeScreen(frame);
    ASSERT_NE(screen, nullptr);
    const QImage expected =
        QImage(QString::fromStdString(dir + "ref/" + ref)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(expected.width(), screen->width) << file;
    ASSERT_EQ(expected.height(), screen->height) << file;
    int wrong = 0;
    for (int y = 0; y < screen->height; ++y)
      for (int x = 0; x < screen->width; ++x) {
        const QRgb e = expected.pixel(x, y);
        const uint32_t ours = Rgba(*screen, x, y);
        const bool solid = (ours >> 24) == kScreenSolid;
        if (qAlpha(e) == 0 ? solid : (!solid || (ours & 0xFFFFFF) != (e & 0xFFFFFF))) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << file;
  }

  // transparent_dispose.gif: frames 2 and 3 as Pillow states them.
  CGifAnimation gif;
  std::vector<uint8_t> bytes = ReadFile(dir + "transparent_dispose.gif");
  ASSERT_EQ(gif.LoadFromMemory(bytes.data(), bytes.size()), 1);
  const GifScreen* s = gif.ComposeScreen(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixels, (std::vector<uint32_t>{0xFF00FF18, 0xFF0000FF, 0xFF00FF18}));
  s = gif.ComposeScreen(2);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->pixels[0] >> 24, kScreenSolid);
  EXPECT_EQ(s->pixels[1], 0xFF0000FFu);
  EXPECT_NE(s->pixels[2] >> 24, kScreenSolid);

  // dispose_bgnd_transparency.gif: after frame 2, pixel (35, 30) is transparent.
  bytes = ReadFile(dir + "dispose_bgnd_transparency.gif");
  ASSERT_EQ(gif.LoadFromMemory(bytes.data(), bytes.size()), 1);
  s = gif.ComposeScreen(2);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(Rgba(*s, 35, 30) >> 24, kScreenSolid);

  // The interlaced copy with empty comment blocks decodes to the same pixels.
  CGifAnimation plain, interlaced;
  bytes = ReadFile(dir + "hopper.gif");
  ASSERT_EQ(plain.LoadFromMemory(bytes.data(), bytes.size()), 1);
  bytes = ReadFile(dir + "hopper_zero_comment_subblocks.gif");
  ASSERT_EQ(interlaced.LoadFromMemory(bytes.data(), bytes.size()), 1);
  ASSERT_NE(plain.ComposeScreen(0), nullptr);
  ASSERT_NE(interlaced.ComposeScreen(0), nullptr);
  EXPECT_EQ(plain.ComposeScreen(0)->pixels, interlaced.ComposeScreen(0)->pixels);
}

}  // namespace
}  // namespace kov
