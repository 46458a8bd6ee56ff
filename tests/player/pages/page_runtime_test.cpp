// The page run time: entry and leave, show and hide with timers and video, fades tick by
// tick, run-time objects and their names, z-order and moves with groups (nested and
// cyclic), deletion, and scroll codes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "player/document/record_read_context.h"
#include "player/pages/image_scroll_bar_host.h"
#include "player/pages/page.h"
#include "player/pages/page_window.h"
#include "player/pages/paragraph_layout.h"
#include "writers/bmp_file_writer.h"
#include "writers/gif_file_writer.h"
#include "writers/object_record_writer.h"

namespace kov {
namespace {

// Objects built through AddRead are written and read with this one version, so both sides agree on
// the record layout. The tests otherwise fill the page by hand, give it fake windows that note
// what it asks for, and step time by calling OnTimer themselves. No test waits for a real clock,
// so the number of ticks is exact.
constexpr int kVersion = 30;

// The main window's timers as the service keeps them, and what else the page asked for.
class FakeWindow : public IPageWindow {
 public:
  // Setting an id that already runs replaces its period, so an id has one timer at most. The
  // parallel log keeps the order of the calls, which the map cannot show.
  void SetTimer(int id, double periodMs) override {
    timers[id] = periodMs;
    log.push_back("set " + std::to_string(id));
  }
  // Logs the kill even if the timer was not running. Expected logs therefore contain kills for
  // timers that were not set before.
  void KillTimer(int id) override {
    timers.erase(id);
    log.push_back("kill " + std::to_string(id));
  }
  // Repaints are collected apart from the log, so tests can count them without listing them among
  // the other calls.
  void InvalidateRect(const Rect& rect) override { invalidated.push_back(rect); }
  void UpdateScrollBars(CPage& page, size_t position) override {
    log.push_back("bars " + page.m_objects[position]->m_name);
  }
  void ShowHostWindow(CPageObject& object) override { log.push_back("host " + object.m_name); }
  void CloseHostWindow(CPageObject& object) override { log.push_back("close host " + object.m_name); }
  void MciCommand(CPageObject& object, std::string_view command, bool) override {
    log.push_back("mci " + object.m_name + " " + std::string(command));
  }
  // A fixed size makes text rectangles predictable: text created at (5, 6) must get the rectangle
  // 5, 6, 45, 18.
  Size TextExtent(const CPageObject&) override { return {40, 12}; }
  std::string PictureFolder() const override { return pictureFolder; }

