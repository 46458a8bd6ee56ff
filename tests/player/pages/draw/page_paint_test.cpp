// Whole paints through PaintPage: the three layers in order, clones, the update region,
// see-through pages and the border, the background, and the clip regions handed to the
// windows of windowed objects after the paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/dc.h"
#include "player/pages/draw/paint_pass.h"
#include "player/pages/draw/windowed_host.h"
#include "tests/player/pages/draw/page_render.h"

namespace kov {
namespace {

using test::kUnpainted;
using test::PixelAt;
using test::ReadTestDocument;
using test::RecordingHost;
using test::RectangleRecord;
using test::RenderPage;

// A COLORREF holds blue, green, red from high to low, so 0x0000FF is red.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// The three squares are nested, {0..30}, {5..25} and {10..20}, one per layer. One pixel on the
// diagonal therefore shows each layer: 2 the master page, 7 the page, 15 the master layer and 35
// the bare page colour.
DocumentRecordSpec ThreeLayers() {
  DocumentRecordSpec spec;
  spec.pages = {NamedPage("One"), NamedPage("Two")};
  spec.masterPage.objects = {RectangleRecord("m", {0, 0, 30, 30}, kRed)};
  spec.pages[0].objects = {RectangleRecord("p", {5, 5, 25, 25}, kGreen)};
  spec.masterLayer.objects = {RectangleRecord("l", {10, 10, 20, 20}, kBlue)};
  spec.pages[0].color = 0x123456;
  return spec;
}

TEST(PaintPage, DrawsTheThreeLayersInOrderOverThePageColour) {
  auto doc = ReadTestDocument(ThreeLayers());
  const QImage page = RenderPage(*doc, 40, 40);
  EXPECT_EQ(PixelAt(page, 2, 2), kRed);     // master page, the bottom layer
  EXPECT_EQ(PixelAt(page, 7, 7), kGreen);   // current page
  EXPECT_EQ(PixelAt(page, 15, 15), kBlue);  // master layer, on top
  EXPECT_EQ(PixelAt(page, 35, 35), 0x123456u);
  // Every page drawn takes the drawing size.
  EXPECT_EQ(doc->GetCurrentPage()->m_pageWidth, 40);
  EXPECT_EQ(doc->MasterLayer().m_pageHeight, 40);
}

// In both cases the image keeps the colour RenderPage starts from: not even the background is
// filled.
TEST(PaintPage, NothingWhileATransitionRunsOrWithoutACurrentPage) {
  auto doc = ReadTestDocument(ThreeLayers());
  PagePaintInputs running;
  running.transitionRunning = true;
  const QImage untouched = RenderPage(*doc, 20, 20, running);
  EXPECT_EQ(PixelAt(untouched, 10, 10), kUnpainted);
  // A document without pages has no current page, which the paint must survive.
  DocumentRecordSpec empty;
  auto none = ReadTestDocument(empty);
  EXPECT_EQ(PixelAt(RenderPage(*none, 20, 20), 10, 10), kUnpainted);
}

TEST(PaintPage, OnlyTheUpdateRegionIsPaintedAndObjectsOutsideItAreSkipped) {
  DocumentRecordSpec spec = ThreeLayers();
  ObjectRecordSpec text;
  text.kind = 1;
  text.name = "t";
  text.text = "Hello";
  // A rectangle of one pixel is smaller than the text, so drawing the text has to enlarge it. That
  // makes the rectangle a sign of whether the text was drawn.
  text.left = 30, text.top = 30, text.right = 31, text.bottom = 31;
  spec.pages[0].objects.push_back(text);
  auto doc = ReadTestDocument(spec);
  // The region's right and bottom are exclusive: pixel 11 is the last one painted and 12 is
  // untouched.
  const QImage page = RenderPage(*doc, 40, 40, {}, Region::FromRect({0, 0, 12, 12}));
  EXPECT_EQ(PixelAt(page, 11, 11), kBlue);
  EXPECT_EQ(PixelAt(page, 12, 12), kUnpainted);
  // The text outside the update region was not drawn, so its rectangle was not fitted.
  EXPECT_EQ(doc->GetCurrentPage()->FindObject("t", false)->m_rect, (Rect{30, 30, 31, 31}));
  // The same document painted in full now fits the text, which shows that the update region alone
  // held it back before.
  RenderPage(*doc, 40, 40);
  EXPECT_GT(doc->GetCurrentPage()->FindObject("t", false)->m_rect.right, 31);
}

TEST(PaintPage, SeeThroughStartsFromBlackAndTheBorderIsDrawnLast) {
  auto doc = ReadTestDocument(ThreeLayers());
  PagePaintInputs inputs;
  inputs.seeThrough = true;
  inputs.border = true;
  const QImage page = RenderPage(*doc, 40, 40, inputs);
  // No object reaches this pixel, so without see-through it would have the page colour 0x123456.
  EXPECT_EQ(PixelAt(page, 35, 35), 0x000000u);
  EXPECT_EQ(PixelAt(page, 15, 15), kBlue);
  // The red master rectangle begins at this corner, so black here means the border was drawn over
  // the objects.
  EXPECT_EQ(PixelAt(page, 0, 0), 0x000000u);
  EXPECT_EQ(PixelAt(page, 39, 20), 0x000000u);  // the border on the last column
  EXPECT_EQ(PixelAt(page, 2, 2), kRed);
}

TEST(PaintPage, ClonesShowTheirSourcesLookAtTheirOwnPlace) {
  DocumentRecordSpec spec = ThreeLayers();
  // The source is 10 × 10. The clone at (30, 30) is stored as a single pixel and must grow to that
  // size, giving {30, 30, 40, 40}.
  ObjectRecordSpec source = RectangleRecord("src", {50, 0, 60, 10}, 0x00FFFF);
  source.hidden = 1;  // a hidden source still lends its look
  ObjectRecordSpec clone = RectangleRecord("c", {30, 30, 31, 31}, 0);
  clone.clone = 1;
  clone.text = "src";
  ObjectRecordSpec elsewhere = RectangleRecord("c2", {0, 30, 1, 31}, 0);
  elsewhere.clone = 1;
  // Page name, two colons and object name refer to an object on another page. A bare name, as in
  // the clone above, finds one on the same page.
  elsewhere.text = "Two::other";
  ObjectRecordSpec missing = RectangleRecord("c3", {30, 0, 40, 10}, 0);
  missing.clone = 1;
  missing.text = "nothing";
  spec.pages[0].objects = {source, clone, elsewhere, missing};
  spec.pages[1].objects = {RectangleRecord("other", {0, 0, 5, 5}, kGreen)};
  auto doc = ReadTestDocument(spec);
  const QImage page = RenderPage(*doc, 80, 80);
  EXPECT_EQ(PixelAt(page, 35, 35), 0x00FFFFu);
  EXPECT_EQ(PixelAt(page, 55, 5), 0x123456u);  // the source itself stays hidden
  // The source on the other page is 5 × 5, so this clone fills {0, 30, 5, 35}.
  EXPECT_EQ(PixelAt(page, 2, 32), kGreen);
  EXPECT_EQ(PixelAt(page, 35, 5), 0x123456u);  // no source: nothing
  CPage& current = *doc->GetCurrentPage();
  EXPECT_EQ(current.FindObject("c", false)->m_rect, (Rect{30, 30, 40, 40}));
  const CPageObject& src = *current.FindObject("src", false);
  // Painting a clone must leave no trace on its source: the source stays hidden, keeps a zero draw
  // offset and is not marked as a clone.
  EXPECT_EQ(src.m_hidden, 1);
  EXPECT_EQ(src.m_drawOffset, (Point{0, 0}));
  EXPECT_EQ(src.m_cloneFlag, 0);
}

TEST(PaintPage, BackgroundOfTheFirstPageOrTheMasterPage) {
  DocumentRecordSpec spec;
  spec.pages = {NamedPage("One"), NamedPage("Two")};
  spec.pages[0].color = kRed;
  spec.pages[1].color = kGreen;
  spec.masterPage.color = kBlue;
  spec.pages[1].useFirstPageBackground = 1;
  // Opened at the second page, whose own green must not be seen because it asks for the first
  // page's background.
  auto doc = ReadTestDocument(spec, "Two");
  // PaintPage fills with the current page's colour; the background drawn is the first page's.
  EXPECT_EQ(PixelAt(RenderPage(*doc, 10, 10), 5, 5), kRed);
  // The first-page flag is still set, so blue shows that the master background wins when both are
  // on.
  doc->GetCurrentPage()->m_useMasterBackground = 1;
  EXPECT_EQ(PixelAt(RenderPage(*doc, 10, 10), 5, 5), kBlue);
}

// One object plays the video window, the host that receives regions and the view that reports the
// shape. Its shape is a strip 5 wide and 20 high in the window's own coordinates, and every region
// handed over is recorded for the test.
class ShapedVideo : public IVideoWindow, public IWindowedHost, public IVideoWindowView {
 public:
  void DestroyWindow() override {}
  bool ApplyRegion(const Region& region, int, int, bool) override {
    regions.push_back(region);
    return true;
  }
  int State() const override { return 1; }
  bool HasGraph() const override { return true; }
  Size CurrentSize() const override { return {}; }
  std::optional<Region> ShapeRegion() const override { return Region::FromRect({0, 0, 5, 20}); }
  std::vector<Region> regions;
};

ObjectRecordSpec FlashRecord(const std::string& name, Rect rect) {
  ObjectRecordSpec o = RectangleRecord(name, rect, 0);
  o.kind = 27;
  return o;
}

// Joins the rectangles into one region, so an expected L shape can be written as a few strips.
// With no rectangles the result is an empty region.
Region Rects(std::initializer_list<Rect> rects) {
  Region r;
  for (const Rect& rect : rects) CombineRgn(r, r, Region::FromRect(rect), RGN_OR);
  return r;
}

// The expected region is the window's rectangle less everything painted after it. Each row is
// checked twice, by asking GetChildWindowRegion directly and through the region the host receives
// from a real paint, and both must agree.
TEST(WindowRegions, LaterObjectsCoverAWindow) {
  struct Row {
    std::string what;
    std::string windowPage;  // "page", "master", "layer"
    std::vector<ObjectRecordSpec> page, master, layer;
    Region expected;  // in the window's own coordinates; the window is at (10, 10, 30, 30)
  };
  // In the window's coordinates this starts at (10, 10) and runs past the far corner, so what
  // remains is a strip 20 × 10 on top and a square 10 × 10 at the lower left.
  ObjectRecordSpec over = RectangleRecord("r", {20, 20, 40, 40}, kRed);
  ObjectRecordSpec hidden = over;
  hidden.hidden = 1;
  ObjectRecordSpec script = over;
  script.kind = 17;
  ObjectRecordSpec group = over;
  group.kind = 10;
  // Cuts 15 - 10 = 5 pixels off the window's upper left corner. Together with the rectangle this
  // leaves the three strips expected for a window on the master page.
  ObjectRecordSpec text = RectangleRecord("t", {0, 0, 15, 15}, 0);
  text.kind = 4;  // a hot spot covers only its rectangle
  const Region whole = Region::FromRect({0, 0, 20, 20});
  // A rectangle takes one pixel more on the right and bottom.
  const Region lessRectangle = Rects({{0, 0, 20, 10}, {0, 10, 10, 20}});
  // In the last row the hot spot stands before the window in the same layer and the rectangles are
  // on lower layers, so none of them is painted after the window and it stays whole.
  const Row rows[] = {
      {"a rectangle drawn after it",
       "page",
       {FlashRecord("w", {10, 10, 30, 30}), over},
       {},
       {},
       lessRectangle},
      {"a rectangle drawn before it", "page", {over, FlashRecord("w", {10, 10, 30, 30})}, {}, {}, whole},
      {"hidden, script and group objects",
       "page",
       {FlashRecord("w", {10, 10, 30, 30}), hidden, script, group},
       {},
       {},
       whole},
      {"the master layer covers the page",
       "page",
       {FlashRecord("w", {10, 10, 30, 30})},
       {},
       {over},
       lessRectangle},
      {"the page and the layer cover the master page",
       "master",
       {over},
       {FlashRecord("w", {10, 10, 30, 30})},
       {text},
       Rects({{5, 0, 20, 5}, {0, 5, 20, 10}, {0, 10, 10, 20}})},
      {"only later layer objects cover a layer window",
       "layer",
       {over},
       {over},
       {text, FlashRecord("w", {10, 10, 30, 30})},
       whole},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DocumentRecordSpec spec;
    spec.pages = {NamedPage("One")};
    spec.pages[0].objects = row.page;
    spec.masterPage.objects = row.master;
    spec.masterLayer.objects = row.layer;
    auto doc = ReadTestDocument(spec);
    CPage& page = row.windowPage == "page"     ? *doc->GetCurrentPage()
                  : row.windowPage == "master" ? doc->MasterPage()
                                               : doc->MasterLayer();
    CPageObject* window = page.FindObject("w", false);
    ASSERT_TRUE(window);
    // Owned by the object from the next line on, and valid to look at as long as the document
    // exists.
    auto* host = new RecordingHost;
    window->m_flashHost.reset(host);
    EXPECT_EQ(page.GetChildWindowRegion(*page.FindNode(window), *doc), row.expected);
    RenderPage(*doc, 50, 50);
    // A paint hands each window its region exactly once.
    ASSERT_EQ(host->regions.size(), 1u);
    EXPECT_EQ(host->regions[0], row.expected);
  }
}

// The rectangle starts 10 pixels below the window's top and is wider than the 5-pixel strip. It
// takes the strip's lower half, leaving {0, 0, 5, 10}.
TEST(WindowRegions, AVideoKeepsItsShapeLessTheCoveringObjects) {
  DocumentRecordSpec spec;
  spec.pages = {NamedPage("One")};
  ObjectRecordSpec video = RectangleRecord("v", {10, 10, 30, 30}, 0);
  video.kind = 12;
  spec.pages[0].objects = {video, RectangleRecord("r", {10, 20, 20, 40}, kRed)};
  auto doc = ReadTestDocument(spec);
  CPage& page = *doc->GetCurrentPage();
  auto* host = new ShapedVideo;
  page.FindObject("v", false)->m_videoWindow.reset(host);
  RenderPage(*doc, 50, 50);
  ASSERT_EQ(host->regions.size(), 1u);
  EXPECT_EQ(host->regions[0], Region::FromRect({0, 0, 5, 10}));
}

TEST(WindowRegions, AppliedAfterThePaintHasReachedTheWindow) {
  // The host looks at the window when its region arrives: the page is already there.
  class Peeking : public IFlashHost, public IWindowedHost {
   public:
    // Keeps a reference to the caller's pointer, not a copy, because the host is created before
    // the Dc exists and the pointer is set later.
    explicit Peeking(const Dc*& window) : m_window(window) {}
    bool ApplyRegion(const Region&, int, int, bool) override {
      // The pixel lies outside the window at (10, 10), so it shows the page colour once the paint
      // has arrived. If no region is ever applied, seen keeps CLR_INVALID and the test fails too.
      seen = m_window ? m_window->GetPixel(2, 2) : CLR_INVALID;
      return true;
    }
    COLORREF seen = CLR_INVALID;

   private:
    const Dc*& m_window;
  };
  DocumentRecordSpec spec;
  spec.pages = {NamedPage("One")};
  spec.pages[0].color = kGreen;
  spec.pages[0].objects = {FlashRecord("w", {10, 10, 30, 30})};
  auto doc = ReadTestDocument(spec);
  const Dc* window = nullptr;
  auto* host = new Peeking(window);
  doc->GetCurrentPage()->FindObject("w", false)->m_flashHost.reset(host);
  // Calls PaintPage itself instead of RenderPage, since the host needs access to the very Dc being
  // painted.
  BitmapPtr surface = Bitmap::Create(40, 40, Bitmap::Format::TrueColor);
  Dc dc(surface);
  window = &dc;
  PagePaintInputs inputs;
  // The client rectangle and size match the surface, so the whole page is painted.
  inputs.clientRect = {0, 0, 40, 40};
  inputs.clientSize = {40, 40};
  ASSERT_TRUE(PaintPage(dc, *doc, inputs));
  EXPECT_EQ(host->seen, kGreen);
}

TEST(TextMeasure, ExtentAndRecalcTextRect) {
  CPageObject o;
  o.m_kind = ObjectKind::TEXT;
  o.m_text = "ab\ncd";
  const Size two = o.GetTextExtent();
  o.m_text = "ab";
  const Size one = o.GetTextExtent();
  // Height grows by whole lines: a line break doubles that of a single line.
  EXPECT_EQ(two.cy, 2 * one.cy);
  o.m_text = "";
  EXPECT_EQ(o.GetTextExtent(), (Size{0, 0}));

  o.m_text = "ab";
  o.m_rect = {0, 0, 1, 1};
  // The result tells whether the rectangle changed: true for the first fit, false when the same
  // text is measured again, and true once the text has grown.
  EXPECT_TRUE(o.RecalcTextRect());
  const Rect fitted = o.m_rect;
  EXPECT_FALSE(o.RecalcTextRect());
  o.m_text = "ab ab ab";
  EXPECT_TRUE(o.RecalcTextRect());
  EXPECT_GT(o.m_rect.right, fitted.right);
  // Other kinds are not measured.
  CPageObject shape;
  shape.m_kind = ObjectKind::RECTANGLE;
  shape.m_rect = {0, 0, 3, 4};
  EXPECT_FALSE(shape.RecalcTextRect());
  // For a rectangle object the extent is simply the size of its rectangle.
  EXPECT_EQ(shape.GetTextExtent(), (Size{3, 4}));
}

// A green tile in red, green, blue order with one red pixel at its origin, so that each copy's
// position can be found on the page.
std::vector<uint8_t> Tile(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 3, 0);
  for (size_t i = 0; i < px.size(); i += 3) px[i + 1] = 200;  // green
  px[0] = 255, px[1] = 0, px[2] = 0;                          // the corner red
  return px;
}

TEST(PageBackground, TilesAndClearsWhatTheLastTilesDrewBeyondThePage) {
  CPage page;
  page.m_pageWidth = 250;
  page.m_pageHeight = 120;
  page.m_color = kBlue;
  page.m_hasBackground = 1;
  page.m_tile = 1;
  page.m_background.Assign(Tile(100, 50), 100, 50);
  // The three columns and rows of tiles cover 300 × 150, but clearing reaches one tile beyond the
  // page: 250 + 100 = 350 and 120 + 50 = 170. The bitmap is 10 pixels larger each way, so the end
  // of the cleared area can be seen as well.
  auto dc = std::make_unique<Dc>(Bitmap::Create(360, 180, Bitmap::Format::TrueColor));
  dc->FillSolidRect({0, 0, 360, 180}, kUnpainted);
  page.DrawBackground(*dc);
  const COLORREF corner = MakeRgb(255, 0, 0), tile = MakeRgb(0, 200, 0);
  // 3 columns ((100 + 250 + 1) / 100) by 3 rows ((50 + 120 + 1) / 50).
  for (int x : {0, 100, 200})
    for (int y : {0, 50, 100}) EXPECT_EQ(dc->GetPixel(x, y), corner) << x << "," << y;
  EXPECT_EQ(dc->GetPixel(10, 120), tile);       // row 120 is not cleared ...
  EXPECT_EQ(dc->GetPixel(10, 121), 0xFFFFFFu);  // ... the strip starts below it
  // Across, the limit works as it does downwards: column 250 keeps its tile and clearing starts at
  // 251.
  EXPECT_EQ(dc->GetPixel(250, 10), tile);
  EXPECT_EQ(dc->GetPixel(251, 10), 0xFFFFFFu);
  EXPECT_EQ(dc->GetPixel(349, 169), 0xFFFFFFu);
  EXPECT_EQ(dc->GetPixel(350, 10), kUnpainted);
  EXPECT_EQ(dc->GetPixel(10, 170), kUnpainted);

  page.m_tile = 0;
  // Wipes the tiled result, so the checks below see just what the untiled drawing paints.
  dc->FillSolidRect({0, 0, 360, 180}, kUnpainted);
  page.DrawBackground(*dc);
  EXPECT_EQ(dc->GetPixel(0, 0), corner);
  EXPECT_EQ(dc->GetPixel(100, 0), kBlue);  // once, over the page colour
  // Past the page's width of 250 nothing is filled, and without tiles there is no strip to clear
  // either.
  EXPECT_EQ(dc->GetPixel(255, 0), kUnpainted);
  // The bitmap is made once and kept; a new background drops it.
  EXPECT_TRUE(page.m_backgroundBitmap);
  page.DeleteBackgroundBitmap();
  // The pixels in m_background are still there, so the next drawing builds the bitmap again.
  page.DrawBackground(*dc);
  EXPECT_TRUE(page.m_backgroundBitmap);
}

}  // namespace
}  // namespace kov
