// The pages' mouse and key handling against a recording main window: hit tests, hover
// targets, press and release, menus, key scripts, the input focus and the paragraph strip.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "player/document/page_manager.h"
#include "player/pages/edit_line.h"
#include "player/pages/interaction_host.h"
#include "player/pages/page.h"
#include "player/pages/paragraph_layout.h"
#include "player/pages/polygon_fill.h"

namespace kov {
namespace {

// Stands in for the main window and turns most calls from the page code into short texts in log,
// so that one comparison checks which effects happened, with which arguments and in which order.
// Fades, scripts, launches, timers and video commands are recorded and not carried out, which
// leaves the objects as the page code itself set them.
class RecordingHost : public IInteractionHost {
 public:
  void InvalidateRect(const Rect& r) override { invalidated.push_back(r); }
  // The base call after the log entry carries out the real show or hide. ModesOnEntryAndLeaving
  // depends on it, since it checks m_hidden on the target as well as the log.
  void ShowObject(CPage& page, CPageObject& o, bool hide, CPageManager* document) override {
    log.push_back((hide ? "hide " : "show ") + o.m_name);
    IInteractionHost::ShowObject(page, o, hide, document);
  }
  // The start value is cut to a whole number, so a fade from 1.0 reads "fade t 1". Nothing fades,
  // so the target is still visible when a test looks at it afterwards.
  void StartFadeOut(CPage&, CPageObject& o, double start) override {
    log.push_back("fade " + o.m_name + " " + std::to_string(static_cast<int>(start)));
  }
  // The rate query is answered with 1.5 so that doubling and halving give values that cannot be
  // mistaken for a default: 3.000000 and 0.750000, with the six decimals std::to_string writes.
  // Other commands get 0.
  double VideoCommand(CPageObject& o, int command, double value) override {
    log.push_back("video " + o.m_name + " " + std::to_string(command) + " " + std::to_string(value));
    return command == kVideoGetRate ? 1.5 : 0.0;
  }
  // The result is larger than a signed 32-bit integer can hold (2147483647). A caller that passed
  // it through an int would produce another number than the "4000000000" the launch test expects.
  uint32_t LaunchTarget(const std::string& target, const std::string& arguments, int action) override {
    log.push_back("launch " + target + "|" + arguments + "|" + std::to_string(action));
    return 4000000000u;
  }
  void RunScript(CScript&, std::string_view owner) override { log.push_back("script " + std::string(owner)); }
  // The cast drops the decimals, so 4000000000.0 is logged as "4000000000". It is valid for values
  // from zero up; converting a negative number such as -1 to an unsigned type this way is
  // undefined.
  void SetNumberVariable(std::string_view name, double value) override {
    log.push_back("set " + std::string(name) + " " + std::to_string(static_cast<uint64_t>(value)));
  }
  // Searches the one page this host was given and answers null without one. A test that builds its
  // own page and host has to set page itself if the code under test looks objects up through the
  // host, as ReleaseActionsAndLaunches does.
  CPageObject* FindObjectByName(std::string_view name) override {
    return page ? page->FindObject(name, false) : nullptr;
  }
  // No timer runs, so nothing repeats by itself during a test; just the id and the interval asked
  // for are kept.
  void SetTimer(int id, int ms) override {
    log.push_back("timer " + std::to_string(id) + " " + std::to_string(ms));
  }
  void SetPressedObject(CPage*, CPageObject* o) override { pressed = o; }

  // Borrowed, not owned: the page must outlive the use of this host.
  CPage* page = nullptr;
  CPageObject* pressed = nullptr;
  std::vector<std::string> log;
  std::vector<Rect> invalidated;
};

// Hands a new object to the page, which owns it from then on; the returned reference is for use
// while the page lives. The order of calls matters, because a later object lies above an earlier
// one in the hit tests. With reacts at 0 the mouse passes over an object, except for a paragraph,
// which is still found.
CPageObject& Add(CPage& page, ObjectKind kind, std::string name, Rect r, int reacts = 1) {
  auto o = std::make_unique<CPageObject>();
  o->m_kind = kind;
  o->m_name = std::move(name);
  o->m_rect = r;
  o->m_reactsToMouse = reacts;
  return page.AddObject(std::move(o));
}

// Writes three bytes per pixel in the order r, g, b. The mask tests rely on that order: they
// change or compare the first byte of a pixel, which here is r.
PictureBuffer Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  PictureBuffer p;
  std::vector<uint8_t> px;
  for (uint32_t i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b});
  p.Assign(std::move(px), w, h);
  return p;
}