  bool Running(int id) const { return timers.count(id) != 0; }
  std::map<int, double> timers;
  std::vector<std::string> log;
  std::vector<Rect> invalidated;
  std::string pictureFolder;
};

// The page takes ownership, and its list holds pointers, so the returned reference survives later
// additions. It ends when the object is deleted from the page.
CPageObject& Add(CPage& page, ObjectKind kind, const std::string& name, Rect rect = {0, 0, 10, 10}) {
  auto o = std::make_unique<CPageObject>();
  o->m_kind = kind;
  o->m_name = name;
  o->m_rect = rect;
  return page.AddObject(std::move(o));
}

// Builds the object by writing a record and reading it back, which is how the tests give an object
// its GIF data or group members. The version has to be set on the archive before Serialize runs.
CPageObject& AddRead(CPage& page, const ObjectRecordSpec& spec) {
  auto o = std::make_unique<CPageObject>();
  const std::vector<uint8_t> bytes = ObjectRecordBytes(kVersion, spec);
  ArchiveReader ar(bytes);
  ar.SetVersion(kVersion);
  RecordReadContext ctx;
  o->Serialize(ar, ctx);
  return page.AddObject(std::move(o));
}

// Members are given by name and looked up when the group is used. A group may therefore name
// objects that are added later, that do not exist, or that are the group itself.
CPageObject& AddGroup(CPage& page, const std::string& name, std::vector<std::string> members,
                      Rect rect = {0, 0, 10, 10}) {
  ObjectRecordSpec spec;
  spec.kind = static_cast<int32_t>(ObjectKind::GROUP);
  spec.name = name;
  spec.left = rect.left, spec.top = rect.top, spec.right = rect.right, spec.bottom = rect.bottom;
  spec.groupMembers = std::move(members);
  return AddRead(page, spec);
}

// The list order is the z-order: the first name is at the back and the last one in front.
std::vector<std::string> Order(const CPage& page) {
  std::vector<std::string> names;
  for (const auto& o : page.m_objects) names.push_back(o->m_name);
  return names;
}

TEST(PageEntry, RestoresHiddenFlagsUnlessSetInitial) {
  CPage page;
  FakeWindow window;
  // Entering the page copies hiddenAtEntry over hidden. Hiding by script lasts until the next
  // entry (third row ends at 0), unless setInitial also changes the entry value (fourth row ends
  // at 1).
  const struct {
    int hidden, hiddenAtEntry;
    bool scriptHides, setInitial;
    int afterEntry;
  } rows[] = {
      {1, 0, false, false, 0}, {0, 1, false, false, 1}, {0, 0, true, false, 0},
      {0, 0, true, true, 1},   {1, 1, false, false, 1},
  };
  for (const auto& row : rows) {
    CPageObject& o = Add(page, ObjectKind::RECTANGLE, "R");
    o.m_hidden = row.hidden;
    o.m_hiddenAtEntry = row.hiddenAtEntry;
    if (row.scriptHides) page.ShowObject(&window, &o, true, row.setInitial);
  }
  page.Activate(window);
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(page.m_objects[i]->m_hidden, rows[i].afterEntry) << i;
}

TEST(PageEntry, StartsWhatTheObjectsNeedAndLeaveTakesItDown) {
  CPage page;
  FakeWindow window;
  Add(page, ObjectKind::IMAGE, "Pic");
  CPageObject& media = Add(page, ObjectKind::MCIMEDIA, "Song");
  CPageObject& silent = Add(page, ObjectKind::MCIMEDIA, "Quiet");
  // The only difference between the two media objects is this flag, so "Quiet" must be missing
  // from the play commands.
  silent.Param(MciMediaFields::kNoAutoPlay) = 1;
  Add(page, ObjectKind::WEBBROWSER, "Web");
  CPageObject& effect = Add(page, ObjectKind::EFFECT, "Fx");
  effect.Param(EffectFields::kTimerPeriod) = 40;
  // State left over from an earlier visit. Entry has to clear both values, or the page would start
  // with an object under the mouse that may no longer be there.
  page.m_interaction.underMouse = media.m_id;
  page.m_reservedState = 7;
  page.Activate(window);
  EXPECT_EQ(page.m_interaction.underMouse, kNoObject);
  EXPECT_EQ(page.m_reservedState, 0);
  EXPECT_EQ(window.timers.at(kTimerEffects), 40);
  // Old timers are killed before any object starts something, so the effects timer set at the end
  // survives. The objects are handled in list order, and the timer gets the effect's own period of
  // 40.
  const std::vector<std::string> expected = {"kill 100",      "kill 200", "kill 502", "bars Pic",
                                             "mci Song play", "host Web", "set 100"};
  EXPECT_EQ(window.log, expected);

  window.log.clear();
  page.Deactivate(window);
  // Leaving kills the fade timer, id 1, and closes both media objects, including the one that did
  // not play. The host window closes last.
  const std::vector<std::string> leave = {"kill 1", "mci Song close", "mci Quiet close", "close host Web"};
  EXPECT_EQ(window.log, leave);
}

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  // mkdtemp replaces the X characters inside the string, so it needs a writable buffer. If it
  // fails, the path stays empty; the destructor then removes nothing, and the test stops at its
  // assertion.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kov_runtime_XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& Path() const { return m_path; }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path file = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string m_path;
};

TEST(PageEntry, PicturesKeptBesideTheProgramLoadAtEntryAndGoAtLeave) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  BmpFileSpec bmp;
  bmp.width = 7;
  bmp.height = 5;
  bmp.pixels = PackBmpRows24(std::vector<uint8_t>(7 * 5 * 3, 0x40), 7, 5, false);
  folder.Write("pictures/photo.bmp", WriteBmpFile(bmp));
  // BMP bytes under a .jpg name. The picture must not load, since the ending and not the content
  // picks the decoder.
  folder.Write("pictures/notreally.jpg", WriteBmpFile(bmp));

  const struct {
    const char* text;
    int fromFile;
    bool loads;
  } rows[] = {
      {"Photo.BMP", 1, true},       // the ending in any case; the file found in any case
      {"Missing.bmp", 1, false},    // silently left empty
      {"NotReally.jpg", 1, false},  // the ending picks the decoder
      {"Photo.BMP", 0, false},      // kept in the project, not in a file
  };
  for (const auto& row : rows) {
    CPage page(folder.Path());
    FakeWindow window;
    // The folder on disk is "pictures" in lower case. The page must find it, and the file in it,
    // whatever the case, even on a file system that tells them apart.
    window.pictureFolder = "Pictures";
    CPageObject& o = Add(page, ObjectKind::IMAGE, "Pic", {30, 40, 31, 41});
    o.m_text = row.text;
    o.Param(ImageFields::kPictureFromFile) = row.fromFile;
    o.Param(ImageFields::kShowsDisplayedPicture) = 1;
    page.Activate(window);
    EXPECT_EQ(o.Picture(ImageFields::kSourcePicture).HasPixels(), row.loads) << row.text;
    if (!row.loads) {
      EXPECT_EQ(o.m_rect, (Rect{30, 40, 31, 41})) << row.text;
      continue;
    }
    // The 1 × 1 rectangle keeps its corner at (30, 40) and grows to the picture's 7 × 5, so it
    // ends at (37, 45). When nothing loads, the rectangle must stay as it was.
    EXPECT_EQ(o.m_rect, (Rect{30, 40, 37, 45}));
    EXPECT_EQ(o.Param(ImageFields::kShowsDisplayedPicture), 0);
    // Leaving frees the picture and the next entry reads the file again, so the object's text and
    // its from-file flag have to outlive the visit.
    page.Deactivate(window);
    EXPECT_FALSE(o.Picture(ImageFields::kSourcePicture).HasPixels());
    page.Activate(window);
    EXPECT_TRUE(o.Picture(ImageFields::kSourcePicture).HasPixels());
  }
}

