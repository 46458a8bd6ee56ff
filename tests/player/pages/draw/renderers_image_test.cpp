// The picture renderers' pixels: which picture shows, where and how far (view origin,
// clipping to the rectangle), the key colour, blending through a mask, the picture object
// in every mode, image buttons, matrices, the video still and the animated GIF.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "imaging/gif_animation.h"
#include "platform/base/archive_reader.h"
#include "platform/qt/dc.h"
#include "player/document/record_read_context.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page_object.h"
#include "tests/platform/qt/dc_test_util.h"
#include "writers/gif_file_writer.h"
#include "writers/object_record_writer.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

// Checks by their pixels how page objects draw pictures, image buttons, matrices, video stills and
// GIF frames. A test fills an object's fields directly, or for image buttons reads them from a
// record, calls one renderer on an off-screen context, then looks at single pixels with Px or at
// the box of everything drawn with InkBox. Pictures start in one colour from Solid and are changed
// pixel by pixel with SetPixel; both use three bytes per pixel, red first, without row padding.
// COLORREF literals hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. Boxes
// exclude their right and bottom coordinates.
PictureBuffer Solid(int w, int h, COLORREF c) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
  PictureBuffer p;
  p.Assign(std::move(px), uint32_t(w), uint32_t(h));
  return p;
}

// The pixel's bytes start at (y * width + x) * 3: in a picture 4 wide, (1, 2) begins at byte 27.
// Nothing checks x and y, so callers must keep them inside the picture.
void SetPixel(PictureBuffer& p, int x, int y, COLORREF c) {
  uint8_t* d = &p.pixels[(size_t(y) * p.width + x) * 3];
  d[0] = GetRValue(c), d[1] = GetGValue(c), d[2] = GetBValue(c);
}

// A picture object in scroll mode (laid out as it stands) over a rectangle.
CPageObject& Picture(CPageObject& o, Rect rect, PictureBuffer picture) {
  o.m_kind = ObjectKind::IMAGE;
  o.m_rect = rect;
  o.m_imageView.fitted = 0;
  o.Picture(PictureField{1}) = std::move(picture);
  return o;
}

TEST(BlitImage, DrawsTheDisplayedPictureAtTheViewOriginInsideTheRectangle) {
  CPageObject o;
  Picture(o, {10, 10, 20, 20}, Solid(30, 30, 0x0000FF));
  // The 30 × 30 picture now spans 5 to 35 both ways and sticks out of the rectangle on all four
  // sides, so an ink box equal to the rectangle proves the clipping at every edge.
  o.m_imageView.origin = {-5, -5};
  auto dc = MakeDc(40, 40);
  o.BlitImage(*dc);
  EXPECT_EQ(InkBox(*dc), (Rect{10, 10, 20, 20}));
  // Picture 2 replaces picture 1 while parameter 1 is 1.
  o.Picture(PictureField{2}) = Solid(4, 4, 0x00FF00);
  o.Param(ParamField{1}) = 1;
  // The origin counts from the rectangle's corner: 10 + 2 = 12 and 10 + 3 = 13, and the 4 × 4
  // picture ends at 16 and 17, well inside the rectangle.
  o.m_imageView.origin = {2, 3};
  auto second = MakeDc(40, 40);
  o.BlitImage(*second);
  EXPECT_EQ(InkBox(*second), (Rect{12, 13, 16, 17}));
  EXPECT_EQ(Px(*second, 12, 13), 0x00FF00u);
  // A clone's offset moves it.
  o.m_drawOffset = {10, 0};
  // The offset adds to the view origin and carries the clipping rectangle along: the left edge
  // goes from 12 to 22, beyond the old right side at 20, and is still drawn.
  auto moved = MakeDc(40, 40);
  o.BlitImage(*moved);
  EXPECT_EQ(InkBox(*moved), (Rect{22, 13, 26, 17}));
}