// Builds the bytes that SerializePoints reads and lets the object load them, instead of setting
// its fields directly. The object's rectangle must be set before the call, because its size
// becomes part of the data. Three points give 2 × (4 + 3 × 8) + 8 = 64 bytes.
void SetPolygon(CPageObject& o, const std::vector<Point>& points) {
  std::vector<uint8_t> bytes;
  // Copies the four bytes in the machine's own order; memcpy does this without reading the integer
  // through a pointer of another type.
  auto put = [&](int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  };
  // The same list is written twice, each time with its count in front, since the reader takes two
  // polygons one after the other.
  for (int pass = 0; pass < 2; ++pass) {
    put(static_cast<int32_t>(points.size()));
    for (Point p : points) {
      put(p.x);
      put(p.y);
    }
  }
  // The size closes the data and matches the space the points are given in: a rectangle {30, 40,
  // 50, 56} writes 20 and 16.
  put(o.m_rect.Width());
  put(o.m_rect.Height());
  ArchiveReader ar(bytes);
  ar.SetVersion(22);
  o.SerializePoints(ar);
}

// GoogleTest builds a new fixture for each test, so no press, hover or log entry carries over. The
// start values -1 and "unchanged" differ from the codes and targets a release writes, which shows
// whether OnButtonUp touched its output arguments at all.
struct PageFixture : ::testing::Test {
  // Both members already exist when the body runs, and page is declared before host, so it is also
  // destroyed after it and the pointer stays valid for the host's whole life.
  PageFixture() { host.page = &page; }
  CPage page;
  RecordingHost host;
  int action = -1;
  std::string target = "unchanged";
};

using HitTestTest = PageFixture;

// The objects overlap on purpose. At (60, 60) low, high and group all cover the point: the group,
// though added last, is not an answer, and high wins over low because it was added later. The
// reversed rectangle has left 300 and right 250, so finding it at (260, 260) needs its sides put
// in order first.
TEST_F(HitTestTest, TopmostQualifyingObjectWins) {
  CPageObject& low = Add(page, ObjectKind::RECTANGLE, "low", {0, 0, 100, 100});
  CPageObject& high = Add(page, ObjectKind::RECTANGLE, "high", {50, 50, 150, 150});
  CPageObject& group = Add(page, ObjectKind::GROUP, "group", {0, 0, 200, 200});
  CPageObject& deaf = Add(page, ObjectKind::RECTANGLE, "deaf", {0, 0, 30, 30}, 0);
  Add(page, ObjectKind::PARAGRAPH, "para", {160, 160, 200, 200}, 0);
  Add(page, ObjectKind::RECTANGLE, "reversed", {300, 300, 250, 250});
  EXPECT_EQ(page.HitTest(60, 60), &high);
  EXPECT_EQ(page.HitTest(10, 10), &low);  // a deaf object above is passed over
  EXPECT_EQ(page.HitTest(170, 170)->m_name, "para");
  EXPECT_EQ(page.HitTest(260, 260)->m_name, "reversed");
  EXPECT_EQ(page.HitTest(180, 10), nullptr);  // only the group covers it
  // The two flags differ: clearing m_shown leaves the object in the hit test, while setting
  // m_hidden takes it out and uncovers low beneath it.
  high.m_shown = 0;
  EXPECT_EQ(page.HitTest(60, 60), &high);
  high.m_hidden = 1;
  EXPECT_EQ(page.HitTest(60, 60), &low);
  (void)group;
  (void)deaf;
  CPage empty;
  EXPECT_EQ(empty.HitTest(0, 0), nullptr);
}

// One object goes through all the steps, and each step changes a few fields while the earlier ones
// stay set. The order therefore matters: the key colour is still on when the mask is tested, and
// the mask is still on when wholeRectHit is.
TEST_F(HitTestTest, PictureKeyColourMaskAndWholeRectangle) {
  CPageObject& img = Add(page, ObjectKind::IMAGE, "img", {10, 10, 110, 110});
  // Runs before the picture, origin and flags are set by hand, so that its results cannot replace
  // them.
  img.EnsureImageLayout();
  PictureBuffer pic = Solid(20, 10, 1, 2, 3);
  pic.pixels[(5 * 20 + 5) * 3 + 0] = 9;  // one pixel of another colour at (5, 5)
  img.Picture(ImageFields::kSourcePicture) = pic;
  img.m_imageView.origin = {0, 0};
  img.m_imageView.wholeRectHit = 0;
  EXPECT_TRUE(img.HitTest(15, 15, 0, true));
  // (35, 15) is 25 pixels right of the rectangle's corner, and the picture is 20 wide, so the
  // point misses it. With the last argument false the rectangle alone decides, and the same point
  // hits.
  EXPECT_FALSE(img.HitTest(35, 15, 0, true));  // inside the rectangle, outside the picture
  EXPECT_TRUE(img.HitTest(35, 15, 0, false));
  img.FlagWord(ImageFields::kKeyed) = 1;
  img.Color(ImageFields::kKeyColor) = MakeRgb(1, 2, 3);
  // (14, 14) is picture pixel (4, 4), which has the key colour and counts as transparent; (15, 15)
  // is the one pixel with another colour.
  EXPECT_FALSE(img.HitTest(14, 14, 0, true));
  EXPECT_TRUE(img.HitTest(15, 15, 0, true));
  img.m_imageView.origin = {-5, -5};  // the picture scrolled: (5, 5) is shown at (10, 10)
  EXPECT_TRUE(img.HitTest(10, 10, 0, true));

  // With blending on, the mask decides and the key colour no longer does: (11, 11) falls on
  // picture pixel (1, 1), which has the key colour, and still hits because its mask value is 0x80.
  // Its neighbour with 0x7F misses, so the limit lies at half of the full range.
  img.Word(ImageFields::kBlending) = 1;
  PictureBuffer mask = Solid(100, 100, 0x7F, 0, 0);
  mask.pixels[(1 * 100 + 1) * 3] = 0x80;
  img.Picture(ImageFields::kMask) = mask;
  img.m_imageView.origin = {0, 0};
  EXPECT_TRUE(img.HitTest(11, 11, 0, true));
  EXPECT_FALSE(img.HitTest(12, 12, 0, true));
  // Overrides the mask: (12, 12) missed just before and now hits. The right edge does not belong
  // to the rectangle, so x = 110 needs a margin of 1.
  img.m_imageView.wholeRectHit = 1;
  EXPECT_TRUE(img.HitTest(12, 12, 0, true));
  EXPECT_FALSE(img.HitTest(110, 12, 0, true));
  EXPECT_TRUE(img.HitTest(110, 12, 1, true));  // the margin grows the rectangle
}