// Both frames show the same single pixel, because these tests look at timing and frame numbers,
// not at the picture. GIF delays count hundredths of a second, so 7 means 70 ms.
std::vector<uint8_t> TwoFrameGif(uint16_t delay) {
  test::GifImageSpec frame;
  frame.indices = {1};
  return test::GifWriter(1, 1, {{0, 0, 0}, {255, 0, 0}})
      .Control(0, delay)
      .Image(frame)
      .Control(0, delay)
      .Image(frame)
      .Trailer()
      .WithPrefix();
}

TEST(PageTimers, GifAnimatesFromEntryOnlyWithFlagWord2ElseFromFrame0WhenShown) {
  for (const int fromEntry : {0, 1}) {
    CPage page;
    FakeWindow window;
    ObjectRecordSpec spec;
    spec.kind = static_cast<int32_t>(ObjectKind::ANIMATEDGIF);
    spec.name = "Gif";
    spec.gifTimerId = 12;
    spec.gifBytes = TwoFrameGif(7);
    spec.flagWords[1] = fromEntry;
    // The percentage scales the delay, so 150 makes the animation slower: 70 ms becomes 105 ms.
    spec.params[8] = 150;  // speed in percent
    CPageObject& gif = AddRead(page, spec);
    ASSERT_EQ(gif.GetGifFrameDelay(0), 7);
    page.Activate(window);
    EXPECT_EQ(window.Running(12), fromEntry == 1);
    if (fromEntry == 1) {
      EXPECT_EQ(window.timers.at(12), 105);
    }

    // Moves away from frame 0 first, so that the check after showing can prove the restart. Hiding
    // stops the timer; showing starts it again even for a GIF that did not animate from entry.
    gif.Param(AnimatedGifFields::kCurrentFrame) = 1;
    page.ShowObject(&window, &gif, true, false);
    EXPECT_FALSE(window.Running(12));
    page.ShowObject(&window, &gif, false, false);
    EXPECT_EQ(gif.Param(AnimatedGifFields::kCurrentFrame), 0);
    EXPECT_EQ(window.timers.at(12), 105);  // trunc(150 × 0.01 × 7 × 10)
  }
}

TEST(PageTimers, TimerObjectsKeepTheirIdWhileShown) {
  CPage page;
  FakeWindow window;
  CPageObject& once = Add(page, ObjectKind::TIMEROBJECT, "Once");
  once.Param(TimerObjectFields::kTimerId) = 1001;
  once.Param(TimerObjectFields::kTimerPeriod) = 500;
  CPageObject& often = Add(page, ObjectKind::TIMEROBJECT, "Often");
  often.Param(TimerObjectFields::kTimerId) = 3000;
  often.Param(TimerObjectFields::kTimerPeriod) = 500;
  // Showing the object starts its timer, under the id the object itself carries. That id is how a
  // tick is matched back to its object by FindTimerObject.
  page.ShowObject(&window, &once, false, false);
  page.ShowObject(&window, &often, false, false);
  EXPECT_EQ(window.timers, (std::map<int, double>{{1001, 500}, {3000, 500}}));
  EXPECT_EQ(page.FindTimerObject(3000), &often);
  EXPECT_EQ(page.FindTimerObject(10), nullptr);

  page.ShowObject(&window, &often, true, false);
  // Hiding one timer object may stop its own timer and no other.
  EXPECT_EQ(window.timers, (std::map<int, double>{{1001, 500}}));
  page.KillObjectTimers(window);
  EXPECT_TRUE(window.timers.empty());
}

class FakeVideo : public IVideoWindow {
 public:
  FakeVideo(bool graph, int state, std::vector<std::string>& log)
      : m_graph(graph), m_state(state), m_log(log) {}
  // Writes nothing to the log on purpose of lifetime: the test declares the log after the page, so
  // the log is gone before the page is destroyed.
  void DestroyWindow() override {}
  void Show(bool show) override { m_log.push_back(show ? "show" : "hide"); }
  bool HasGraph() const override { return m_graph; }
  // Reports the row's state throughout, since TogglePause just logs. The fake does not move from
  // playing to paused as a real player would.
  int State() const override { return m_state; }
  void TogglePause(bool pause) override { m_log.push_back(pause ? "pause" : "play"); }
  void CloseVideo() override { m_log.push_back("close"); }

 private:
  bool m_graph;
  int m_state;
  std::vector<std::string>& m_log;
};

TEST(PageShow, VideoPausesWhenHiddenAndResumesOnlyWhenItWasPlaying) {
  // State 2 is the one that gets "play" after being shown again. States 1 and 5 are paused on
  // hiding and stay paused on showing, and state 0 is hidden and shown without touching playback.
  const struct {
    const char* name;
    bool graph;
    int state;
    std::vector<std::string> log;
  } rows[] = {
      {"playing", true, 2, {"hide", "pause", "show", "play"}},
      {"paused", true, 1, {"hide", "pause", "show", "pause"}},
      {"stopped at the start", true, 0, {"hide", "show"}},
      {"opened", true, 5, {"hide", "pause", "show", "pause"}},
  };
  for (const auto& row : rows) {
    CPage page;
    FakeWindow window;
    std::vector<std::string> log;
    CPageObject& video = Add(page, ObjectKind::VIDEO, "Video");
    video.m_videoWindow = std::make_unique<FakeVideo>(row.graph, row.state, log);
    page.ShowObject(&window, &video, true, false);
    page.ShowObject(&window, &video, false, false);
    EXPECT_EQ(log, row.log) << row.name;
    // Stopping the videos closes even one that stands at the start, so each row must end with
    // "close".
    page.StopAllVideos();
    EXPECT_EQ(log.back(), "close") << row.name;
  }
}