TEST(BlitImage, KeyColourLeavesTheBackground) {
  CPageObject o;
  PictureBuffer p = Solid(4, 1, 0x112233);
  SetPixel(p, 1, 0, 0xFF00FF);
  Picture(o, {0, 0, 4, 1}, std::move(p));
  o.Color(ColorField{1}) = 0xFF00FF;
  // Black differs from both the picture's colour and the key, so a black pixel can only be
  // background that was left alone.
  auto dc = MakeDc(4, 1, 0x000000);
  o.BlitImageTransparent(*dc);
  EXPECT_EQ(Px(*dc, 0, 0), 0x112233u);
  EXPECT_EQ(Px(*dc, 1, 0), 0x000000u);
  // The same through a clip that is not one rectangle.
  auto clipped = MakeDc(4, 1, 0x000000);
  // Two separate rectangles, columns 0 and 2 to 3, make a region that no single rectangle can
  // describe. Column 1, the key pixel, lies outside it.
  Region two = Region::FromRect({0, 0, 1, 1});
  CombineRgn(two, two, Region::FromRect({2, 0, 4, 1}), RGN_OR);
  clipped->SelectClipRgn(&two);
  o.BlitImageTransparent(*clipped);
  EXPECT_EQ(Px(*clipped, 0, 0), 0x112233u);
  EXPECT_EQ(Px(*clipped, 1, 0), 0x000000u);
  EXPECT_EQ(Px(*clipped, 2, 0), 0x112233u);
}

TEST(BlendWithMask, WeighsByTheTiledMaskAndTheOpacity) {
  std::vector<uint8_t> bg(4 * 3, 100);
  const std::vector<uint8_t> pic(4 * 3, 200);
  // The mask has three bytes per pixel like the picture, but its own width, which lets the test
  // see it tiled.
  const std::vector<uint8_t> mask = {255, 0, 0, 0, 0, 0};  // 2 × 1: opaque, transparent
  ASSERT_TRUE(
      CPageObject::BlendWithMask(bg.data(), 4, 1, pic.data(), 4, 1, mask.data(), 2, 1, 0, 0, 1.5, 0, false));
  // Opacity 1.5 is 1: full picture where the mask is 255; the mask repeats every 2 columns.
  EXPECT_EQ(bg, (std::vector<uint8_t>{200, 200, 200, 100, 100, 100, 200, 200, 200, 100, 100, 100}));

  // Half opacity under a full mask lands midway: 100 + (200 - 100) * 0.5 = 150.
  std::vector<uint8_t> half(3, 100);
  const std::vector<uint8_t> one(3, 200), full(3, 255);
  CPageObject::BlendWithMask(half.data(), 1, 1, one.data(), 1, 1, full.data(), 1, 1, 0, 0, 0.5, 0, false);
  EXPECT_EQ(half[0], 150);
}