// The mouse state chooses which opacity the hit test reads, so the same point (5, 5) changes its
// answer with the state alone. State 3 must answer as 1 does, and the values 7 and -1, outside the
// usual range, as 0 does.
TEST_F(HitTestTest, AlphaSheetByMouseState) {
  CPageObject& b = Add(page, ObjectKind::IMAGEBUTTON, "b", {0, 0, 10, 10});
  b.Param(ImageButtonFields::kAlphaSheet) = 1;
  // A 20 × 20 sheet: the mask quadrant (10..19, 10..19) is opaque for the normal state and
  // the pressed one, transparent for mouse over.
  b.Picture(ImageButtonFields::kNormalPicture) = Solid(20, 20, 200, 10, 11);
  b.Picture(ImageButtonFields::kNormalPicture).pixels.resize(20 * 20 * 3);
  const struct {
    int state;
    bool hit;
  } rows[] = {{0, true}, {1, false}, {2, true}, {3, false}, {7, true}, {-1, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    b.SetButtonState(row.state);
    EXPECT_EQ(b.HitTest(5, 5, 0, true), row.hit);
  }
  // The point past the sheet: a 2 × 2 sheet shifted by half its size.
  b.m_rect = {0, 0, 30, 30};
  // State 0 hit at (5, 5) above, so a miss here comes from the position alone. Moved by half of
  // the 20-pixel sheet, (25, 25) becomes (35, 35), past the last pixel at 19, and must miss
  // without reading beyond the pixels.
  b.SetButtonState(0);
  EXPECT_FALSE(b.HitTest(25, 25, 0, true));
}

// HitTestPolygon and FillPolygonMask must agree on each of the 320 pixels, edges included, or a
// click would miss a pixel that is painted. A change to the edge rule of one has to be made in the
// other too.
TEST_F(HitTestTest, PolygonAnswersAsThePaintedMask) {
  const std::vector<std::vector<Point>> polygons = {
      {{2, 2}, {17, 3}, {12, 14}},                            // convex
      {{0, 0}, {19, 0}, {10, 8}, {19, 15}, {0, 15}},          // concave, touching the edges
      {{1, 1}, {18, 14}, {18, 1}, {1, 14}},                   // self-crossing
      {{3, 3}, {8, 3}, {13, 3}, {13, 3}, {13, 10}, {3, 10}},  // collinear and repeated points
      {{-5, 7}, {25, 7}, {10, 30}},                           // beyond the rectangle
      {{4, 4}},                                               // a single point
      {{2, 9}, {15, 9}},                                      // a line
  };
  for (size_t i = 0; i < polygons.size(); ++i) {
    SCOPED_TRACE(i);
    CPageObject& o = Add(page, ObjectKind::POLYGON, "p" + std::to_string(i), {30, 40, 50, 56});
    SetPolygon(o, polygons[i]);
    // Assigned again after loading, so that the points tested are exactly those given to
    // FillPolygonMask below.
    o.m_polygon = polygons[i];
    // The mask size has to equal the rectangle's, 50 - 30 = 20 by 56 - 40 = 16. Points count from
    // the rectangle's corner, which is why the loop adds 30 and 40 to reach page coordinates.
    const std::vector<uint8_t> mask = FillPolygonMask(20, 16, polygons[i]);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(o.HitTestPolygon(30 + x, 40 + y), mask[static_cast<size_t>(y * 20 + x)] != 0)
            << x << "," << y;
  }
}

// The first object has no width, so it must miss at its own corner, and also with a margin of 2
// that would otherwise widen it.
TEST_F(HitTestTest, PolygonEdgeCases) {
  CPageObject& flat = Add(page, ObjectKind::POLYGON, "flat", {10, 10, 10, 50});
  SetPolygon(flat, {{0, 0}, {0, 40}, {5, 5}});
  EXPECT_FALSE(flat.HitTestPolygon(10, 10));
  EXPECT_FALSE(flat.HitTest(10, 10, 2, true));
  // A huge object answers one pixel without painting it.
  CPageObject& huge = Add(page, ObjectKind::POLYGON, "huge", {0, 0, 30000, 30000});
  SetPolygon(huge, {{0, 0}, {29999, 0}, {0, 29999}});
  huge.m_polygon = {{0, 0}, {29999, 0}, {0, 29999}};
  // The slanted side runs along x + y = 29999. (100, 100) adds up to 200 and lies inside; (29000,
  // 29000) adds up to 58000 and lies beyond it, though still within the rectangle.
  EXPECT_TRUE(huge.HitTest(100, 100, 0, true));
  EXPECT_FALSE(huge.HitTest(29000, 29000, 0, true));
  huge.m_polygon.clear();
  EXPECT_FALSE(huge.HitTestPolygon(100, 100));
}

using HoverTest = PageFixture;

// Each row makes three moves: into a, within a, and out again. The middle one must log nothing,
// because the target is handled on entry and not on each move. With kHide, leaving does not bring
// the target back, and kRunClickScript leaves its visibility alone.
TEST_F(HoverTest, ModesOnEntryAndLeaving) {
  const struct {
    HoverTargetMode mode;
    std::vector<std::string> enter, leave;
    int hiddenAfter;
  } rows[] = {
      {HoverTargetMode::kShowWhileOver, {"show t"}, {"hide t"}, 1},
      {HoverTargetMode::kShowThenFade, {"show t"}, {"fade t 1"}, 0},
      {HoverTargetMode::kShowAndKeep, {"show t"}, {}, 0},
      {HoverTargetMode::kHide, {"hide t"}, {}, 1},
      {HoverTargetMode::kRunClickScript, {"script t"}, {}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.mode));
    CPage p;
    RecordingHost h;
    CPageObject& a = Add(p, ObjectKind::HOTSPOT, "a", {0, 0, 10, 10});
    CPageObject& t = Add(p, ObjectKind::TEXT, "t", {50, 50, 60, 60}, 0);
    t.m_hidden = 1;
    // The fade starts from this word, hence "fade t 1" in the table; the next test leaves it
    // untouched and gets "fade t 0".
    t.Word(kWordA) = 1;
    a.m_hoverTarget = "t";
    a.m_hoverMode = row.mode;
    EXPECT_EQ(p.OnMouseMove(h, 0, 5, 5, nullptr, true), &a);
    EXPECT_EQ(a.m_mouseState, 1);
    EXPECT_EQ(h.log, row.enter);
    h.log.clear();
    EXPECT_EQ(p.OnMouseMove(h, 0, 6, 6, nullptr, true), &a);
    EXPECT_TRUE(h.log.empty());
    EXPECT_EQ(p.OnMouseMove(h, 0, 30, 30, nullptr, true), nullptr);
    EXPECT_EQ(h.log, row.leave);
    EXPECT_EQ(a.m_mouseState, 0);
    EXPECT_EQ(t.m_hidden, row.hiddenAfter);
  }
}