TEST(PageFade, StepsByFiveSeventhsAndHidesAtTheEighthTick) {
  CPage page;
  page.m_name = "Page 3";
  FakeWindow window;
  CPageObject& o = Add(page, ObjectKind::IMAGE, "Pic");
  o.m_opacity = 0.8;
  // The fade begins at the opacity passed in, 1.0, and not at the object's own 0.8. The object's
  // value is kept aside, because m_opacity itself is what the ticks change.
  page.StartFadeOut(window, &o, 1.0);
  EXPECT_EQ(window.timers.at(kTimerFade), 100);
  EXPECT_EQ(page.m_fadingCount, 1);

  double expected = 1.0;
  for (int tick = 1; tick <= 7; ++tick) {
    bool handled = false;
    page.OnTimer(window, kTimerFade, handled);
    expected *= 0.7142857142857143;
    EXPECT_EQ(o.m_opacity, expected) << tick;  // exact: the same doubles in the same order
    EXPECT_EQ(o.m_hidden, 0) << tick;
  }
  // Seven steps of 5/7 leave about 0.095. The eighth tick hides the object instead of storing a
  // smaller value.
  EXPECT_NEAR(o.m_opacity, 0.095, 0.0005);
  bool handled = false;
  page.OnTimer(window, kTimerFade, handled);
  EXPECT_EQ(o.m_hidden, 1);
  EXPECT_EQ(o.m_fading, 0);
  // Once hidden, the object gets its own opacity back, so a later show displays it at 0.8 and not
  // almost invisible.
  EXPECT_EQ(o.m_opacity, 0.8);
  EXPECT_EQ(page.m_fadingCount, 0);
  // The tick that ends the last fade leaves the timer running. The next tick finds nothing to fade
  // and kills it, and it adds no repaint: eight repaints for nine ticks.
  EXPECT_TRUE(window.Running(kTimerFade));
  page.OnTimer(window, kTimerFade, handled);
  EXPECT_FALSE(window.Running(kTimerFade));
  EXPECT_EQ(window.invalidated.size(), 8u);
}

TEST(PageFade, TimerFollowsThePageName) {
  const struct {
    // The two special names must match exactly, case included; the lower-case one falls back to
    // timer 1. Separate ids matter because the window keeps one timer per id, so a page that ends
    // its fades would otherwise stop the timer of another page's fade.
    const char* name;
    int timer;
  } rows[] = {{"Master Layer 000", 6}, {"Master Page 000", 5}, {"master layer 000", 1}, {"Intro", 1}};
  for (const auto& row : rows) {
    CPage page;
    page.m_name = row.name;
    FakeWindow window;
    CPageObject& o = Add(page, ObjectKind::RECTANGLE, "R");
    page.StartFadeOut(window, &o, 0.05);  // below the end: hidden at the first tick
    EXPECT_TRUE(window.Running(row.timer)) << row.name;
    bool handled = false;
    page.OnTimer(window, kTimerFade, handled);  // whatever id ticks, the page steps its fades
    EXPECT_EQ(o.m_hidden, 1) << row.name;
    page.OnTimer(window, kTimerFade, handled);
    EXPECT_FALSE(window.Running(row.timer)) << row.name;
  }
}

TEST(PageFade, ShowingDuringAFadeRestoresTheOpacity) {
  CPage page;
  FakeWindow window;
  CPageObject& o = Add(page, ObjectKind::IMAGE, "Pic");
  o.m_opacity = 0.6;
  page.StartFadeOut(window, &o, 1.0);
  page.StartFadeOut(window, &o, 1.0);  // already fading: nothing
  // The second StartFadeOut must not count the object twice, and must not save the already changed
  // opacity as the one to restore.
  EXPECT_EQ(page.m_fadingCount, 1);
  bool handled = false;
  page.OnTimer(window, kTimerFade, handled);
  page.OnTimer(window, kTimerFade, handled);
  page.ShowObject(&window, &o, false, false);
  EXPECT_EQ(o.m_fading, 0);
  // Two ticks brought the opacity down to about 0.51. Showing ends the fade and puts back 0.6, the
  // value from before it started.
  EXPECT_EQ(o.m_opacity, 0.6);
  EXPECT_EQ(page.m_fadingCount, 0);
}

