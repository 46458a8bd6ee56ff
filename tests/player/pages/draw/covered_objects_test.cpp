// Objects painted over by later ones are left out of a paint: which ones, over the three
// layers, and that leaving them out changes no pixel.
#include "player/pages/draw/covered_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/dc.h"
#include "player/pages/draw/windowed_host.h"
#include "tests/player/pages/draw/page_render.h"

namespace kov {
namespace {

using test::ReadTestDocument;
using test::RecordingHost;
using test::RectangleRecord;
using test::RenderPage;

// Large enough for every rectangle used below, the farthest of which reach x 60 and y 46, so each
// difference lies inside the compared area.
constexpr int kWidth = 64, kHeight = 48;

// A picture object showing a w × h pattern from its rectangle's corner, as stored.
ObjectRecordSpec PictureRecord(const std::string& name, Rect rect, int seed, int w = 0, int h = 0) {
  ObjectRecordSpec o;
  o.kind = 3;
  o.name = name;
  o.left = rect.left, o.top = rect.top, o.right = rect.right, o.bottom = rect.bottom;
  o.fitted = 0;
  // A size of 0 means that of the rectangle. Passing a smaller one leaves part of the rectangle
  // without picture, which the cases use for covers that do not fill their place.
  w = w ? w : rect.Width();
  h = h ? h : rect.Height();
  // The seed shifts all three channels, so pictures with different seeds differ where they
  // overlap: the first pixel is (1, 3, 11) for seed 1 and (2, 6, 22) for seed 2. An object left
  // out by mistake therefore shows up in the pixel comparison.
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px.insert(px.end(), {uint8_t(x * 7 + seed), uint8_t(y * 5 + seed * 3), uint8_t(x + y + seed * 11)});
  o.pictures[0] = PictureSpec{PictureEncoding::kRaw, uint32_t(w), uint32_t(h), px, {}};
  return o;
}

// Blending as such does not stop a picture from covering: at opacity 1.0 it still hides what lies
// below, at 0.5 it does not.
ObjectRecordSpec Blended(ObjectRecordSpec o, double opacity) {
  o.wordA = 1;
  o.opacity = opacity;
  return o;
}

// Needs a picture in slot 0, whose size and byte count the mask copies. Whole pixels alternate
// between 0 and 255: bytes 0 to 2 are 0, bytes 3 to 5 are 255. Half of the picture thus lets the
// objects below show, even at full opacity.
ObjectRecordSpec WithMask(ObjectRecordSpec o) {
  const PictureSpec& picture = *o.pictures[0];
  std::vector<uint8_t> mask(picture.data.size());
  for (size_t p = 0; p < mask.size(); ++p) mask[p] = p / 3 % 2 ? 255 : 0;
  o.pictures[2] = PictureSpec{PictureEncoding::kRaw, picture.width, picture.height, mask, {}};
  o.backup = o.pictures[2];
  return o;
}

// The picture with every third column in the key colour, which it leaves transparent.
ObjectRecordSpec Keyed(ObjectRecordSpec o) {
  PictureSpec& picture = *o.pictures[0];
  // Works on pixel numbers, so in a picture 40 wide pixel 43 is column 3 of the second row and
  // gets the key colour.
  for (size_t p = 0; p < picture.data.size() / 3; ++p)
    if (p % picture.width % 3 == 0) {
      picture.data[p * 3] = 0x12, picture.data[p * 3 + 1] = 0x34, picture.data[p * 3 + 2] = 0x56;
    }
  o.flagWords[0] = 1;
  // The same colour as the bytes 0x12, 0x34, 0x56 above: a COLORREF keeps red in its lowest byte,
  // the picture data stores red first.
  o.colors[0] = 0x563412;
  return o;
}

ObjectRecordSpec Hidden(ObjectRecordSpec o) {
  o.hidden = 1;
  return o;
}

// The border reaches one pixel past the rectangle on the right and bottom. A bordered {4, 4, 44,
// 40} is therefore not hidden by a plain rectangle of the same size, while {4, 4, 43, 39} is.
ObjectRecordSpec WithBorder(ObjectRecordSpec o) {
  o.params[0] = 0;
  o.colors[1] = 0x102030;
  return o;
}

// Takes over the fields of a rectangle record and changes the kind: the cases use 6 for a line, 7
// for a circle and 13 for a polygon.
ObjectRecordSpec Shape(int kind, const std::string& name, Rect rect, COLORREF color) {
  ObjectRecordSpec o = RectangleRecord(name, rect, color);
  o.kind = kind;
  o.params[0] = 0;
  return o;
}

// A text is drawn at its own extent, so its rectangle does not bound what it paints and it must
// never count as covered on the strength of that rectangle.
ObjectRecordSpec Text(const std::string& name, Rect rect) {
  ObjectRecordSpec o;
  o.kind = 1;
  o.name = name;
  o.text = "Wide text";
  o.left = rect.left, o.top = rect.top, o.right = rect.right, o.bottom = rect.bottom;
  return o;
}

// The members stand in painting order, master at the bottom and layer on top, and within each list
// later objects are painted over earlier ones.
struct Layers {
  std::vector<ObjectRecordSpec> master, page, layer;
};

// The names in covered must be listed alphabetically, because CoveredNames sorts what it found.
struct Case {
  const char* what;
  Layers layers;
  std::vector<std::string> covered;
};

std::vector<Case> Cases() {
  // The inner rectangle lies inside the big one with room on all sides, so in most cases the kind
  // of cover alone decides the outcome.
  const Rect big{4, 4, 44, 40}, inside{10, 10, 30, 30};
  const ObjectRecordSpec under = PictureRecord("under", inside, 1);
  const ObjectRecordSpec cover = RectangleRecord("cover", big, 0x0000FF);
  const ObjectRecordSpec picture = PictureRecord("cover", big, 2);
  // The clone, the plug-in and the effect lie at x 50, clear of the cover, which ends at 44.
  // Standing between the two objects in painting order is still enough to keep the lower one from
  // being left out.
  ObjectRecordSpec clone = RectangleRecord("clone", {50, 0, 51, 1}, 0);
  clone.clone = 1;
  clone.text = "far";
  ObjectRecordSpec plugin = RectangleRecord("plugin", {50, 0, 60, 10}, 0);
  plugin.kind = 21;
  ObjectRecordSpec effect = RectangleRecord("effect", {50, 0, 60, 10}, 0);
  effect.kind = 20;
  ObjectRecordSpec frame = RectangleRecord("cover", big, 0);
  frame.kind = 24;
  ObjectRecordSpec spread = Shape(13, "under", inside, 0x00FF00);
  // The points count from the rectangle's corner at x 10, so the one at 40 lands at x 50, past the
  // cover's edge at 44. In the variant below the farthest is 15, which lands at 25.
  spread.polygon = {{0, 0}, {40, 5}, {5, 15}};  // reaches past the cover's right edge
  ObjectRecordSpec within = spread;
  within.polygon = {{0, 0}, {15, 5}, {5, 15}};
  // The picture is 20 × 20 in a rectangle of 40 × 36 and half transparent, so it could hide
  // nothing itself. The background fill of the whole rectangle is what covers.
  ObjectRecordSpec whole = Blended(PictureRecord("cover", big, 3, 20, 20), 0.5);
  whole.wholeRectHit = 1;
  whole.backgroundColor = 0x445566;
  // In the last case the middle picture blends with the one below it, yet the later cover hides
  // that lower picture completely, so it can go. The middle one reaches x 60, beyond the cover,
  // and must stay.
  return {
      {"a rectangle over a picture", {{}, {under, cover}, {}}, {"under"}},
      {"a picture over a picture", {{}, {under, picture}, {}}, {"under"}},
      {"a rectangle over part of a picture",
       {{}, {PictureRecord("under", {30, 30, 50, 46}, 1), cover}, {}},
       {}},
      {"a rectangle over a rectangle of its size and its border",
       {{}, {WithBorder(RectangleRecord("under", big, 0x00FF00)), cover}, {}},
       {}},
      {"a rectangle over one just inside it and its border",
       {{}, {WithBorder(RectangleRecord("under", {4, 4, 43, 39}, 0x00FF00)), cover}, {}},
       {"under"}},
      {"a half-transparent picture", {{}, {under, Blended(picture, 0.5)}, {}}, {}},
      {"a picture blended at full opacity", {{}, {under, Blended(picture, 1.0)}, {}}, {"under"}},
      {"a picture blended through a mask", {{}, {under, WithMask(Blended(picture, 1.0))}, {}}, {}},
      {"a picture with a key colour", {{}, {under, Keyed(picture)}, {}}, {}},
      {"a hidden cover", {{}, {under, Hidden(cover)}, {}}, {}},
      {"the cover below", {{}, {cover, under}, {}}, {}},
      {"a picture smaller than its rectangle", {{}, {under, PictureRecord("cover", big, 2, 20, 40)}, {}}, {}},
      {"a picture's background fill under its half-transparent picture", {{}, {under, whole}, {}}, {"under"}},
      {"an external program's frame", {{}, {under, frame}, {}}, {"under"}},
      {"a master page object under the page", {{under}, {cover}, {}}, {"under"}},
      {"a page object under the master layer", {{}, {under}, {cover}}, {"under"}},
      {"the master page under a page object", {{cover}, {under}, {}}, {}},
      {"a clone between", {{}, {under, clone, cover}, {RectangleRecord("far", {0, 0, 1, 1}, 0)}}, {}},
      {"a plug-in between", {{}, {under, plugin, cover}, {}}, {}},
      {"an effect between", {{}, {under, effect, cover}, {}}, {}},
      {"a text, which draws beyond its rectangle", {{}, {Text("under", inside), cover}, {}}, {}},
      {"a line and a circle inside",
       {{}, {Shape(6, "line", inside, 0xFF), Shape(7, "circle", inside, 0xFF00), cover}, {}},
       {"circle", "line"}},
      {"a line on the cover's edge", {{}, {Shape(6, "line", {4, 10, 44, 11}, 0xFF), cover}, {}}, {}},
      {"a polygon reaching out", {{}, {spread, cover}, {}}, {}},
      {"a polygon inside", {{}, {within, cover}, {}}, {"under"}},
      {"objects between cover and covered",
       {{}, {under, Blended(PictureRecord("mid", {20, 20, 60, 46}, 4), 0.5), cover}, {}},
       {"under"}},
  };
}

std::unique_ptr<CPageManager> Document(const Layers& layers) {
  DocumentRecordSpec spec;
  spec.pages = {NamedPage("One")};
  spec.pages[0].color = 0x808080;
  spec.masterPage.objects = layers.master;
  spec.pages[0].objects = layers.page;
  spec.masterLayer.objects = layers.layer;
  return ReadTestDocument(spec);
}

// Returns the place as text, so a failing comparison with "none" prints the first differing pixel
// in row order.
std::string FirstDifference(const QImage& a, const QImage& b) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "none";
}

std::vector<std::string> CoveredNames(CPageManager& document, const Dc& visibility) {
  // The pages must be passed from bottom to top, since a cover counts only if it is painted later
  // than the object it hides.
  const CPage* pages[] = {&document.MasterPage(), document.GetCurrentPage(), &document.MasterLayer()};
  std::vector<std::string> names;
  for (const CPageObject* o : FindCoveredObjects(pages, visibility)) names.push_back(o->m_name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CoveredObjects, OnlyWhatAnOpaqueLaterObjectHidesIsLeftOutAndThePixelsStayTheSame) {
  BitmapPtr surface = Bitmap::Create(kWidth, kHeight, Bitmap::Format::TrueColor);
  const Dc visibility(surface);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    auto document = Document(c.layers);
    // Asked before the first paint, while the objects still have the rectangles they were stored
    // with.
    EXPECT_EQ(CoveredNames(*document, visibility), c.covered);
    PagePaintInputs every;
    every.skipCovered = false;
    const QImage skipped = RenderPage(*document, kWidth, kHeight);
    // Uses a second, freshly read document, because painting changes objects, for example by
    // fitting a text's rectangle, and the two paints must start from the same state.
    const QImage drawn = RenderPage(*Document(c.layers), kWidth, kHeight, every);
    EXPECT_EQ(FirstDifference(skipped, drawn), "none");
  }
}

// The window lies between objects that the cover hides. Leaving those objects out of the paint
// must not change the region the window is given.
TEST(CoveredObjects, WindowsAmongCoveredObjectsGetTheRegionsOfAPaintOfEveryObject) {
  ObjectRecordSpec flash = RectangleRecord("w", {12, 12, 20, 20}, 0);
  flash.kind = 27;
  const Layers layers{
      {PictureRecord("m", {10, 10, 30, 30}, 1)},
      {PictureRecord("under", {10, 10, 30, 30}, 2), flash, RectangleRecord("cover", {4, 4, 44, 40}, 0xFF),
       RectangleRecord("top", {16, 0, 18, 30}, 0xFF00)},
      {}};
  // Indexed by the skip flag: element 1 is the paint that leaves covered objects out, element 0
  // the one that draws everything.
  std::vector<Region> regions[2];
  for (const bool skip : {true, false}) {
    auto document = Document(layers);
    auto* host = new RecordingHost;
    // The object takes ownership of the host, so the raw pointer is good only while the document
    // lives. The regions are copied out before the loop body ends.
    document->GetCurrentPage()->FindObject("w", false)->m_flashHost.reset(host);
    PagePaintInputs inputs;
    inputs.skipCovered = skip;
    RenderPage(*document, kWidth, kHeight, inputs);
    regions[skip] = host->regions;
  }
  // One region per paint. Checking the count first keeps the comparison from passing on two empty
  // lists.
  ASSERT_EQ(regions[true].size(), 1u);
  EXPECT_EQ(regions[true], regions[false]);
}

}  // namespace
}  // namespace kov