TEST_F(HoverTest, FadeStartsFromWordAAndScriptsOnlyWhenAsked) {
  CPageObject& a = Add(page, ObjectKind::HOTSPOT, "a", {0, 0, 10, 10});
  Add(page, ObjectKind::TEXT, "t", {50, 50, 60, 60}, 0);
  a.m_hoverTarget = "t";
  a.m_hoverMode = HoverTargetMode::kShowThenFade;
  page.OnMouseMove(host, 0, 5, 5, nullptr, true);
  page.OnMouseMove(host, 0, 30, 30, nullptr, true);
  EXPECT_EQ(host.log.back(), "fade t 0");
  a.m_hoverMode = HoverTargetMode::kRunClickScript;
  host.log.clear();
  // The last argument is false, so entering a does not run the target's script. The pointer had
  // left a before the mode changed, which makes this a fresh entry.
  page.OnMouseMove(host, 0, 5, 5, nullptr, false);
  EXPECT_TRUE(host.log.empty());
}

// The two hot spots touch at x = 10, so the second move goes from a to b with no empty spot
// between. The old target has to be hidden before the new one is shown, and the page remembers the
// new one by its id, not by pointer.
TEST_F(HoverTest, StraightFromOneObjectToAnother) {
  CPageObject& a = Add(page, ObjectKind::HOTSPOT, "a", {0, 0, 10, 10});
  CPageObject& b = Add(page, ObjectKind::HOTSPOT, "b", {10, 0, 20, 10});
  Add(page, ObjectKind::TEXT, "ta", {50, 50, 60, 60}, 0);
  Add(page, ObjectKind::TEXT, "tb", {70, 50, 80, 60}, 0);
  a.m_hoverTarget = "ta";
  b.m_hoverTarget = "tb";
  page.OnMouseMove(host, 0, 5, 5, nullptr, true);
  page.OnMouseMove(host, 0, 15, 5, nullptr, true);
  EXPECT_EQ(host.log, (std::vector<std::string>{"show ta", "hide ta", "show tb"}));
  EXPECT_EQ(a.m_mouseState, 0);
  EXPECT_EQ(b.m_mouseState, 1);
  EXPECT_EQ(page.m_interaction.shownHoverTarget, page.FindObject("tb", false)->m_id);
}