TEST(PageFade, ReenteringAPageWhoseFadeWasCutOffShowsTheObject) {
  CPage page;
  FakeWindow window;
  CPageObject& o = Add(page, ObjectKind::IMAGE, "Pic");
  o.m_opacity = 0.7;
  page.StartFadeOut(window, &o, 1.0);
  bool handled = false;
  page.OnTimer(window, kTimerFade, handled);
  // Leaving in the middle of a fade kills the timer, so no further tick would finish it. The next
  // entry therefore has to clear the fading flag, the count and the reduced opacity itself.
  page.Deactivate(window);
  EXPECT_FALSE(window.Running(kTimerFade));
  page.Activate(window);
  EXPECT_EQ(o.m_fading, 0);
  EXPECT_EQ(o.m_opacity, 0.7);
  EXPECT_EQ(page.m_fadingCount, 0);
  // Ten ticks are more than the eight a full fade takes, so a fade that had survived the entry
  // would have hidden the object by now.
  for (int i = 0; i < 10; ++i) page.OnTimer(window, kTimerFade, handled);
  EXPECT_EQ(o.m_hidden, 0);
}

TEST(PageFade, HeldParagraphArrowRepeatsAndIsKilledWhenNoPageHoldsOne) {
  // Two pages share one window timer and are ticked in turn. The handled flag tells a later page
  // whether an earlier one already dealt with the tick.
  CPage layer, current;
  FakeWindow window;
  window.SetTimer(kTimerParagraphArrow, 200);
  CPageObject& paragraph = Add(current, ObjectKind::PARAGRAPH, "P");
  auto layout = std::make_unique<CParagraphLayout>();
  // The reference stays usable after the layout is moved into the paragraph, because the object
  // itself does not move. It must not be used once the layout is reset further down.
  CParagraphLayout& held = *layout;
  paragraph.m_paragraphLayout = std::move(layout);
  held.m_firstLine = 3;
  held.m_downPressed = 1;
  current.m_interaction.heldParagraph = paragraph.m_id;
  bool handled = false;
  layer.OnTimer(window, kTimerParagraphArrow, handled);  // holds none, nothing handled yet
  current.OnTimer(window, kTimerParagraphArrow, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(held.m_firstLine, 4);
  EXPECT_EQ(window.timers.at(kTimerParagraphArrow), 50);  // the repeat rate after the first 200 ms
  EXPECT_EQ(window.invalidated.size(), 1u);
  held.m_downPressed = 0;
  held.m_upPressed = 1;
  // Each tick starts unhandled. Leaving the flag true from the tick before would make the page
  // treat this one as already dealt with.
  handled = false;
  current.OnTimer(window, kTimerParagraphArrow, handled);
  EXPECT_EQ(held.m_firstLine, 3);

  // A paragraph not laid out yet has nothing to scroll: the timer goes.
  paragraph.m_paragraphLayout.reset();
  handled = false;
  current.OnTimer(window, kTimerParagraphArrow, handled);
  EXPECT_FALSE(window.Running(kTimerParagraphArrow));
  // No page holds one: the first page that sees the tick unhandled kills it.
  window.SetTimer(kTimerParagraphArrow, 50);
  current.m_interaction.heldParagraph = kNoObject;
  handled = false;
  layer.OnTimer(window, kTimerParagraphArrow, handled);
  EXPECT_FALSE(window.Running(kTimerParagraphArrow));
}

TEST(PageCreate, NamesTakeTheFirstFreeSuffix) {
  CPage page;
  FakeWindow window;
  EXPECT_EQ(page.CreateText(&window, {5, 6}, "a", "")->m_name, "Text");
  EXPECT_EQ(page.CreateText(&window, {5, 6}, "b", "")->m_name, "Text1");
  CPageObject* third = page.CreateText(&window, {5, 6}, "c", "");
  EXPECT_EQ(third->m_name, "Text2");
  EXPECT_EQ(third->m_rect, (Rect{5, 6, 45, 18}));
  // Entry sets this field to 0, and here it stands at 3 after three creations.
  EXPECT_EQ(page.m_reservedState, 3);
  // A deleted name is free again; a name read with the page is taken.
  page.DeleteObject(&window, page.FindObject("Text1", false));
  EXPECT_EQ(page.CreateText(&window, {0, 0}, "d", "")->m_name, "Text1");
  EXPECT_EQ(page.CreateText(&window, {0, 0}, "e", "")->m_name, "Text3");
  Add(page, ObjectKind::TEXT, "Text4");
  EXPECT_EQ(page.CreateText(&window, {0, 0}, "f", "")->m_name, "Text5");
  page.DeleteAllObjects();
  EXPECT_EQ(page.CreateText(&window, {0, 0}, "g", "")->m_name, "Text");

  // A free requested name is used as it is; a taken one gets the first free number, so "Ball"
  // becomes "Ball1". Without a request the base name is used, and gaps are filled: with "Circle"
  // and "Circle2" present the result is "Circle1". Just exact matches count as taken, so
  // "Circle01", "Circle1x" and "circle" block nothing.
  const struct {
    std::vector<std::string> existing;
    const char* requested;
    const char* base;
    const char* name;
  } rows[] = {
      {{}, "Ball", "Circle", "Ball"},
      {{"Ball"}, "Ball", "Circle", "Ball1"},
      {{"Circle", "Circle2"}, "", "Circle", "Circle1"},
      {{"Circle", "Circle1", "Circle01", "Circle1x"}, "", "Circle", "Circle2"},
      {{"circle"}, "", "Circle", "Circle"},
      {{"Circle1"}, "", "Circle", "Circle"},
  };
  for (const auto& row : rows) {
    CPage other;
    for (const std::string& name : row.existing) Add(other, ObjectKind::CIRCLE, name);
    EXPECT_EQ(other.UniqueObjectName(row.requested, row.base), row.name) << row.name;
  }
}

TEST(PageCreate, EachKindGetsItsFields) {
  CPage page;
  EXPECT_EQ(page.CreateCircle({1, 2, 3, 4}, 0xFF, "")->m_name, "Circle");
  EXPECT_EQ(page.CreateRectangle({1, 2, 3, 4}, 0xFF, "")->Color(ShapeFields::kFillColor), 0xFFu);
  EXPECT_EQ(page.CreateHotSpot({1, 2, 3, 4}, "")->m_reactsToMouse, 1);
  CPageObject* paragraph = page.CreateParagraph({1, 2, 3, 4}, "Hello", "");
  EXPECT_EQ(paragraph->m_name, "Paragraph");
  EXPECT_EQ(paragraph->Color(ParagraphFields::kTextColor), 0u);
  CPageObject* script = page.CreateScript({10, 20}, "");
  EXPECT_EQ(script->m_name, "Script");
  // A script has no size of its own to pass in: it gets 16 × 16 at the given point. The text
  // button below gets 80 × 25 in the same way.
  EXPECT_EQ(script->m_rect, (Rect{10, 20, 26, 36}));
  EXPECT_EQ(script->m_text, "Any comments here");
  CPageObject* button = page.CreateTextButton({10, 20}, "Go", "");
  EXPECT_EQ(button->m_name, "TextBTN");
  EXPECT_EQ(button->m_rect, (Rect{10, 20, 90, 45}));
  EXPECT_EQ(button->Color(TextButtonFields::kFlatHoverFill), 0x800000u);
  EXPECT_EQ(button->Word(TextButtonFields::kFlatHoverText), 0xFFFFFF);
  EXPECT_EQ(Order(page).back(), "TextBTN");  // on top
}

TEST(PageCreate, LinesSortTheirCornersAndKeepTheDirection) {
  // The corners are sorted, and right and bottom lie one past the end point, so 100 becomes 101.
  // At 2147483647 adding one would overflow, so the edge stays there. Sorting loses which diagonal
  // was meant, so the direction keeps it: 1 for a line that rises from lower left to upper right,
  // 0 for the other rows.
  const struct {
    int x1, y1, x2, y2;
    Rect rect;
    int direction;
  } rows[] = {
      {100, 50, 20, 10, {20, 10, 101, 51}, 0},
      {20, 50, 100, 10, {20, 10, 101, 51}, 1},
      {20, 10, 100, 50, {20, 10, 101, 51}, 0},
      {0, 0, 2147483647, 0, {0, 0, 2147483647, 1}, 0},
  };
  for (const auto& row : rows) {
    CPage page;
    CPageObject* line = page.CreateLine(row.x1, row.y1, row.x2, row.y2, 0x10, "");
    EXPECT_EQ(line->m_name, "Line");
    EXPECT_EQ(line->m_rect, row.rect) << row.x1;
    EXPECT_EQ(line->Param(LineFields::kDirection), row.direction) << row.x1;
    EXPECT_EQ(line->Color(LineFields::kColor), 0x10u);
  }
}

TEST(PageOrder, SingleObjectMoves) {
  CPage page;
  for (const char* name : {"A", "B", "C", "D"}) Add(page, ObjectKind::RECTANGLE, name);
  auto at = [&](const char* name) { return page.FindObject(name, false); };
  // Moving the front object forward, or the back object backward, changes nothing. The moves after
  // that build on each other, so each expected order is the starting point of the next step.
  page.BringForward(at("D"));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"A", "B", "C", "D"}));
  page.SendBackward(at("A"));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"A", "B", "C", "D"}));
  page.BringForward(at("B"));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"A", "C", "B", "D"}));
  page.SendBackward(at("D"));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"A", "C", "D", "B"}));
  page.BringToFront(at("A"));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"C", "D", "B", "A"}));
  page.SendToBack(at("B"));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"B", "C", "D", "A"}));
  // An object that is not on the page and a null pointer are both ignored, and the order stays as
  // it was.
  CPageObject stranger;
  page.BringToFront(&stranger);
  page.BringForward(nullptr);
  EXPECT_EQ(Order(page), (std::vector<std::string>{"B", "C", "D", "A"}));
}

