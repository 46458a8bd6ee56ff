// The shape renderers' pixels: where borders lie for each style, line ends, polygons,
// the frame of an embedded program, and the plug-in placeholder.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/draw/paint_pass.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page_object.h"
#include "script/path_macro_expander.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::InkBox;
using test::MakeDc;
using test::Px;

// Draws rectangles, circles, lines, polygons, external program frames and plug-ins into off-screen
// contexts and compares chosen pixels and the extent of the ink. Shape gives the objects a common
// start: parameter 1 is the style, colour 1 (red) the fill or line, and colour 2 (green) the flat
// border. Many tests use the odd background 0x123456, because white is itself a bevel colour and
// would not count as ink on a white context. The plug-in test also passes a macro expander through
// a PaintPass and switches a fake host from missing to loaded.
CPageObject& Shape(CPageObject& o, ObjectKind kind, Rect rect, int style) {
  o.m_kind = kind;
  o.m_rect = rect;
  o.Param(ParamField{1}) = style;
  o.Color(ColorField{1}) = 0x0000FF;
  o.Color(ColorField{2}) = 0x00FF00;
  return o;
}

TEST(DrawRectangle, BorderStylesAndTheirExtent) {
  // Style 0 is a flat border, 1 raised, 2 sunken, and 3 and 7 have no border. A bordered rectangle
  // from 10 to 30 also inks column 30, so its box ends at 31; a borderless one ends at 30.
  const struct {
    int style;
    Rect ink;
    COLORREF topLeft, bottomRight, inside;
  } rows[] = {
      // The outer border lies on the right and bottom coordinates themselves.
      {0, {10, 10, 31, 21}, 0x00FF00, 0x00FF00, 0x0000FF},
      {1, {10, 10, 31, 21}, 0xFFFFFF, 0x404040, 0x0000FF},
      {2, {10, 10, 31, 21}, 0x808080, 0xFFFFFF, 0x0000FF},
      {3, {10, 10, 30, 20}, 0x0000FF, 0x0000FF, 0x0000FF},
      {7, {10, 10, 30, 20}, 0x0000FF, 0x0000FF, 0x0000FF},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.style);
    CPageObject o;
    Shape(o, ObjectKind::RECTANGLE, {10, 10, 30, 20}, row.style);
    auto dc = MakeDc(50, 40, 0x123456);
    o.DrawRectangle(*dc);
    EXPECT_EQ(InkBox(*dc, 0x123456), row.ink);
    EXPECT_EQ(Px(*dc, 10, 10), row.topLeft);
    // The ink box excludes its right and bottom, so the last inked pixel is one less: (30, 20)
    // with a border, (29, 19) without.
    EXPECT_EQ(Px(*dc, row.ink.right - 1, row.ink.bottom - 1), row.bottomRight);
    EXPECT_EQ(Px(*dc, 20, 15), row.inside);
  }
  // The inner ring of a raised rectangle.
  CPageObject raised;
  Shape(raised, ObjectKind::RECTANGLE, {10, 10, 30, 20}, 1);
  auto dc = MakeDc(50, 40);
  raised.DrawRectangle(*dc);
  // The bevel is two rings deep. On the right, the outer ring is column 30, the inner ring column
  // 29, and the fill begins at column 28.
  EXPECT_EQ(Px(*dc, 11, 11), 0xE0E0E0u);
  EXPECT_EQ(Px(*dc, 29, 18), 0x808080u);
  EXPECT_EQ(Px(*dc, 28, 18), 0x0000FFu);
}

TEST(DrawCircle, FlatBevelledAndBorderless) {
  // Raised and sunken circles swap light and dark sides. All styles fill the same box, unlike
  // rectangles, whose border adds a pixel.
  const struct {
    int style;
    COLORREF left, right;  // on the middle row: the leftmost and rightmost ink
  } rows[] = {
      {0, 0x00FF00, 0x00FF00}, {3, 0x0000FF, 0x0000FF}, {1, 0xFFFFFF, 0x404040}, {2, 0x808080, 0xFFFFFF}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.style);
    CPageObject o;
    Shape(o, ObjectKind::CIRCLE, {10, 10, 41, 41}, row.style);
    auto dc = MakeDc(60, 60, 0x123456);
    o.DrawCircle(*dc);
    EXPECT_EQ(InkBox(*dc, 0x123456), (Rect{10, 10, 41, 41}));
    // Row 25 is the circle's middle. The two scans walk inwards from the context's edges to the
    // first ink on each side.
    int l = 0, r = 59;
    while (Px(*dc, l, 25) == 0x123456) ++l;
    while (Px(*dc, r, 25) == 0x123456) --r;
    EXPECT_EQ(Px(*dc, l, 25), row.left);
    EXPECT_EQ(Px(*dc, r, 25), row.right);
    EXPECT_EQ(Px(*dc, 25, 25), 0x0000FFu);
    // The clip is put back: drawing after it reaches the whole context.
    dc->FillSolidRect({0, 0, 5, 5}, 0);
    EXPECT_EQ(Px(*dc, 0, 0), 0u);
  }
}