using PressTest = PageFixture;

// A press swaps the targets, showing the click target before hiding the hover target, and the
// release undoes this. The click target is hidden wherever the button comes up, but the hover
// target returns just when the pointer is still over the pressed object: x = 6 is inside a, x = 30
// is not. Afterwards no temporary target may be left on record.
TEST_F(PressTest, ShowWhileHeldAndHoverTargetComesBackOnlyOverThePressedObject) {
  for (bool releaseOver : {true, false}) {
    SCOPED_TRACE(releaseOver);
    CPage p;
    RecordingHost h;
    CPageObject& a = Add(p, ObjectKind::HOTSPOT, "a", {0, 0, 10, 10});
    Add(p, ObjectKind::TEXT, "hover", {50, 50, 60, 60}, 0).m_hidden = 1;
    Add(p, ObjectKind::TEXT, "click", {70, 50, 80, 60}, 0).m_hidden = 1;
    a.m_hoverTarget = "hover";
    a.m_clickTarget = "click";
    a.m_clickMode = ClickTargetMode::kShowWhileHeld;
    p.OnMouseMove(h, 0, 5, 5, nullptr, true);
    h.log.clear();
    EXPECT_EQ(p.OnButtonDown(h, 5, 5, nullptr), &a);
    EXPECT_EQ(a.m_mouseState, 2);
    EXPECT_EQ(p.m_interaction.pressOffset, (Point{5, 5}));
    EXPECT_EQ(h.log, (std::vector<std::string>{"show click", "hide hover"}));
    h.log.clear();
    int action = -1;
    std::string target;
    p.OnButtonUp(h, releaseOver ? 6 : 30, 6, true, action, target);
    std::vector<std::string> expected{"hide click"};
    if (releaseOver) expected.push_back("show hover");
    EXPECT_EQ(h.log, expected);
    EXPECT_EQ(p.m_interaction.temporaryClickTarget1, kNoObject);
    EXPECT_EQ(p.m_interaction.pressed, 0);
  }
}

// The moment at which kHideUntilRelease acts depends on the targets. A lone first target is hidden
// on release, but on press when a second target is also named; as the second target's mode it acts
// on release again. The rate modes take two commands: 9 reads the rate, which the host gives as
// 1.5, and 7 sets it to 3 or 0.75.
TEST_F(PressTest, ClickModesWithBothTargets) {
  const struct {
    ClickTargetMode mode;
    bool second;  // the mode is the second target's
    bool named2;  // a second target is named
    int hiddenBefore;
    std::vector<std::string> press, release;
  } rows[] = {
      {ClickTargetMode::kShow, false, false, 1, {"show c"}, {}},
      {ClickTargetMode::kHideUntilRelease, false, false, 0, {}, {"hide c"}},
      {ClickTargetMode::kHideUntilRelease, false, true, 0, {"hide c"}, {}},
      {ClickTargetMode::kToggle, false, false, 0, {"hide c"}, {}},
      {ClickTargetMode::kToggle, false, false, 1, {"show c"}, {}},
      {ClickTargetMode::kShowWhileHeld, true, true, 1, {"show c"}, {"hide c"}},
      {ClickTargetMode::kShow, true, true, 1, {"show c"}, {}},
      {ClickTargetMode::kHideUntilRelease, true, true, 0, {}, {"hide c"}},
      {ClickTargetMode::kToggle, true, true, 0, {"hide c"}, {}},
      {ClickTargetMode::kVideoPlay, false, false, 0, {"video c 1 0.000000"}, {}},
      {ClickTargetMode::kVideoStepBack, false, false, 0, {"video c 16 0.000000"}, {}},
      {ClickTargetMode::kVideoRateDouble, true, true, 0, {"video c 9 0.000000", "video c 7 3.000000"}, {}},
      {ClickTargetMode::kVideoRateHalf, false, false, 0, {"video c 9 0.000000", "video c 7 0.750000"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.mode) * 10 + row.second);
    CPage p;
    RecordingHost h;
    CPageObject& a = Add(p, ObjectKind::HOTSPOT, "a", {0, 0, 10, 10});
    Add(p, ObjectKind::TEXT, "c", {70, 50, 80, 60}, 0).m_hidden = row.hiddenBefore;
    Add(p, ObjectKind::TEXT, "other", {90, 50, 95, 60}, 0);
    if (row.second) {
      a.m_secondClickTarget = "c";
      a.m_secondClickMode = row.mode;
    } else {
      a.m_clickTarget = "c";
      a.m_clickMode = row.mode;
      if (row.named2) {
        a.m_secondClickTarget = "other";
        a.m_secondClickMode = ClickTargetMode::kVideoStop;
      }
    }
    p.OnButtonDown(h, 1, 1, nullptr);
    // Where both targets are named, the second one's video stop is logged last, so removing the
    // final entry leaves what the first target did. This relies on the first target being handled
    // first and on the stop being logged, as pop_back on an empty log is undefined.
    if (row.named2 && !row.second) h.log.pop_back();  // the second target's stop
    EXPECT_EQ(h.log, row.press);
    h.log.clear();
    int action;
    std::string target;
    p.OnButtonUp(h, 1, 1, true, action, target);
    EXPECT_EQ(h.log, row.release);
  }
}