TEST(PageOrder, GroupMembersMoveOnePlaceEachFromTheirOwnPlace) {
  CPage page;
  Add(page, ObjectKind::RECTANGLE, "A");
  AddGroup(page, "G", {"A", "C", "Missing"});
  Add(page, ObjectKind::RECTANGLE, "B");
  Add(page, ObjectKind::RECTANGLE, "C");
  Add(page, ObjectKind::RECTANGLE, "D");
  // The group moves first, then its members in the order they are named. From A G B C D the group
  // passes B, giving A B G C D; A passes B, giving B A G C D; C passes D, giving B A G D C. The
  // name that matches no object is skipped.
  page.BringForward(page.FindObject("G", false));
  EXPECT_EQ(Order(page), (std::vector<std::string>{"B", "A", "G", "D", "C"}));
  // The group passes B, then A passes the group: members are not kept behind it.
  page.SendBackward(page.FindObject("G", false));
  // Traced from B A G D C: the group goes behind A, A then goes behind the group again, and C goes
  // behind D. One step back therefore does not undo the step forward.
  EXPECT_EQ(Order(page), (std::vector<std::string>{"B", "A", "G", "C", "D"}));
}

TEST(PageMove, GroupsMoveTheirMembersByTheSameAmount) {
  CPage page;
  FakeWindow window;
  CPageObject& a = Add(page, ObjectKind::RECTANGLE, "A", {10, 10, 20, 30});
  CPageObject& b = Add(page, ObjectKind::CIRCLE, "B", {50, 5, 60, 15});
  CPageObject& group = AddGroup(page, "G", {"A", "B"}, {10, 5, 60, 30});
  // The target is the group's new corner, and the members move by the difference: from (10, 5) to
  // (110, 205) is 100 right and 200 down, so A goes from (10, 10) to (110, 210).
  page.MoveObject(&window, &group, 110, 205, false);
  EXPECT_EQ(group.m_rect, (Rect{110, 205, 160, 230}));
  EXPECT_EQ(a.m_rect, (Rect{110, 210, 120, 230}));
  EXPECT_EQ(b.m_rect, (Rect{150, 205, 160, 215}));

  CPageObject& empty = AddGroup(page, "E", {}, {1, 2, 3, 4});
  // A group without members does not move at all, not even its own rectangle.
  page.MoveObject(&window, &empty, 100, 100, false);
  EXPECT_EQ(empty.m_rect, (Rect{1, 2, 3, 4}));

  page.MoveObject(&window, &a, 2147483000, 0, false);
  EXPECT_EQ(a.m_rect, (Rect{2147483000, 0, 2147483010, 20}));
  // A already stands near the largest int, and the group's shift of over two billion would
  // overflow it. The members' exact places are left open here, but their edges must not swap, and
  // the group keeps its 50 × 25 size.
  page.MoveObject(&window, &group, 2147483000, -2147483000, false);
  EXPECT_LE(a.m_rect.left, a.m_rect.right);
  EXPECT_LE(b.m_rect.left, b.m_rect.right);
  EXPECT_EQ(group.m_rect, (Rect{2147483000, -2147483000, 2147483050, -2147482975}));
}