TEST(BlendWithMask, EdgeCases) {
  const std::vector<uint8_t> pic = {10, 20, 30, 40, 50, 60};  // 2 × 1
  const std::vector<uint8_t> mask(6, 255);
  // Here x is the picture's column in the background, mw the mask width passed in, and key
  // switches the colour key on.
  struct Row {
    std::string what;
    int x;
    bool key;
    int mw;
    std::vector<uint8_t> expected;
  };
  // The picture's pixels are (10, 20, 30) and (40, 50, 60), and the first is the key colour. At x
  // = 1 the first pixel lands in column 1 and the second falls off the right; at x = -1 the second
  // lands in column 0 and column 1 keeps its background.
  const Row rows[] = {
      {"key colour keeps the background", 0, true, 2, {0, 0, 0, 40, 50, 60}},
      {"picture moved right is cut", 1, false, 2, {0, 0, 0, 10, 20, 30}},
      {"picture moved left is cut", -1, false, 2, {40, 50, 60, 0, 0, 0}},
      {"a zero mask size draws unblended", 0, false, 0, {10, 20, 30, 40, 50, 60}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<uint8_t> bg(6, 0);
    // The key colour is passed in every row, so the rows with the flag off also prove that it is
    // ignored then. A mask width of 0 still counts as success.
    EXPECT_TRUE(CPageObject::BlendWithMask(bg.data(), 2, 1, pic.data(), 2, 1, mask.data(), row.mw, 1, row.x,
                                           0, 0.0 + 1, MakeRgb(10, 20, 30), row.key));
    EXPECT_EQ(bg, row.expected);
  }
  // Refused calls return false: no background, no picture, or the same buffer given as both.
  std::vector<uint8_t> bg(6, 0);
  EXPECT_FALSE(
      CPageObject::BlendWithMask(nullptr, 2, 1, pic.data(), 2, 1, mask.data(), 2, 1, 0, 0, 1, 0, false));
  EXPECT_FALSE(
      CPageObject::BlendWithMask(bg.data(), 2, 1, nullptr, 2, 1, mask.data(), 2, 1, 0, 0, 1, 0, false));
  EXPECT_FALSE(
      CPageObject::BlendWithMask(bg.data(), 2, 1, bg.data(), 2, 1, mask.data(), 2, 1, 0, 0, 1, 0, false));
}

TEST(DrawImageBlended, BlendsOverWhatIsUnderIt) {
  // Both pixels are drawn over black, so a blended channel is simply the picture's value times its
  // weight: 200 * 0.5 = 100. The second pixel has the key colour and also lies under the black
  // half of the mask, so it vanishes in the keyed and the masked rows. A NaN opacity draws at full
  // strength.
  const struct {
    std::string what;
    bool mask, key;
    double opacity;
    COLORREF first, second;  // the two pixels after drawing over black
  } rows[] = {
      {"opacity alone", false, false, 0.5, MakeRgb(100, 0, 0), MakeRgb(0, 0, 100)},
      {"keyed", false, true, 1.0, MakeRgb(200, 0, 0), 0},
      {"through the mask", true, false, 1.0, MakeRgb(200, 0, 0), 0},
      {"mask and key", true, true, 1.0, MakeRgb(200, 0, 0), 0},
      // Opacities out of range, as a record or a fade may leave them, count as their end.
      {"above 1", false, false, 2.5, MakeRgb(200, 0, 0), MakeRgb(0, 0, 200)},
      {"below 0", false, false, -3.0, 0, 0},
      {"not a number", false, false, std::nan(""), MakeRgb(200, 0, 0), MakeRgb(0, 0, 200)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CPageObject o;
    PictureBuffer p = Solid(2, 1, MakeRgb(200, 0, 0));
    SetPixel(p, 1, 0, MakeRgb(0, 0, 200));
    Picture(o, {0, 0, 2, 1}, std::move(p));
    o.Word(kWordA) = 1;
    o.m_opacity = row.opacity;
    o.Color(ColorField{1}) = MakeRgb(0, 0, 200);
    // Colour 1 is set in every row, but it works as a key only while this flag is on.
    o.FlagWord(FlagWordField{1}) = row.key ? 1 : 0;
    // Picture 3 is the mask. In the other rows it stays empty and the opacity alone sets the
    // weight.
    if (row.mask) {
      o.Picture(PictureField{3}) = Solid(2, 1, 0xFFFFFF);
      SetPixel(o.Picture(PictureField{3}), 1, 0, 0);
    }
    auto dc = MakeDc(2, 1, 0);
    o.DrawImage(*dc);
    EXPECT_EQ(Px(*dc, 0, 0), row.first);
    EXPECT_EQ(Px(*dc, 1, 0), row.second);
  }
}

// A clip that is not one rectangle and still shows all of a w × 1 picture at (0, 0).
void ClipAroundRow(Dc& dc, int w) {
  Region shape = Region::FromRect({0, 0, w, 1});
  // The extra pixel at (0, 1) makes the region L-shaped without hiding anything in row 0. The
  // context must be at least two rows high for that pixel to exist.
  CombineRgn(shape, shape, Region::FromRect({0, 1, 1, 2}), RGN_OR);
  dc.SelectClipRgn(&shape);
}

// The same object is drawn twice, once without a clip and once through a clip of two rectangles,
// and row 0 must agree exactly. Any difference in rounding, keying or mask weight between the two
// ways of drawing shows up here.
TEST(DrawImageBlended, StraightAndReadBackPathsGiveTheSamePixels) {
  const int w = 64;
  for (int mode = 0; mode < 3; ++mode) {  // plain, keyed, masked
    CPageObject o;
    PictureBuffer p = Solid(w, 1, 0);
    PictureBuffer mask = Solid(w, 1, 0);
    for (int x = 0; x < w; ++x) {
      // The channels run at different speeds, and x * 7 wraps past 255 (x = 40 gives 280, stored
      // as 24), so the row covers many different blends.
      SetPixel(p, x, 0, MakeRgb(uint8_t(x * 4), uint8_t(255 - x * 3), uint8_t(x * 7)));
      SetPixel(mask, x, 0, MakeRgb(uint8_t(x * 5), 0, 0));
    }
    // Column 3 would otherwise be (12, 246, 21). No other column has 12 in red, so exactly one
    // pixel matches the key.
    SetPixel(p, 3, 0, MakeRgb(12, 253, 21));  // the key colour below
    Picture(o, {0, 0, w, 1}, std::move(p));
    o.Word(kWordA) = 1;
    // An opacity that gives fractional results makes differences in rounding visible, which 0 or 1
    // would hide.
    o.m_opacity = 0.37;
    o.Color(ColorField{1}) = MakeRgb(12, 253, 21);
    o.FlagWord(FlagWordField{1}) = mode == 1;
    if (mode == 2) o.Picture(PictureField{3}) = std::move(mask);
    // The background has three different non-zero channels, so a swapped channel or a skipped
    // blend would change the result.
    auto straight = MakeDc(w, 2, 0x4080C0);
    auto readBack = MakeDc(w, 2, 0x4080C0);
    ClipAroundRow(*readBack, w);
    o.DrawImageBlended(*straight);
    o.DrawImageBlended(*readBack);
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(Px(*straight, x, 0), Px(*readBack, x, 0)) << "mode " << mode << " x " << x;
  }
}

class Bar : public IScrollBarWindow {
 public:
  int NonClientWidth() const override { return 16; }
  int NonClientHeight() const override { return 16; }
};

TEST(DrawImage, WholeRectangleFillsBackgroundAndScrollBarStrips) {
  CPageObject o;
  Picture(o, {0, 0, 20, 10}, Solid(5, 5, 0x0000FF));
  o.m_imageView.wholeRectHit = 1;
  o.m_imageView.backgroundColor = 0x00FF00;
  // Only the horizontal bar exists, so the filled area grows downwards by 16 rows, 10 to 25. Row
  // 26 and column 20 must stay white.
  o.m_imageView.hScrollBar = std::make_unique<Bar>();
  auto dc = MakeDc(40, 40);
  o.DrawImage(*dc);
  EXPECT_EQ(Px(*dc, 2, 2), 0x0000FFu);
  EXPECT_EQ(Px(*dc, 10, 5), 0x00FF00u);
  EXPECT_EQ(Px(*dc, 10, 25), 0x00FF00u);  // the horizontal bar's strip
  EXPECT_EQ(Px(*dc, 10, 26), 0xFFFFFFu);
  EXPECT_EQ(Px(*dc, 20, 5), 0xFFFFFFu);
}

// The offsets of the state pictures come only from the record.
CPageObject& Button(CPageObject& o, int state) {
  // Slots 0 and 2 of the record become pictures 1 and 3, a red 4 × 4 and a blue 2 × 2; slot 1
  // stays empty so that picture 2 is missing.
  ObjectRecordSpec spec;
  spec.kind = 5;
  spec.left = 10, spec.top = 10, spec.right = 20, spec.bottom = 20;
  spec.pictures[0] = PictureSpec::Solid(PictureEncoding::kRaw, 4, 4, 0xFF, 0, 0);
  spec.pictures[2] = PictureSpec::Solid(PictureEncoding::kRaw, 2, 2, 0, 0, 0xFF);
  spec.picture3X = 5, spec.picture3Y = 6;
  constexpr int kVersion = 30;
  const std::vector<uint8_t> bytes = ObjectRecordBytes(kVersion, spec);
  ArchiveReader ar(bytes);
  // The reader must be told the version the bytes were written in before Serialize runs, since the
  // record's layout is read by it.
  ar.SetVersion(kVersion);
  RecordReadContext ctx;
  o.Serialize(ar, ctx);
  o.SetButtonState(state);
  return o;
}

TEST(DrawImageButton, StatePicturesAtTheirOffsets) {
  // State 0 shows picture 1 at the rectangle's corner. State 2 shows picture 3 at its own offset:
  // 10 + 5 = 15 and 10 + 6 = 16, two pixels wide and high.
  const struct {
    int state;
    Rect ink;
  } rows[] = {{0, {10, 10, 14, 14}}, {1, {}}, {2, {15, 16, 17, 18}}};  // no picture 2: invisible
  for (const auto& row : rows) {
    CPageObject o;
    Button(o, row.state);
    auto dc = MakeDc(40, 40);
    o.DrawImageButton(*dc);
    EXPECT_EQ(InkBox(*dc), row.ink) << row.state;
  }
}

TEST(DrawImageButton, PushButtonFrameAndSpriteSheet) {
  for (int state : {0, 1, 2}) {
    CPageObject o;
    Button(o, state);
    // As a push button the object shows picture 1 in every state, even when pressed, where picture
    // 3 would otherwise appear.
    o.Param(ParamField{6}) = 1;
    auto dc = MakeDc(40, 40);
    o.DrawImageButton(*dc);
    // The black frame around the push button only under the mouse or pressed.
    EXPECT_EQ(Px(*dc, 9, 9) == 0, state != 0) << state;
    // The picture inside the edge, one pixel further when pressed.
    const int shift = state == 2 ? 1 : 0;
    // The 4 × 4 picture covers 12 to 15, or 13 to 16 when pressed. This is its last pixel, and the
    // next check looks one pixel beyond it.
    EXPECT_EQ(Px(*dc, 15 + shift, 15 + shift), 0x0000FFu) << state;
    EXPECT_EQ(Px(*dc, 12 + 4 + shift, 12 + 4 + shift) == 0x0000FF, false) << state;
  }
  // A 2 × 2 sheet: sprites red, green, blue, and a mask giving each full opacity.
  CPageObject sheet;
  sheet.m_kind = ObjectKind::IMAGEBUTTON;
  sheet.m_rect = {0, 0, 4, 4};
  sheet.Param(ParamField{7}) = 1;
  // Each sprite is 2 × 2: top left for state 0, top right for state 1, bottom left for state 2,
  // and the mask at the bottom right.
  PictureBuffer p = Solid(4, 4, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      SetPixel(p, x, y, 0x0000FF);
      SetPixel(p, x + 2, y, 0x00FF00);
      SetPixel(p, x, y + 2, 0xFF0000);
      SetPixel(p, x + 2, y + 2, 0xFFFFFF);
    }
  sheet.Picture(PictureField{1}) = std::move(p);
  for (auto [state, colour] : {std::pair{0, 0x0000FFu}, {1, 0x00FF00u}, {2, 0xFF0000u}}) {
    sheet.SetButtonState(state);
    auto dc = MakeDc(4, 4, 0x808080);
    sheet.DrawImageButton(*dc);
    EXPECT_EQ(Px(*dc, 0, 0), colour);
    // One sprite at its own size is drawn, neither the whole sheet nor a sprite stretched over the
    // 4 × 4 rectangle.
    EXPECT_EQ(InkBox(*dc, 0x808080), (Rect{0, 0, 2, 2}));
  }
}

// Parameters 1 and 2 hold the column and row counts, and cell values 1 to 3 pick the red, green
// and blue pictures. The rectangle is far larger than the grids used, so it cuts nothing off.
CPageObject& Matrix(CPageObject& o, int columns, int rows) {
  o.m_kind = ObjectKind::MATRIX;
  o.m_rect = {0, 0, 100, 100};
  o.Param(ParamField{1}) = columns;
  o.Param(ParamField{2}) = rows;
  o.Picture(PictureField{1}) = Solid(3, 3, 0x0000FF);
  o.Picture(PictureField{2}) = Solid(3, 3, 0x00FF00);
  o.Picture(PictureField{3}) = Solid(3, 3, 0xFF0000);
  return o;
}

TEST(DrawMatrix, CellsShowTheirPictures) {
  CPageObject o;
  Matrix(o, 3, 2);
  // MatrixSet takes column, row, value, counted from 1. With 3 × 3 pictures, cell (2, 1) covers x
  // 3 to 5 and y 0 to 2.
  o.MatrixSet(1, 1, 1);
  o.MatrixSet(2, 1, 2);
  o.MatrixSet(3, 1, 4);  // other values show nothing
  o.MatrixSet(1, 2, 3);
  auto dc = MakeDc(20, 20);
  o.DrawMatrix(*dc);
  EXPECT_EQ(Px(*dc, 1, 1), 0x0000FFu);
  EXPECT_EQ(Px(*dc, 4, 1), 0x00FF00u);
  EXPECT_EQ(Px(*dc, 7, 1), 0xFFFFFFu);
  EXPECT_EQ(Px(*dc, 1, 4), 0xFF0000u);
  EXPECT_EQ(InkBox(*dc), (Rect{0, 0, 6, 6}));
  // Only what lies in the clip box is drawn; the rest of the grid is left alone.
  auto clipped = MakeDc(20, 20);
  // The clip is exactly cell (2, 1), the green one.
  clipped->IntersectClipRect({3, 0, 6, 3});
  o.DrawMatrix(*clipped);
  EXPECT_EQ(InkBox(*clipped), (Rect{3, 0, 6, 3}));
}

TEST(DrawMatrix, MissingPictureOneAndSizesThatMakeNoGrid) {
  CPageObject o;
  Matrix(o, 2, 2);
  // Cell spacing comes from picture 1. Without it the step is zero and every cell lands on the
  // rectangle's corner, so later cells cover earlier ones.
  o.Picture(PictureField{1}).Free();
  o.MatrixSet(1, 1, 3);
  o.MatrixSet(2, 2, 2);  // the last cell drawn: green on top
  auto dc = MakeDc(20, 20);
  o.DrawMatrix(*dc);
  EXPECT_EQ(InkBox(*dc), (Rect{0, 0, 3, 3}));
  EXPECT_EQ(Px(*dc, 0, 0), 0x00FF00u);
  // A zero or negative count in either direction must leave the cell array empty as well as draw
  // nothing.
  for (auto [c, r] : {std::pair{0, 3}, {-1, 2}, {3, -5}}) {
    CPageObject none;
    Matrix(none, c, r);
    auto blank = MakeDc(20, 20);
    none.DrawMatrix(*blank);
    EXPECT_EQ(InkBox(*blank), Rect{});
    EXPECT_TRUE(none.m_matrixCells.empty());
  }
}

// A video window with a fixed state and graph flag. Its 320 × 240 size differs from the object's 4
// × 4 rectangle, so a test can tell which of the two was used.
class FakeVideo : public IVideoWindow, public IVideoWindowView {
 public:
  FakeVideo(int state, bool graph) : m_state(state), m_graph(graph) {}
  void DestroyWindow() override {}
  int State() const override { return m_state; }
  bool HasGraph() const override { return m_graph; }
  Size CurrentSize() const override { return {320, 240}; }
  std::optional<Region> ShapeRegion() const override { return std::nullopt; }

 private:
  int m_state;
  bool m_graph;
};

TEST(DrawVideo, TheStillShowsOnlyWhileNoVideoDoes) {
  // The still shows without a window, in state 4 without a graph, and in states 5 and 6 only while
  // there is a graph.
  const struct {
    bool window;
    int state;
    bool graph, drawn;
  } rows[] = {
      {false, 0, false, true}, {true, 4, false, true}, {true, 5, true, true},   {true, 6, true, true},
      {true, 5, false, false}, {true, 1, true, false}, {true, 6, false, false},
  };
  for (const auto& row : rows) {
    CPageObject o;
    o.m_kind = ObjectKind::VIDEO;
    o.m_rect = {0, 0, 4, 4};
    o.Picture(PictureField{1}) = Solid(4, 4, 0x0000FF);
    if (row.window) o.m_videoWindow = std::make_unique<FakeVideo>(row.state, row.graph);
    auto dc = MakeDc(4, 4);
    o.DrawVideo(*dc);
    EXPECT_EQ(Px(*dc, 1, 1) == 0x0000FF, row.drawn) << row.window << " " << row.state << " " << row.graph;
    if (row.window) {
      // With a window present the extent comes from the video's current size, not from the
      // rectangle.
      EXPECT_EQ(o.GetTextExtent(), (Size{320, 240}));
    }
  }
}

TEST(DrawGifFrame, FrameNumberWrapsAndIsKeptToTheDecodedFrames) {
  // Palette entry 0 is red and entry 1 blue, so frame 0 is all red and frame 1 all blue.
  test::GifWriter gif(2, 1, {{255, 0, 0}, {0, 0, 255}});
  test::GifImageSpec frame;
  frame.width = 2;
  frame.indices = {0, 0};
  gif.Image(frame);
  frame.indices = {1, 1};
  gif.Image(frame).Trailer();
  CPageObject o;
  o.m_kind = ObjectKind::ANIMATEDGIF;
  o.m_rect = {0, 0, 2, 1};
  o.m_gifAnimation = std::make_unique<CGifAnimation>();
  const std::vector<uint8_t> bytes = gif.WithPrefix();
  ASSERT_EQ(o.m_gifAnimation->LoadFromMemory(bytes.data(), bytes.size()), 1);
  // Parameter 1 is the frame count and parameter 2 the current frame. Frame 2 of 2 wraps to 0 and
  // is written back. With a count of 5, frame 4 is kept in the parameter, but only two frames were
  // decoded, so the last one shows. A count of 0 draws nothing.
  const struct {
    int count, frame, frameAfter;
    COLORREF shown;
  } rows[] = {{2, 1, 1, 0xFF0000}, {2, 2, 0, 0x0000FF}, {5, 4, 4, 0xFF0000}, {0, 0, 0, 0xFFFFFF}};
  for (const auto& row : rows) {
    // Both parameters are set anew for each row, because drawing may change parameter 2.
    o.Param(ParamField{1}) = row.count;
    o.Param(ParamField{2}) = row.frame;
    auto dc = MakeDc(2, 1);
    o.DrawGifFrame(*dc);
    EXPECT_EQ(o.Param(ParamField{2}), row.frameAfter) << row.count << " " << row.frame;
    EXPECT_EQ(Px(*dc, 0, 0), row.shown) << row.count << " " << row.frame;
  }
}

}  // namespace
}  // namespace kov