// A launch needs press and release on the same object; otherwise the target is emptied, although
// opening a project still returns code 5. NEW_WINDOW counts in either case and up to a comma, so "
// new_window,Page2" launches while "NEW_WINDOWS" is an ordinary argument. Exit leaves the target
// string untouched and gives 0 when it is not allowed.
TEST_F(PressTest, ReleaseActionsAndLaunches) {
  const struct {
    ObjectAction action;
    std::string argument2;
    bool allowExit;
    bool sameObject;
    int code;
    std::string target;
    bool launched;
  } rows[] = {
      {ObjectAction::kNone, "", true, true, 0, "", false},
      {ObjectAction::kRunProgram, "x", true, true, 0, "", true},
      {ObjectAction::kOpenDocument, "", true, false, 0, "", false},
      {ObjectAction::kExit, "", true, true, 6, "unchanged", false},
      {ObjectAction::kExit, "", false, true, 0, "unchanged", false},
      {ObjectAction::kOpenProject, " page 2 ", true, true, 5, "arg1", false},
      {ObjectAction::kOpenProject, "NEW_WINDOW", true, true, 5, "", true},
      {ObjectAction::kOpenProject, " new_window,Page2", true, true, 5, "", true},
      {ObjectAction::kOpenProject, "NEW_WINDOWS", true, true, 5, "arg1", false},
      {ObjectAction::kOpenProject, "NEW_WINDOW", true, false, 5, "", false},
      {ObjectAction::kNextPage, "", true, true, 9, "arg1", false},
      {ObjectAction::kGotoPage, "", true, true, 11, "arg1", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.action) * 100 + row.sameObject);
    CPage p;
    RecordingHost h;
    h.page = &p;
    CPageObject& a = Add(p, ObjectKind::TEXTBUTTON, "a", {0, 0, 10, 10});
    CPageObject& b = Add(p, ObjectKind::TEXTBUTTON, "b", {20, 0, 30, 10});
    CPageObject& shown = Add(p, ObjectKind::TEXT, "CBK_ReturnVal", {40, 0, 50, 10}, 0);
    // Both buttons get the same action, so a release on b would launch too if the code did not
    // compare it with the pressed object.
    for (CPageObject* o : {&a, &b}) {
      o->m_action = row.action;
      o->Argument(1) = "arg1";
      o->Argument(2) = row.argument2;
    }
    p.OnButtonDown(h, 5, 5, nullptr);
    h.log.clear();
    int action = -1;
    std::string target = "unchanged";
    CPageObject* released = p.OnButtonUp(h, row.sameObject ? 5 : 25, 5, row.allowExit, action, target);
    EXPECT_EQ(released, row.sameObject ? &a : &b);
    EXPECT_EQ(released->m_mouseState, 1);
    EXPECT_EQ(action, row.code);
    EXPECT_EQ(target, row.target);
    if (row.launched) {
      // Read after the release, which trims the stored argument: " new_window,Page2" is launched
      // without its leading space.
      const std::string trimmed = a.Argument(2);
      EXPECT_EQ(h.log, (std::vector<std::string>{
                           "launch arg1|" + trimmed + "|" + std::to_string(static_cast<int>(row.action)),
                           "set CBK_ReturnVal 4000000000"}));
      EXPECT_EQ(shown.m_text, "4000000000");
    } else {
      EXPECT_TRUE(h.log.empty()) << h.log.front();
      EXPECT_EQ(shown.m_text, "");
    }
  }
}

// A release on empty space leaves the action at -1. The second press is needed because that
// release ended the first one; the next release, on the object, trims spaces and the tab from the
// argument.
TEST_F(PressTest, ReleaseOnNothingAndArgumentTrimmed) {
  CPageObject& a = Add(page, ObjectKind::HOTSPOT, "a", {0, 0, 10, 10});
  a.m_action = ObjectAction::kOpenProject;
  a.Argument(2) = "  start \t";
  EXPECT_EQ(page.OnButtonDown(host, 50, 50, nullptr), nullptr);
  EXPECT_EQ(page.m_interaction.lastPressed, kNoObject);
  page.OnButtonDown(host, 5, 5, nullptr);
  EXPECT_EQ(page.OnButtonUp(host, 50, 50, true, action, target), nullptr);
  EXPECT_EQ(action, -1);
  page.OnButtonDown(host, 5, 5, nullptr);
  page.OnButtonUp(host, 5, 5, true, action, target);
  EXPECT_EQ(a.Argument(2), "start");
}