// Groups that hold themselves, directly or through two others.
TEST(PageGroups, CyclesEndAndReachEachObjectOnce) {
  // Length 1 is a group that names itself; length 3 goes from G0 through G1 and G2 back to G0.
  // Both must end, and the leaf must be reached exactly once.
  for (const int length : {1, 3}) {
    CPage page;
    FakeWindow window;
    if (length == 1) {
      AddGroup(page, "G0", {"G0", "Leaf"});
    } else {
      AddGroup(page, "G0", {"G1", "Leaf"});
      AddGroup(page, "G1", {"G2"});
      AddGroup(page, "G2", {"G0"});
    }
    CPageObject& leaf = Add(page, ObjectKind::TIMEROBJECT, "Leaf", {0, 0, 10, 10});
    leaf.Param(TimerObjectFields::kTimerId) = 3000;
    CPageObject* g0 = page.FindObject("G0", false);

    page.ShowObject(&window, g0, true, false);
    EXPECT_EQ(leaf.m_hidden, 1);
    // Counting the kills shows more than the hidden flag could, since hiding the leaf twice would
    // leave the same flag but log the kill twice.
    EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "kill 3000"), 1) << length;

    page.ShowObject(&window, g0, false, false);
    page.StartFadeOut(window, g0, 1.0);
    // The count covers the leaf alone. The groups are passed through but do not count as fading
    // objects.
    EXPECT_EQ(page.m_fadingCount, 1) << length;

    page.MoveObject(&window, g0, 5, 5, false);
    // G0 moves by (5, 5). A leaf visited twice would end at (10, 10).
    EXPECT_EQ(leaf.m_rect, (Rect{5, 5, 15, 15})) << length;

    const std::vector<std::string> before = Order(page);
    page.BringForward(g0);
    page.SendBackward(g0);
    EXPECT_EQ(Order(page).size(), before.size());
  }
}