TEST(DrawLine, BothDiagonalsWithoutTheirEndPoint) {
  CPageObject down;
  Shape(down, ObjectKind::LINE, {0, 0, 10, 10}, 0);
  down.Color(ColorField{1}) = 0;
  auto a = MakeDc(12, 12);
  down.DrawLine(*a);
  // The line runs from (0, 0) towards (9, 9), so (8, 8) is the last pixel drawn.
  EXPECT_EQ(Px(*a, 0, 0), 0u);
  EXPECT_EQ(Px(*a, 8, 8), 0u);
  EXPECT_EQ(Px(*a, 9, 9), 0xFFFFFFu);  // (right - 1, bottom - 1) is the left-out end
  CPageObject up;
  Shape(up, ObjectKind::LINE, {0, 0, 10, 10}, 0);
  up.Color(ColorField{1}) = 0;
  // Parameter 2 picks the rising diagonal, from (0, 9) towards (9, 0); again the end point stays
  // blank.
  up.Param(ParamField{2}) = 1;
  auto b = MakeDc(12, 12);
  up.DrawLine(*b);
  EXPECT_EQ(Px(*b, 0, 9), 0u);
  EXPECT_EQ(Px(*b, 9, 0), 0xFFFFFFu);
  EXPECT_EQ(Px(*b, 8, 1), 0u);
}

TEST(DrawPolygon, PointsRelativeToTheRectangleAndThePenByStyle) {
  const struct {
    int style;
    COLORREF pen;
  } rows[] = {{0, 0x00FF00}, {1, 0xFFFFFF}, {2, 0xFFFFFF}, {3, 0x0000FF}};
  for (const auto& row : rows) {
    CPageObject o;
    Shape(o, ObjectKind::POLYGON, {20, 20, 40, 40}, row.style);
    // Points count from the rectangle's corner: 10 becomes 30, and the pen inks that coordinate
    // too, so the box ends at 31. The rectangle's own right and bottom at 40 play no part.
    o.m_polygon = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto dc = MakeDc(60, 60, 0x123456);
    o.DrawPolygon(*dc);
    EXPECT_EQ(InkBox(*dc, 0x123456), (Rect{20, 20, 31, 31})) << row.style;
    EXPECT_EQ(Px(*dc, 20, 20), row.pen);
    EXPECT_EQ(Px(*dc, 25, 25), 0x0000FFu);
  }
  // An object without points must draw nothing.
  CPageObject none;
  Shape(none, ObjectKind::POLYGON, {20, 20, 40, 40}, 0);
  auto dc = MakeDc(60, 60);
  none.DrawPolygon(*dc);
  EXPECT_EQ(InkBox(*dc), Rect{});
}

TEST(DrawExternalAppFrame, FaceAndSizeGrip) {
  CPageObject o;
  Shape(o, ObjectKind::EXTERNALAPP, {0, 0, 60, 50}, 0);
  // Flag word 2 turns on the size grip.
  o.FlagWord(FlagWordField{2}) = 1;
  auto dc = MakeDc(60, 50, 0);
  o.DrawExternalAppFrame(*dc);
  EXPECT_EQ(Px(*dc, 5, 5), GetSysColor(COLOR_BTNFACE));
  // The grip box: (right - 16 - 2, bottom - 16 - 2) to the corner.
  EXPECT_EQ(Px(*dc, 60 - 18, 50 - 18), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Px(*dc, 59, 49), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Px(*dc, 58, 48), GetSysColor(COLOR_3DLIGHT));
}

// Replaces "<SrcDir>" only at the very start of the text; rfind with position 0 looks nowhere
// else. Other text comes back unchanged.
class Macros : public IPathMacroExpander {
 public:
  std::string ExpandPathMacros(std::string_view text) const override {
    std::string s(text);
    if (s.rfind("<SrcDir>", 0) == 0) s.replace(0, 8, "/opt/show");
    return s;
  }
};

// Fills its box with green when asked to draw, so the test can tell the plug-in's own drawing from
// the placeholder. It starts out not loaded.
class FakePlugin : public IPluginHost, public IPluginDrawing {
 public:
  bool IsLoaded() const override { return loaded; }
  void Draw(Dc& dc, int x, int y, int w, int h) override { dc.FillSolidRect({x, y, x + w, y + h}, 0x00FF00); }
  bool loaded = false;
};

TEST(DrawPlugin, MissingLibraryShowsItsExpandedName) {
  CPageObject o;
  Shape(o, ObjectKind::PLUGIN, {0, 0, 200, 60}, 0);
  o.m_text = "<SrcDir>\\p.dll";
  auto dc = MakeDc(200, 60);
  o.DrawPlugin(*dc);  // no host: nothing
  EXPECT_EQ(InkBox(*dc), Rect{});

  // The object owns the host after reset; the raw pointer is kept to change loaded later and is
  // valid only while the object holds that host.
  auto* host = new FakePlugin;
  o.m_pluginHost.reset(host);
  Macros macros;
  // The pass gets a pointer to the expander, so macros is declared first and outlives it.
  PaintPass pass(PaintServices{&macros});
  EXPECT_EQ(pass.ExpandPathMacros(o.m_text), "/opt/show\\p.dll");
  o.DrawPlugin(*dc, &pass);
  EXPECT_NE(InkBox(*dc), Rect{});
  // The placeholder is pure black on white: no smoothed greys, and no green from the plug-in.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_TRUE(Px(*dc, x, y) == 0xFFFFFF || Px(*dc, x, y) == 0) << x << "," << y;

  host->loaded = true;
  auto loaded = MakeDc(200, 60);
  o.m_hidden = 1;  // a plug-in is asked to draw whatever its flags
  o.Draw(*loaded, *loaded);
  EXPECT_EQ(Px(*loaded, 100, 30), 0x00FF00u);
}

}  // namespace
}  // namespace kov