// A menu stays open if the point lies on it or on an object whose click target it is, as (5, 5) on
// opener keeps menu 1. The name is matched by case, so cbk_menu3 is left alone. Menus already
// hidden are hidden again, which is why the press on empty space logs both.
TEST_F(PressTest, CloseMenusKeepsTheOneBeingOpened) {
  CPageObject& opener = Add(page, ObjectKind::HOTSPOT, "opener", {0, 0, 10, 10});
  opener.m_clickTarget = "CBK_Menu1";
  Add(page, ObjectKind::RECTANGLE, "CBK_Menu1", {20, 0, 40, 40}, 0);
  Add(page, ObjectKind::RECTANGLE, "CBK_Menu2", {50, 0, 90, 40}, 0);
  Add(page, ObjectKind::RECTANGLE, "cbk_menu3", {100, 0, 110, 40}, 0);
  page.CloseMenus(host, 60, 10);  // on menu 2
  EXPECT_EQ(host.log, (std::vector<std::string>{"hide CBK_Menu1"}));
  host.log.clear();
  page.CloseMenus(host, 5, 5);
  EXPECT_EQ(host.log, (std::vector<std::string>{"hide CBK_Menu2"}));
  host.log.clear();
  page.OnButtonDown(host, 200, 200, nullptr);
  EXPECT_EQ(host.log, (std::vector<std::string>{"hide CBK_Menu1", "hide CBK_Menu2"}));
}

// A script object keeps its key in m_hoverTarget. With the last argument true a cleared key
// trigger does not matter and the first match in page order wins, so off is found before plainA.
// With false the trigger must be set and shift, ctrl and alt must match exactly.
TEST_F(PressTest, KeyScripts) {
  auto script = [&](std::string name, std::string key, int trigger, int shift, int ctrl,
                    int alt) -> CPageObject& {
    CPageObject& o = Add(page, ObjectKind::SCRIPT, std::move(name), {0, 0, 0, 0}, 0);
    o.m_hoverTarget = std::move(key);
    o.FlagWord(ScriptObjectFields::kKeyTrigger) = trigger;
    o.FlagWord(ScriptObjectFields::kShiftState) = shift;
    o.FlagWord(ScriptObjectFields::kCtrlState) = ctrl;
    o.Param(ScriptObjectFields::kAltState) = alt;
    return o;
  };
  CPageObject& off = script("off", "A", 0, 0, 0, 0);
  CPageObject& shiftA = script("shiftA", "A", 1, 1, 0, 0);
  CPageObject& plainA = script("plainA", "A", 1, 0, 0, 0);
  Add(page, ObjectKind::TEXT, "notscript", {0, 0, 0, 0}, 0).m_hoverTarget = "B";
  EXPECT_EQ(page.FindKeyScript("A", 0, 0, 0, true), &off);
  EXPECT_EQ(page.FindKeyScript("A", 0, 0, 0, false), &plainA);
  EXPECT_EQ(page.FindKeyScript("A", 1, 0, 0, false), &shiftA);
  EXPECT_EQ(page.FindKeyScript("A", 1, 1, 0, false), nullptr);
  EXPECT_EQ(page.FindKeyScript("a", 0, 0, 0, true), nullptr);
  EXPECT_EQ(page.FindKeyScript("B", 0, 0, 0, true), nullptr);
}

TEST_F(PressTest, FocusNextInputWrapsAndSkipsFieldsWithoutEditLine) {
  std::vector<CPageObject*> fields;
  for (const char* name : {"f1", "nofield", "f2", "f3"}) {
    CPageObject& f = Add(page, ObjectKind::INPUTFIELD, name, {0, 0, 10, 10});
    if (std::string(name) != "nofield") f.m_editLine = std::make_unique<CEditLine>(&f);
    fields.push_back(&f);
  }
  // The cast down is valid because these fields get a CEditLine and nothing else. The field
  // without one must not be passed in, since its pointer is null.
  auto line = [](CPageObject* f) { return static_cast<CEditLine*>(f->m_editLine.get()); };
  EXPECT_EQ(page.FocusNextInput(host), fields[0]);
  EXPECT_TRUE(line(fields[0])->Focused());
  EXPECT_EQ(host.pressed, fields[0]);
  EXPECT_EQ(page.FocusNextInput(host), fields[2]);
  EXPECT_FALSE(line(fields[0])->Focused());
  EXPECT_EQ(page.FocusNextInput(host), fields[3]);
  EXPECT_EQ(page.FocusNextInput(host), fields[0]);
  EXPECT_EQ(page.m_interaction.focusedInputField, fields[0]->m_id);
  // Starts as true so that the false after 'x' proves the call wrote it. A typed character is not
  // reported as handled, while the backspace key press is.
  bool handled = true;
  EXPECT_EQ(page.RouteKeyToInput(handled, host, 'x', false), fields[0]);
  EXPECT_EQ(line(fields[0])->GetText(), "x");
  EXPECT_FALSE(handled);
  page.RouteKeyToInput(handled, host, kVkBack, true);
  EXPECT_TRUE(handled);
  EXPECT_EQ(line(fields[0])->GetText(), "");
  page.KillInputFocus(host);
  EXPECT_FALSE(line(fields[0])->Focused());
  EXPECT_EQ(page.RouteKeyToInput(handled, host, 'x', false), nullptr);
  // The page's one input field has no edit line, so the search has to end with null instead of
  // going round for ever.
  CPage none;
  Add(none, ObjectKind::INPUTFIELD, "bare", {0, 0, 10, 10});
  EXPECT_EQ(none.FocusNextInput(host), nullptr);
}