TEST(PageDelete, ForgetsTheObjectEverywhere) {
  CPage page;
  FakeWindow window;
  CPageObject& fading = Add(page, ObjectKind::IMAGE, "Fading");
  CPageObject& timer = Add(page, ObjectKind::TIMEROBJECT, "Timer");
  timer.Param(TimerObjectFields::kTimerId) = 1001;
  timer.Param(TimerObjectFields::kTimerPeriod) = 500;
  CPageObject& hover = Add(page, ObjectKind::IMAGE, "Hover");
  CPageObject& field = Add(page, ObjectKind::INPUTFIELD, "Field");
  Add(page, ObjectKind::EFFECT, "Fx");
  // Set by hand because the page is not entered in this test. The effect object stays on the page,
  // so deleting the others must leave this timer running.
  window.SetTimer(kTimerEffects, 50);
  page.StartFadeOut(window, &fading, 1.0);
  page.ShowObject(&window, &timer, false, false);
  // The page keeps ids here rather than pointers. Deleting an object must still reset them, or
  // later mouse and focus handling would work with an id that no longer has an object.
  page.m_interaction.shownHoverTarget = hover.m_id;
  page.m_interaction.underMouse = hover.m_id;
  page.m_interaction.focusedInputField = field.m_id;

  page.DeleteObject(&window, &fading);
  // The count has to drop together with the object, because it tells the page whether fades are
  // still running.
  EXPECT_EQ(page.m_fadingCount, 0);
  page.DeleteObject(&window, &timer);
  EXPECT_FALSE(window.Running(1001));
  EXPECT_TRUE(window.Running(kTimerEffects));
  page.DeleteObject(&window, &hover);
  EXPECT_EQ(page.m_interaction.shownHoverTarget, kNoObject);
  EXPECT_EQ(page.m_interaction.underMouse, kNoObject);
  page.DeleteObject(&window, &field);
  EXPECT_EQ(page.m_interaction.focusedInputField, kNoObject);
  EXPECT_EQ(Order(page), (std::vector<std::string>{"Fx"}));
  CPageObject stranger;
  page.DeleteObject(&window, &stranger);
  page.DeleteObject(&window, nullptr);
  EXPECT_EQ(page.m_objects.size(), 1u);
  bool handled = false;
  page.OnTimer(window, kTimerFade, handled);  // nothing left to step
}

// A bar with Win32 scroll information.
class FakeBar : public IScrollBarWindow {
 public:
  // The range, page size and track position stay as given, so a scroll code is tested against
  // known numbers. What the page writes back goes to position and visible.
  FakeBar(int min, int max, int page, int track) : m_min(min), m_max(max), m_page(page), m_track(track) {}
  int NonClientWidth() const override { return 16; }
  int NonClientHeight() const override { return 16; }
  int RangeMin() const override { return m_min; }
  int RangeMax() const override { return m_max; }
  int PageSize() const override { return m_page; }
  int TrackPosition() const override { return m_track; }
  void SetPosition(int position) override { this->position = position; }
  void SetVisible(bool visible) override { this->visible = visible; }
  int position = -1;
  bool visible = true;

 private:
  int m_min, m_max, m_page, m_track;
};

TEST(PageScroll, EveryCodeMovesTheViewWithinThePicture) {
  // A picture 300 wide in a rectangle 100 wide: the bar runs from -200 to 99, page 100,
  // and its position is -200 - view x.
  const struct {
    int code;
    int startX;
    int viewX;
  } rows[] = {
      {kSbLineRight, -10, -11},   {kSbLineLeft, -10, -9},   {kSbPageRight, -10, -110},
      {kSbPageLeft, -150, -50},   {kSbLeft, -50, 0},        {kSbRight, -50, -200},
      {kSbThumbTrack, 0, -30},    {kSbEndScroll, -10, -10}, {kSbLineLeft, 0, 0},
      {kSbPageRight, -150, -200},
  };
  for (const auto& row : rows) {
    CPage page;
    FakeWindow window;
    CPageObject& o = Add(page, ObjectKind::IMAGE, "Pic", {0, 0, 100, 50});
    o.EnsureImageLayout();
    o.Picture(ImageFields::kSourcePicture).Assign(std::vector<uint8_t>(300 * 50 * 3, 0), 300, 50);
    o.m_imageView.fitted = 0;
    o.m_imageView.firstUse = 0;
    o.m_imageView.origin = {row.startX, 0};
    auto bar = std::make_unique<FakeBar>(-200, 99, 100, -170);
    // The object owns the bar after the move. The plain pointer stands for what a scroll message
    // delivers, and the page finds the picture by comparing it.
    const FakeBar* raw = bar.get();
    o.m_imageView.hScrollBar = std::move(bar);
    EXPECT_TRUE(page.OnImageHScroll(&window, raw, row.code)) << row.code;
    EXPECT_EQ(o.m_imageView.origin.x, row.viewX) << row.code;
    // One repaint per message, even for codes that leave the view where it is.
    EXPECT_EQ(window.invalidated.size(), 1u);
    EXPECT_FALSE(page.OnImageVScroll(&window, raw, row.code));  // not its vertical bar
  }
}

TEST(PageScroll, BarsHideWithTheObjectAndGoWhenThePageIsLeft) {
  CPage page;
  FakeWindow window;
  CPageObject& o = Add(page, ObjectKind::IMAGE, "Pic", {0, 0, 100, 50});
  auto bar = std::make_unique<FakeBar>(0, 99, 100, 0);
  FakeBar* raw = bar.get();
  o.m_imageView.vScrollBar = std::move(bar);
  // The bar is a window of its own, so hiding the picture does not remove it from view; the page
  // has to hide and show it along with the object.
  page.ShowObject(&window, &o, true, false);
  EXPECT_FALSE(raw->visible);
  page.ShowObject(&window, &o, false, false);
  EXPECT_TRUE(raw->visible);
  page.Deactivate(window);
  EXPECT_FALSE(o.HasImageScrollBars());
  // No object owns a bar after leaving, so this pointer matches none and the call returns false.
  // The page may compare it but must not follow it.
  EXPECT_FALSE(page.OnImageVScroll(&window, raw, kSbLineLeft));
}

}  // namespace
}  // namespace kov