TEST_F(PressTest, ParagraphStrip) {
  CPageObject& para = Add(page, ObjectKind::PARAGRAPH, "para", {100, 100, 200, 200}, 0);
  auto layout = std::make_unique<CParagraphLayout>();
  // Stays valid after the move below, because moving a unique_ptr hands over the pointer and
  // leaves the layout at its address.
  CParagraphLayout& l = *layout;
  para.m_paragraphLayout = std::move(layout);
  // Needed before each row, since an arrow click moves the first line: 5 becomes 4 or 6.
  auto reset = [&] {
    l.m_firstLine = 5;
    l.m_thumb = {185, 140, 200, 160};  // relative top 40 to 60
  };
  const struct {
    int x, y;
    int result, firstLine, drag;
    int up, down, above, below, held;
  } rows[] = {
      {190, 105, 0, 4, 0, 1, 0, 0, 0, 0},  // up arrow
      {190, 195, 0, 6, 0, 0, 1, 0, 0, 0},  // down arrow
      {190, 150, 1, 5, 0, 0, 0, 0, 0, 1},  // the thumb
      {190, 120, 0, 5, 0, 0, 0, 1, 0, 0},  // above it
      {190, 170, 0, 5, 0, 0, 0, 0, 1, 0},  // below it
      {150, 150, 1, 5, 1, 0, 0, 0, 0, 1},  // the text
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    reset();
    host.log.clear();
    EXPECT_EQ(para.ClickParagraphScrollBar(row.x, row.y, host), row.result);
    // A click above or below the thumb may move the text by an amount this test leaves open, so
    // the 5 in those two rows is not compared.
    if (row.above == 0 && row.below == 0) {
      EXPECT_EQ(l.m_firstLine, row.firstLine);
    }
    EXPECT_EQ(para.m_paragraphDrag, row.drag);
    EXPECT_EQ(
        (std::vector<int>{l.m_upPressed, l.m_downPressed, l.m_abovePressed, l.m_belowPressed, l.m_thumbHeld}),
        (std::vector<int>{row.up, row.down, row.above, row.below, row.held}));
    EXPECT_EQ(host.log.empty(), row.up == 0 && row.down == 0);
    // A point outside everything serves as the release: it must clear the drag and the held thumb.
    para.ClickParagraphScrollBar(-1, -1, host);
    EXPECT_EQ(para.m_paragraphDrag, 0);
    EXPECT_EQ(l.m_thumbHeld, 0);
  }
  // Through the page: a press on the thumb starts the drag, moves drag the thumb.
  reset();
  EXPECT_EQ(page.OnButtonDown(host, 190, 150, nullptr), &para);
  EXPECT_EQ(page.m_interaction.thumbDrag, 1);
  // The distance from the thumb's top to the press, 150 - 140 = 10, which keeps the thumb from
  // jumping to the pointer when the drag begins.
  EXPECT_EQ(page.m_interaction.thumbDragOffset, 10);
  EXPECT_EQ(page.OnMouseMove(host, 1, 190, 150, nullptr, true), nullptr);
  page.OnButtonUp(host, 190, 150, true, action, target);
  EXPECT_EQ(page.m_interaction.thumbDrag, 0);
  EXPECT_EQ(l.m_thumbHeld, 0);
  CPageObject& bare = Add(page, ObjectKind::PARAGRAPH, "bare", {0, 0, 10, 10}, 0);
  EXPECT_EQ(bare.ClickParagraphScrollBar(9, 1, host), 0);
}

// The layer lies above the master page, so at (5, 5), which both cover, the layer's object wins. A
// document hit test also acts as a press: the page that was hit remembers its object and the
// others must forget theirs. The second call shows this, as the layer loses the press it recorded
// in the first.
TEST(PageManagerInput, PressGoesTopmostFirstAndOtherPagesForget) {
  CPageManager doc;
  RecordingHost host;
  CPage& layer = doc.MasterLayer();
  CPage& master = doc.MasterPage();
  Add(master, ObjectKind::HOTSPOT, "m", {0, 0, 100, 100});
  CPageObject& top = Add(layer, ObjectKind::HOTSPOT, "l", {0, 0, 10, 10});
  EXPECT_EQ(doc.HitTest(host, 5, 5), &top);
  EXPECT_EQ(master.m_interaction.lastPressed, kNoObject);
  EXPECT_EQ(doc.HitTest(host, 50, 50)->m_name, "m");
  EXPECT_EQ(layer.m_interaction.lastPressed, kNoObject);
  EXPECT_EQ(doc.HitTestHover(host, 0, 5, 5, true), &top);
  EXPECT_EQ(doc.HitTestHover(host, 0, 500, 5, true), nullptr);
}

}  // namespace
}  // namespace kov
