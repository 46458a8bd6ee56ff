// The object record: every field, every version gate, the extended-kind marker, the
// picture blocks in each encoding, the size and count checks, the font and its profile,
// the GIF bytes, the metafile record and the frame timer ids.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "player/pages/page_object.h"
#include "tests/player/pages/record_fixture.h"
#include "tests/player/pages/stored_commands.h"
#include "tests/support/fake_profile_settings.h"
#include "writers/archive_writer.h"
#include "writers/emf_file_writer.h"
#include "writers/gif_file_writer.h"
#include "writers/jpeg_file_writer.h"
#include "writers/kov_writer.h"
#include "writers/object_record_writer.h"

namespace kov {
namespace {

// The tests build a record's bytes, run them through Read into a fresh CPageObject, and check the
// object's fields together with the outcome: failed, corrupt, messages and bytes consumed. Most
// records come from an ObjectRecordSpec that EveryField fills and the test then alters;
// HandWrittenRecordsAtEveryGate writes its bytes itself, so the layout is also checked apart from
// the record writer. A record must be written and read at the same version, because the version
// decides which fields are present. Comparing the bytes consumed with the record's size catches a
// field that is skipped or read twice even when the checked values look right.
constexpr int kCurrentVersion = 30;
// Image buttons keep their three pictures as read: no image view lays them out again.
constexpr int kPictureKind = 5;

// EXPECT_EQ cannot take a bare braced list: the preprocessor splits it at its commas, and the
// comparison templates deduce no type from it. This gives the list a type.
std::vector<uint8_t> Rgb(std::initializer_list<uint8_t> bytes) {
  return bytes;
}

// Two one-pixel frames with the given delays, behind the four bytes the record keeps.
std::vector<uint8_t> TwoFrameGif(uint16_t first, uint16_t second) {
  // The single pixel uses palette entry 1, the red one. Each Control call gives the delay of the
  // image written after it, so the order of the calls pairs the first delay with frame 0 and the
  // second with frame 1.
  test::GifImageSpec frame;
  frame.indices = {1};
  return test::GifWriter(1, 1, {{0, 0, 0}, {255, 0, 0}})
      .Control(0, first)
      .Image(frame)
      .Control(0, second)
      .Image(frame)
      .Trailer()
      .WithPrefix();
}

// An enhanced metafile of a header and the end record: the least the holder keeps.
std::vector<uint8_t> SmallEmf() {
  return test::EmfWriter(0, 0, 1000, 500).Bytes();
}

// One read's result. The object is held by pointer, so the pair can be returned by value while the
// object stays at its address.
struct ReadObject {
  std::unique_ptr<CPageObject> object = std::make_unique<CPageObject>();
  RecordOutcome outcome;
};

// The context is moved into the read and handed back in outcome.ctx. A test that spans several
// records of one load has to take it from there and pass it on, as GifTimerIds does.
ReadObject Read(int version, const std::vector<uint8_t>& bytes, RecordReadContext ctx = RecordReadContext()) {
  ReadObject r;
  r.outcome = ReadRecord(*r.object, version, bytes, std::move(ctx));
  return r;
}

// Writes and reads at one version, so the two cannot differ. The bytes are not handed back; a test
// that compares consumed with the record's size builds them itself and calls the other overload.
ReadObject Read(int version, const ObjectRecordSpec& spec) {
  return Read(version, ObjectRecordBytes(version, spec));
}

// Field numbers start at 1. Gathering the three words lets one assertion compare them, and a
// failure then prints them together, which shows a swap at once.
std::array<int32_t, 3> FlagWords(const CPageObject& o) {
  return {o.FlagWord(FlagWordField{1}), o.FlagWord(FlagWordField{2}), o.FlagWord(FlagWordField{3})};
}

std::array<COLORREF, 3> Colors(const CPageObject& o) {
  return {o.Color(ColorField{1}), o.Color(ColorField{2}), o.Color(ColorField{3})};
}

// An object with a value of its own in every field, so that a field read from the wrong
// place shows.
ObjectRecordSpec EveryField(int kind) {
  // The baseline of most tests here. It leaves the spec extended and not a clone, so the early
  // scripts, the colours and the picture block are in the record unless a test changes that.
  // Changing a value here changes what the gate, upgrade and delay tests expect.
  ObjectRecordSpec o;
  o.arguments = {"prog.exe", "-x", "a3", "a4", "a5"};
  o.action = 11;
  o.kind = kind;
  o.left = 10, o.top = 20, o.right = 110, o.bottom = 220;
  o.name = "Thing";
  o.params = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  o.hoverTarget = "Hover";
  o.clickTarget = "Click";
  o.hoverMode = 2, o.clickMode = 10;
  o.secondClickTarget = "Second";
  o.secondClickMode = 8;
  o.reactsToMouse = 1;
  o.flagWords = {1, 0, 1};
  o.colors = {0x010203, 0x040506, 0x070809};
  // Picture 1 is 2 × 1 and picture 3 is 1 × 2, so exchanged width and height show. Picture 2 stays
  // absent between them, and the three pictures given here use three different encodings.
  o.pictures[0] = PictureSpec::Solid(PictureEncoding::kOld, 2, 1, 9, 8, 7);
  o.pictures[2] = PictureSpec::Solid(PictureEncoding::kRaw, 1, 2, 200, 100, 50);
  o.picture2X = -1, o.picture2Y = -2, o.picture3X = 3, o.picture3Y = 4;
  o.backup = PictureSpec::Solid(PictureEncoding::kZlib, 1, 1, 5, 6, 7);
  // Three points here and two in the base polygon: lists read in the wrong order differ in length
  // as well as in content.
  o.polygon = {{1, 2}, {3, 4}, {5, 6}};
  o.basePolygon = {{7, 8}, {9, 10}};
  o.baseWidth = 40, o.baseHeight = 30;
  // Where a default is known from ConstructorDefaults, the stored value is the opposite: shown,
  // fitted, scrollBars, pan and keepZoom are 1 in a new object and 0 here. A field the reader
  // leaves out therefore fails its check.
  o.hidden = 1, o.hiddenAtEntry = 1, o.shown = 0;
  o.opacity = 0.25;
  o.wordA = 77, o.wordB = 88;
  o.text = "Hello";
  o.groupMembers = {"m1", "m2"};
  // In order: height, width, escapement, orientation and weight.
  o.fontNumbers = {-13, 6, 900, 450, 700};
  // In order: italic, underline, strike-out, character set, output precision, clip precision,
  // quality, and pitch and family.
  o.fontBytes = {1, 1, 1, 238, 3, 2, 4, 0x31};
  o.faceName = "Courier New";
  MetafileSpec metafile;
  metafile.header[0] = 0xD7;
  metafile.header[23] = 0x55;
  metafile.bits = SmallEmf();
  o.metafile = metafile;
  // Script i gets i + 1 commands, so the command count alone tells which stored script ended up in
  // which member.
  for (int i = 0; i < 6; ++i) o.scripts[static_cast<size_t>(i)] = HideScript(i + 1);
  o.gifTimerId = 42;
  o.gifBytes = TwoFrameGif(7, 0);
  o.tooltipFlag = 1;
  o.tooltipText = "Tip";
  o.fitted = 0, o.originX = -5, o.originY = -6;
  o.scrollBars = 0, o.pan = 0, o.keepZoom = 0;
  o.zoom = 250;
  o.keepAspect = 1, o.wholeRectHit = 1;
  o.backgroundColor = 0x123456;
  o.secondDisplay = 1;
  return o;
}

// Kind 16 is the one that carries a timer id and GIF bytes besides the common fields, so a single
// record reaches them all.
TEST(ObjectRecord, ReadsEveryFieldOfACurrentRecord) {
  const ObjectRecordSpec spec = EveryField(16);
  const auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
  ReadObject r = Read(kCurrentVersion, bytes);
  const CPageObject& o = *r.object;
  ASSERT_FALSE(r.outcome.failed);
  // The values below could be right and the reader still stop early or run on; only the byte count
  // shows that it ended where the writer did.
  EXPECT_EQ(r.outcome.consumed, bytes.size());
  EXPECT_TRUE(r.outcome.messages().empty());

  // Argument counts from 1 and the spec's vector from 0, hence the n - 1.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(o.Argument(n), spec.arguments[static_cast<size_t>(n - 1)]);
  EXPECT_EQ(o.m_action, ObjectAction::kGotoPage);
  EXPECT_EQ(o.m_kind, ObjectKind::ANIMATEDGIF);
  EXPECT_EQ(o.m_rect, (Rect{10, 20, 110, 220}));
  EXPECT_EQ(o.m_name, "Thing");
  // Parameter n was stored with the value n, so a parameter read from another's place shows which
  // one it was taken from.
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(o.Param(ParamField{n}), n);
  EXPECT_EQ(o.m_hoverTarget, "Hover");
  EXPECT_EQ(o.m_clickTarget, "Click");
  // The modes are stored as numbers: 2 is kShowAndKeep for the hover target, and for click targets
  // 10 is kToggle and 8 is kShow.
  EXPECT_EQ(o.m_hoverMode, HoverTargetMode::kShowAndKeep);
  EXPECT_EQ(o.m_clickMode, ClickTargetMode::kToggle);
  EXPECT_EQ(o.m_secondClickTarget, "Second");
  EXPECT_EQ(o.m_secondClickMode, ClickTargetMode::kShow);
  EXPECT_EQ(o.m_reactsToMouse, 1);
  EXPECT_EQ(o.m_cloneFlag, 0);
  EXPECT_EQ(FlagWords(o), (std::array<int32_t, 3>{1, 0, 1}));
  EXPECT_EQ(Colors(o), (std::array<COLORREF, 3>{0x010203, 0x040506, 0x070809}));
  // Pixels take three bytes each, so the solid 2 × 1 picture of 9, 8, 7 comes back as six bytes.
  EXPECT_EQ(o.Picture(PictureField{1}).pixels, Rgb({9, 8, 7, 9, 8, 7}));
  EXPECT_EQ(o.Picture(PictureField{1}).width, 2u);
  EXPECT_FALSE(o.Picture(PictureField{2}).HasPixels());
  EXPECT_EQ(o.Picture(PictureField{3}).pixels, Rgb({200, 100, 50, 200, 100, 50}));
  EXPECT_EQ(o.Picture(PictureField{3}).height, 2u);
  EXPECT_EQ(o.Picture2Offset(), (Point{-1, -2}));
  EXPECT_EQ(o.Picture3Offset(), (Point{3, 4}));
  EXPECT_EQ(o.m_backupPicture.pixels, Rgb({5, 6, 7}));
  EXPECT_EQ(o.m_polygon, (std::vector<Point>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(o.BasePolygon(), (std::vector<Point>{{7, 8}, {9, 10}}));
  EXPECT_EQ(o.BasePolygonSize(), (Size{40, 30}));
  EXPECT_EQ(o.m_hidden, 1);
  EXPECT_EQ(o.m_hiddenAtEntry, 1);
  EXPECT_EQ(o.m_shown, 0);
  EXPECT_EQ(o.m_opacity, 0.25);
  EXPECT_EQ(o.Word(kWordA), 77);
  EXPECT_EQ(o.Word(kWordB), 88);
  EXPECT_EQ(o.m_text, "Hello");
  EXPECT_EQ(o.GroupMembers(), (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(o.m_font.lfHeight, -13);
  EXPECT_EQ(o.m_font.lfWidth, 6);
  EXPECT_EQ(o.m_font.lfEscapement, 900);
  EXPECT_EQ(o.m_font.lfOrientation, 450);
  EXPECT_EQ(o.m_font.lfWeight, 700);
  EXPECT_EQ(o.m_font.lfItalic, 1);
  EXPECT_EQ(o.m_font.lfUnderline, 1);
  EXPECT_EQ(o.m_font.lfStrikeOut, 1);
  EXPECT_EQ(o.m_font.lfCharSet, 238);
  EXPECT_EQ(o.m_font.lfOutPrecision, 3);
  EXPECT_EQ(o.m_font.lfClipPrecision, 2);
  EXPECT_EQ(o.m_font.lfQuality, 4);
  EXPECT_EQ(o.m_font.lfPitchAndFamily, 0x31);
  EXPECT_EQ(o.m_font.FaceName(), "Courier New");
  ASSERT_TRUE(o.m_metafile);
  EXPECT_EQ(o.m_metafile->Header()[0], 0xD7);
  EXPECT_EQ(o.m_metafile->Header()[23], 0x55);
  EXPECT_EQ(o.m_metafile->Bits(), SmallEmf());
  // Listed in the order in which the record stores them, so entry i must hold the i + 1 commands
  // EveryField gave it.
  const CScript* scripts[] = {&o.m_pressScript,
                              &o.m_clickScript,
                              &o.Script(AnyObjectFields::kThirdScript),
                              &o.Script(AnyObjectFields::kFourthScript),
                              &o.Script(AnyObjectFields::kFifthScript),
                              &o.Script(AnyObjectFields::kSixthScript)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(scripts[i]->GetCount(), static_cast<size_t>(i + 1)) << "script " << i;
  EXPECT_EQ(o.TimerId(), 42);
  ASSERT_TRUE(o.m_gifAnimation);
  EXPECT_EQ(o.m_gifAnimation->GetFrameCount(), 2);
  EXPECT_EQ(o.TooltipFlag(), 1);
  EXPECT_EQ(o.TooltipText(), "Tip");
  EXPECT_EQ(o.m_imageView.fitted, 0);
  EXPECT_EQ(o.m_imageView.origin, (Point{-5, -6}));
  EXPECT_EQ(o.m_imageView.scrollBars, 0);
  EXPECT_EQ(o.m_imageView.pan, 0);
  EXPECT_EQ(o.m_imageView.keepZoom, 0);
  EXPECT_EQ(o.m_imageView.zoom, 250);
  EXPECT_EQ(o.m_imageView.keepAspect, 1);
  EXPECT_EQ(o.m_imageView.wholeRectHit, 1);
  EXPECT_EQ(o.m_imageView.backgroundColor, 0x123456u);
  EXPECT_EQ(o.m_imageView.secondDisplay, 1);
  // A new object has 1 here, as ConstructorDefaults checks; reading a current record clears it.
  EXPECT_EQ(o.m_imageView.firstUse, 0);
}

// These values are also what an older record yields for a field it does not hold yet: the gate
// tests expect timer id 10, zoom 100 and background 0xC0C0C0 before the fields' first versions.
// Changing a default changes how old records load.
TEST(ObjectRecord, ConstructorDefaults) {
  CPageObject o;
  EXPECT_EQ(o.m_kind, ObjectKind::NONE);
  EXPECT_EQ(o.TimerId(), 10);
  EXPECT_EQ(o.m_shown, 1);
  EXPECT_EQ(Colors(o), (std::array<COLORREF, 3>{0xFFFFFF, 0, 0xFFFFFF}));
  EXPECT_EQ(o.m_opacity, 0.5);
  EXPECT_EQ(o.m_font.lfHeight, 20);
  EXPECT_EQ(o.m_font.lfWeight, 400);
  EXPECT_EQ(o.m_font.lfPitchAndFamily, 0x20);
  EXPECT_EQ(o.m_font.FaceName(), "Arial");
  EXPECT_EQ(o.m_imageView.fitted, 1);
  EXPECT_EQ(o.m_imageView.scrollBars, 1);
  EXPECT_EQ(o.m_imageView.pan, 1);
  EXPECT_EQ(o.m_imageView.keepZoom, 1);
  EXPECT_EQ(o.m_imageView.zoom, 100);
  EXPECT_EQ(o.m_imageView.backgroundColor, 0xC0C0C0u);
  EXPECT_EQ(o.m_imageView.firstUse, 1);
}

// Every gate of the record at every version from 1 to 30: a gated field holds the
// stored value from its first version on and the default before it, and the record is
// read to its last byte either way.
TEST(ObjectRecord, VersionGatesAtEveryVersion) {
  // One spec serves every version, because the writer leaves out what a version does not have.
  // Kind 16 suits this: the version upgrades tested further down belong to kinds 6, 11, 12, 22 and
  // 29, so none of them alters a value checked here.
  const ObjectRecordSpec spec = EveryField(16);
  for (int v = 1; v <= kCurrentVersion; ++v) {
    SCOPED_TRACE("version " + std::to_string(v));
    const auto bytes = ObjectRecordBytes(v, spec);
    ReadObject r = Read(v, bytes);
    const CPageObject& o = *r.object;
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.outcome.consumed, bytes.size());
    // A gate written as v > 1 has its first version at 2; the other conditions read the same way.
    EXPECT_EQ(o.m_secondClickTarget, v > 1 ? "Second" : "");
    EXPECT_EQ(o.m_pressScript.GetCount(), v > 3 ? 1u : 0u);
    EXPECT_EQ(o.Script(AnyObjectFields::kThirdScript).GetCount(), v > 3 ? 3u : 0u);
    EXPECT_EQ(o.TimerId(), v > 6 ? 42 : 10);
    EXPECT_EQ(o.m_gifAnimation != nullptr, v > 6);
    EXPECT_EQ(o.TooltipText(), v > 11 ? "Tip" : "");
    EXPECT_EQ(o.Script(AnyObjectFields::kFifthScript).GetCount(), v > 14 ? 5u : 0u);
    EXPECT_EQ(o.Script(AnyObjectFields::kSixthScript).GetCount(), v > 15 ? 6u : 0u);
    // Kind 16 gets no backup from picture 3 in older records, although the spec has that picture.
    // Kinds 3 and 12 do, as OldVideoMaskAndBackup checks.
    EXPECT_EQ(o.m_backupPicture.HasPixels(), v > 20);
    EXPECT_EQ(o.BasePolygon().size(), v > 21 ? 2u : 0u);
    // The parentheses around Size{40, 30} keep its comma from being taken as a separator of macro
    // arguments.
    EXPECT_EQ(o.BasePolygonSize(), v > 21 ? (Size{40, 30}) : Size{});
    EXPECT_EQ(o.m_imageView.zoom, v > 22 ? 250 : 100);
    EXPECT_EQ(o.m_imageView.secondDisplay, v > 23 ? 1 : 0);
  }
}

// Hand-written extended records (kind -1, then 16) on both sides of every gate: each
// is read up to the value that follows it, and the gated fields are there exactly from
// their first version on. Kind -3 followed by 3 is an extended IMAGE record.
TEST(ObjectRecord, HandWrittenRecordsAtEveryGate) {
  // Writes a script as the reader expects it: the command count, that many commands of one fixed
  // shape, and a closing -1. Only the count matters to the checks, so the commands are alike.
  auto script = [](ArchiveWriter& ar, int commands) {
    ar.WriteInt(commands);
    for (int i = 0; i < commands; ++i) {
      ar.WriteInt(7).WriteString("").WriteString("").WriteString("").WriteString("");
      ar.WriteInt(0).WriteInt(0).WriteDouble(0).WriteInt(0);
    }
    ar.WriteInt(-1);
  };
  // The two kinds differ in one place of the layout: kind 16 has the timer id and the GIF size
  // after the third script, kind 3 goes straight on to the tooltip.
  for (int kind : {16, 3}) {
    // The versions stand in pairs around the gates: 1 and 2, 3 and 4, 6 and 7, 11 and 12, then 14
    // to 16 and 20 to 24, where the gates follow one another.
    for (int v : {1, 2, 3, 4, 6, 7, 11, 12, 14, 15, 16, 20, 21, 22, 23, 24}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", version " + std::to_string(v));
      ArchiveWriter ar;
      for (int i = 0; i < 5; ++i) ar.WriteString("");              // arguments
      // The negative number makes the record an extended one, and the kind itself comes after it.
      // The object must end up with the second number, and the record then carries the first three
      // scripts.
      ar.WriteInt(0).WriteInt(-kind).WriteInt(kind);               // action, extended kind
      ar.WriteInt(1).WriteInt(2).WriteInt(3).WriteInt(4);          // rectangle
      ar.WriteString("Obj");                                       // name
      for (int i = 0; i < 5; ++i) ar.WriteInt(0);                  // parameters 1 to 5
      ar.WriteString("").WriteString("").WriteInt(0).WriteInt(0);  // targets, modes
      if (v > 1) ar.WriteString("Second").WriteInt(0);             // second target and mode
      // The second 0 matters for what follows: with a 1 there the record would be a clone's, which
      // has no colours and no picture block.
      ar.WriteInt(0).WriteInt(0);                                  // reacts to mouse, not a clone
      for (int i = 0; i < 6; ++i) ar.WriteInt(0);                  // flag words, colours
      for (int i = 0; i < 3; ++i) ar.WriteInt(0);                  // no pictures
      for (int i = 0; i < 4; ++i) ar.WriteInt(0);                  // offsets of pictures 2, 3
      // No field of the object receives these values, but they still take their place in the
      // record; leaving them out would shift everything behind them.
      ar.WriteString("").WriteString("").WriteString("");          // discarded
      for (int i = 0; i < 6; ++i) ar.WriteInt(0);                  // discarded
      if (v > 20) ar.WriteInt(0);                                  // no backup
      ar.WriteInt(1).WriteInt(5).WriteInt(6);                      // polygon of one point
      if (v > 21) ar.WriteInt(0).WriteInt(40).WriteInt(30);        // base polygon and size
      ar.WriteInt(0).WriteInt(0).WriteInt(1);                      // hidden, at entry, shown
      for (int i = 0; i < 6; ++i) ar.WriteInt(0);                  // parameters 6 to 11
      ar.WriteDouble(0.5).WriteInt(0).WriteInt(0);                 // opacity, words A and B
      ar.WriteString("").WriteInt(0);                              // text, no members
      for (int n : {20, 0, 0, 0, 400}) ar.WriteInt(n);             // font numbers
      for (int i = 0; i < 8; ++i) ar.WriteByte(0);                 // font bytes
      ar.WriteString("Arial").WriteInt(0);                         // face, no metafile
      // These three exist only in an extended record; PlainKindReadsNoEarlyScripts covers a record
      // without them.
      if (v > 3)
        for (int i = 1; i <= 3; ++i) script(ar, i);          // press, click, third
      if (v > 6 && kind == 16) ar.WriteInt(33).WriteInt(0);  // timer id, no GIF bytes
      if (v > 11) ar.WriteInt(1).WriteString("Tip");         // tooltip
      if (v > 14) script(ar, 4), script(ar, 5);              // fourth, fifth
      if (v > 15) script(ar, 6);                             // sixth
      // The image view takes 22 bytes: fitted, the origin's two integers, then scroll bars, pan
      // and keep-zoom as a byte each, the zoom, keep-aspect and whole-rectangle hit as a byte
      // each, and the background colour.
      if (v > 22) {
        ar.WriteByte(0).WriteInt(-7).WriteInt(-8).WriteByte(2).WriteByte(0).WriteByte(0);
        ar.WriteInt(150).WriteByte(7).WriteByte(1).WriteU32(0x0000FF);
      }
      // Any value but 0 or 1 shows whether the switch is normalised: the stored 9 has to read as
      // 1.
      if (v > 23) ar.WriteByte(9);  // second display
      // Exactly these four bytes must be left over. A reader that skips a gated field leaves more,
      // and one that reads a field too many eats into them, so the check on remaining finds an
      // error in either direction.
      ar.WriteInt(0x5A5A5A5A);      // what follows the record
      ReadObject r = Read(v, ar.Bytes());
      const CPageObject& o = *r.object;
      ASSERT_FALSE(r.outcome.failed);
      EXPECT_EQ(r.outcome.remaining, 4u);
      EXPECT_EQ(static_cast<int>(o.m_kind), kind);
      EXPECT_EQ(o.m_secondClickTarget, v > 1 ? "Second" : "");
      EXPECT_EQ(o.m_clickScript.GetCount(), v > 3 ? 2u : 0u);
      // Kind 3 keeps the constructor's 10 at every version, since its records have no timer id.
      EXPECT_EQ(o.TimerId(), v > 6 && kind == 16 ? 33 : 10);
      EXPECT_EQ(o.TooltipText(), v > 11 ? "Tip" : "");
      EXPECT_EQ(o.Script(AnyObjectFields::kFifthScript).GetCount(), v > 14 ? 5u : 0u);
      EXPECT_EQ(o.Script(AnyObjectFields::kSixthScript).GetCount(), v > 15 ? 6u : 0u);
      EXPECT_EQ(o.BasePolygonSize(), v > 21 ? (Size{40, 30}) : Size{});
      // The stored 0 is the opposite of the default 1, so the check tells a value that was read
      // from one that was never touched.
      EXPECT_EQ(o.m_imageView.fitted, v > 22 ? 0 : 1);
      EXPECT_EQ(o.m_imageView.keepAspect, v > 22 ? 1 : 0);  // a stored 7 reads as 1
      EXPECT_EQ(o.m_imageView.backgroundColor, v > 22 ? 0x0000FFu : 0xC0C0C0u);
      EXPECT_EQ(o.m_imageView.secondDisplay, v > 23 ? 1 : 0);
    }
  }
}

TEST(ObjectRecord, PlainKindReadsNoEarlyScripts) {
  ObjectRecordSpec spec = EveryField(3);
  // The spec still holds six scripts, but a plain record has no room for the first three. The
  // click script stays empty, while the fourth, which does not depend on the marker, arrives with
  // its 4 commands.
  spec.extended = false;
  const auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
  ReadObject r = Read(kCurrentVersion, bytes);
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_EQ(r.outcome.consumed, bytes.size());
  EXPECT_EQ(r.object->m_kind, ObjectKind::IMAGE);
  EXPECT_EQ(r.object->m_clickScript.GetCount(), 0u);
  EXPECT_EQ(r.object->Script(AnyObjectFields::kFourthScript).GetCount(), 4u);
}

TEST(ObjectRecord, CloneReadsNoPictureBlock) {
  ObjectRecordSpec spec = EveryField(kPictureKind);
  // The spec keeps its pictures and colours, yet neither reaches the object: the colours stay at
  // the constructor's values. As the byte count matches too, they are absent from the record and
  // not merely ignored.
  spec.clone = 1;
  const auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
  ReadObject r = Read(kCurrentVersion, bytes);
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_EQ(r.outcome.consumed, bytes.size());
  EXPECT_EQ(r.object->m_cloneFlag, 1);
  EXPECT_FALSE(r.object->Picture(PictureField{1}).HasPixels());
  EXPECT_EQ(Colors(*r.object), (std::array<COLORREF, 3>{0xFFFFFF, 0, 0xFFFFFF}));
}

// A kind is kept as the number read, without being mapped to a default, and the rest of the record
// is read as usual. Code that uses m_kind therefore has to allow for values outside the
// enumeration; IsKnownObjectKind tells them apart. The -7 shows that a negative kind is kept as
// well.
TEST(ObjectRecord, UnknownKindIsKeptAsRead) {
  for (int kind : {0, 8, 9, 26, 31, -7}) {
    SCOPED_TRACE(kind);
    ObjectRecordSpec spec = EveryField(kind);
    const auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
    ReadObject r = Read(kCurrentVersion, bytes);
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.outcome.consumed, bytes.size());
    EXPECT_EQ(static_cast<int>(r.object->m_kind), kind);
    EXPECT_FALSE(IsKnownObjectKind(r.object->m_kind));
  }
}

// Upgrades A to G: kind × version → the fields as stored → the fields after reading.
TEST(ObjectRecord, UpgradesOfOlderRecords) {
  // A row changes the EveryField spec through store, has it written and read at its version, and
  // checks the object through expect. Neighbouring rows use the last version an upgrade applies to
  // and the first it leaves alone.
  struct Row {
    const char* label;
    int kind;
    int version;
    std::function<void(ObjectRecordSpec&)> store;
    std::function<void(const CPageObject&)> expect;
  };
  // Makes a store function for videos. The inner lambda copies mask, because it is called long
  // after this one has returned. Word A holds 5 since the upgrades set it to 0 or 1, so an
  // untouched word can be told from a changed one.
  auto videoStore = [](bool mask) {
    return [mask](ObjectRecordSpec& o) {
      o.params = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
      o.wordA = 5;
      o.opacity = 0.3;
      // Index 1 is the click script and index 3 the fourth. Their lengths of 2 and 1 show whether
      // one has taken the other's place.
      o.scripts[1] = HideScript(2);
      o.scripts[3] = HideScript(1);
      o.pictures[2].reset();
      o.backup.reset();
      if (mask) o.pictures[2] = PictureSpec::Solid(PictureEncoding::kRaw, 2, 1, 10, 20, 30);
    };
  };
  auto lineStore = [](ObjectRecordSpec& o) { o.left = 10, o.top = 20, o.right = 110, o.bottom = 200; };
  // Each stored value differs from what upgrade G puts in its place, so every one of the five
  // changes can be seen in the version 27 row and its absence in the version 28 row.
  auto inputStore = [](ObjectRecordSpec& o) {
    o.pan = 1, o.keepZoom = 0, o.params[0] = 1, o.colors[2] = 0x123456, o.flagWords[2] = 1;
  };
  const Row rows[] = {
      {"A: video 21 moves its parameters, opacity and click script", 12, 21, videoStore(true),
       [](const CPageObject& o) {
         // Stored parameters equal their own numbers, so 4, 2 and 1 mean that parameters 11, 10
         // and 9 took over the old parameters 4, 2 and 1.
         EXPECT_EQ(o.Param(ParamField{11}), 4);
         EXPECT_EQ(o.Param(ParamField{10}), 2);
         EXPECT_EQ(o.Param(ParamField{9}), 1);
         EXPECT_EQ(o.m_opacity, 1.0);
         EXPECT_EQ(o.Param(ParamField{7}), 5);
         EXPECT_EQ(o.Word(kWordA), 1);  // a mask is present (and F sets it too)
         // The click script's two commands have replaced the single one stored in the fourth
         // script, and the click script is left empty.
         EXPECT_EQ(o.Script(AnyObjectFields::kFourthScript).GetCount(), 2u);
         EXPECT_EQ(o.m_clickScript.GetCount(), 0u);
       }},
      {"A: video 21 without a mask", 12, 21, videoStore(false),
       [](const CPageObject& o) {
         // Without a mask upgrade F does nothing, so this 0 comes from upgrade A alone and
         // replaces the stored 5.
         EXPECT_EQ(o.Word(kWordA), 0);
         EXPECT_EQ(o.Param(ParamField{7}), 5);
       }},
      {"A: video 22 keeps its fields", 12, 22, videoStore(false),
       [](const CPageObject& o) {
         // The row has no mask on purpose: version 22 is past upgrade A but still within F, which
         // would turn word A into 1 if there were a mask.
         EXPECT_EQ(o.Param(ParamField{1}), 1);
         EXPECT_EQ(o.Param(ParamField{11}), 11);
         EXPECT_EQ(o.m_opacity, 0.3);
         EXPECT_EQ(o.Word(kWordA), 5);
         EXPECT_EQ(o.m_clickScript.GetCount(), 2u);
         EXPECT_EQ(o.Script(AnyObjectFields::kFourthScript).GetCount(), 1u);
       }},
      {"B: text button 23 gets its hover colours", 11, 23, [](ObjectRecordSpec& o) { o.wordB = 1; },
       [](const CPageObject& o) {
         // A COLORREF is laid out as 0x00BBGGRR, so 0x800000 is a dark blue. The second colour
         // goes into word B, where the stored 1 is overwritten.
         EXPECT_EQ(o.Color(ColorField{3}), 0x800000u);
         EXPECT_EQ(o.Word(kWordB), 0xFFFFFF);
       }},
      {"B: text button 24 keeps them", 11, 24, [](ObjectRecordSpec& o) { o.wordB = 1; },
       [](const CPageObject& o) {
         EXPECT_EQ(o.Color(ColorField{3}), 0x070809u);
         EXPECT_EQ(o.Word(kWordB), 1);
       }},
      {"C: list box 24", 29, 24, [](ObjectRecordSpec& o) { o.params[10] = 0; },
       [](const CPageObject& o) { EXPECT_EQ(o.Param(ParamField{11}), 1); }},
      {"C: list box 25", 29, 25, [](ObjectRecordSpec& o) { o.params[10] = 0; },
       [](const CPageObject& o) { EXPECT_EQ(o.Param(ParamField{11}), 0); }},
      {"D and E: line 24 loses 4 on every side, gains 1 right and bottom", 6, 24, lineStore,
       [](const CPageObject& o) {
         // Both upgrades apply in turn. Left and top go from 10 and 20 to 14 and 24; right goes
         // from 110 to 106 and then 107, bottom from 200 to 196 and then 197.
         EXPECT_EQ(o.m_rect, (Rect{14, 24, 107, 197}));
       }},
      {"E: line 25 only gains the 1", 6, 25, lineStore,
       [](const CPageObject& o) {
         EXPECT_EQ(o.m_rect, (Rect{10, 20, 111, 201}));
       }},
      {"line 26 as stored", 6, 26, lineStore,
       [](const CPageObject& o) {
         EXPECT_EQ(o.m_rect, (Rect{10, 20, 110, 200}));
       }},
      {"F: video 26 with a mask backs it up and blends", 12, 26, videoStore(true),
       [](const CPageObject& o) {
         EXPECT_EQ(o.Word(kWordA), 1);
         // The record was written without a backup, so these two pixels can only be a copy of the
         // mask.
         EXPECT_EQ(o.m_backupPicture.pixels, (std::vector<uint8_t>{10, 20, 30, 10, 20, 30}));
         EXPECT_EQ(o.Param(ParamField{11}), 11);  // A does not apply
       }},
      {"F: video 26 without a mask", 12, 26, videoStore(false),
       [](const CPageObject& o) {
         EXPECT_EQ(o.Word(kWordA), 5);
         EXPECT_FALSE(o.m_backupPicture.HasPixels());
       }},
      {"F: video 27 with a mask", 12, 27,
       [&](ObjectRecordSpec& o) {
         videoStore(true)(o);
         o.backup.reset();
       },
       [](const CPageObject& o) {
         // From version 27 on the mask alone changes nothing: word A stays as stored and no backup
         // is made.
         EXPECT_EQ(o.Word(kWordA), 5);
         EXPECT_FALSE(o.m_backupPicture.HasPixels());
       }},
      {"G: input field 27", 22, 27, inputStore,
       [](const CPageObject& o) {
         EXPECT_EQ(o.m_imageView.pan, 0);
         EXPECT_EQ(o.Param(ParamField{1}), 3);
         EXPECT_EQ(o.Color(ColorField{3}), 0u);
         EXPECT_EQ(o.FlagWord(FlagWordField{3}), 0);
         EXPECT_EQ(o.m_imageView.keepZoom, 1);
       }},
      {"G: input field 28", 22, 28, inputStore,
       [](const CPageObject& o) {
         EXPECT_EQ(o.m_imageView.pan, 1);
         EXPECT_EQ(o.Param(ParamField{1}), 1);
         EXPECT_EQ(o.Color(ColorField{3}), 0x123456u);
         EXPECT_EQ(o.FlagWord(FlagWordField{3}), 1);
         EXPECT_EQ(o.m_imageView.keepZoom, 0);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ObjectRecordSpec spec = EveryField(row.kind);
    // The change is made before the spec is written, so it passes through the record like any
    // stored value. Fields that the row's version does not have yet are left out and take their
    // defaults.
    row.store(spec);
    ReadObject r = Read(row.version, spec);
    ASSERT_FALSE(r.outcome.failed);
    row.expect(*r.object);
  }
}

// Before version 23 a video mask holds a grey byte per pixel; it becomes its inverse in
// all three channels. Before version 21 the backup is the mask as loaded, and a video
// before version 27 backs its mask up anyway (upgrade F). The image view lays pictures
// and videos out again afterwards, so the mask as read shows in the backup.
TEST(ObjectRecord, OldVideoMaskAndBackup) {
  struct Row {
    int kind;
    int version;
    std::vector<uint8_t> backup;  // empty: none
  };
  const std::vector<uint8_t> stored = {10, 20, 30, 40, 50, 60};  // 2 × 1, grey bytes 10 and 20
  // Only the first width × height = 2 bytes count as grey values: 255 - 10 = 245 and 255 - 20 =
  // 235, each repeated for the three channels. The remaining stored bytes, 30 to 60, play no part.
  const std::vector<uint8_t> inverted = {245, 245, 245, 235, 235, 235};
  // For videos, version 20 takes the backup from the loaded mask, 22 and 23 get it from upgrade F,
  // inverted up to 22 and as stored from 23, and 27 has none. An image gets one at 20 but not at
  // 21 and is never inverted here; kind 1 gets none even at 20.
  const Row rows[] = {
      {12, 20, inverted}, {12, 22, inverted}, {12, 23, stored}, {12, 27, {}},
      {3, 20, stored},    {3, 21, {}},        {1, 20, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.kind) + " at " + std::to_string(row.version));
    ObjectRecordSpec spec = EveryField(row.kind);
    spec.pictures[2] = PictureSpec{PictureEncoding::kOld, 2, 1, stored, {}};
    // With no backup in the spec, any pixels found in the backup must have been derived from the
    // mask.
    spec.backup.reset();
    ReadObject r = Read(row.version, spec);
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.object->m_backupPicture.pixels, row.backup);
    // The image view does not rearrange this kind's pictures, so picture 3 itself can be compared
    // and shows that the inversion is not applied to it.
    if (row.kind == 1) {
      EXPECT_EQ(r.object->Picture(PictureField{3}).pixels, stored);
    }
  }
}

// Reading leaves the picture's layout to the object's first use; the layout then is the
// one reading would have made.
TEST(ObjectRecord, PictureLayoutWaitsForFirstUse) {
  ObjectRecordSpec spec;
  spec.kind = 3;
  // The rectangle is 4 × 6 and the picture 2 × 2, so a laid-out picture can be told from the
  // stored one by its size.
  spec.right = 4, spec.bottom = 6;
  spec.pictures[0] = PictureSpec::Solid(PictureEncoding::kRaw, 2, 2, 10, 20, 30);
  ReadObject r = Read(kCurrentVersion, spec);
  ASSERT_FALSE(r.outcome.failed);
  // This check has to come before the displayed picture is asked for, since that request brings
  // the layout about.
  EXPECT_EQ(r.object->m_imageView.transformedSize, Size{});
  // The first use: asking for the displayed picture runs the layout, which stretches the 2 × 2
  // picture to the rectangle's 4 × 6 and records that size in the image view.
  const PictureBuffer& shown = r.object->Picture(ImageFields::kDisplayedPicture);
  EXPECT_EQ(shown.width, 4u);
  EXPECT_EQ(shown.height, 6u);
  EXPECT_EQ(r.object->Param(ImageFields::kShowsDisplayedPicture), 1);
  EXPECT_EQ(r.object->m_imageView.transformedSize, (Size{4, 6}));
}

// Upgrade F lays the video's picture out with the blending switch as stored and sets the
// switch after: a polygon-cut mask then also makes the picture fully opaque.
TEST(ObjectRecord, VideoUpgradeLaysOutBeforeItSetsTheBlendingSwitch) {
  ObjectRecordSpec spec;
  spec.kind = 12;
  spec.right = 2, spec.bottom = 2;
  spec.opacity = 0.3;
  spec.wordA = 0;
  spec.pictures[0] = PictureSpec::Solid(PictureEncoding::kRaw, 2, 2, 10, 20, 30);
  spec.pictures[2] = PictureSpec::Solid(PictureEncoding::kRaw, 2, 2, 255, 255, 255);
  // A triangle over half of the 2 × 2 area, so the all-white mask really is cut by the polygon.
  // The base size equals the rectangle's.
  spec.basePolygon = {{0, 0}, {2, 0}, {0, 2}};
  spec.baseWidth = 2, spec.baseHeight = 2;
  // Version 26 is the last one upgrade F applies to; at 27 the switch would stay at the stored 0.
  ReadObject r = Read(26, spec);
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_EQ(r.object->Word(VideoFields::kBlending), 1);
  // The change from 0.3 to 1.0 is the trace of a layout that ran while the switch was still 0.
  // Setting the switch first would lose it.
  EXPECT_EQ(r.object->m_opacity, 1.0);
}

TEST(ObjectRecord, PictureEncodings) {
  // Twelve different values, so exchanged rows, pixels or channels cannot pass unnoticed.
  const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 × 2
  struct Row {
    PictureEncoding encoding;
    const char* label;
  };
  // The two rows with size 0 hold their pixels uncompressed under the zlib and the JPEG method. A
  // real JPEG is missing here because its compression is lossy and an exact comparison would fail;
  // it has a test of its own below.
  for (const Row& row :
       {Row{PictureEncoding::kOld, "old"}, Row{PictureEncoding::kZlib, "zlib"},
        Row{PictureEncoding::kZlibUnpacked, "zlib, packed size 0"},
        Row{PictureEncoding::kJpegUnpacked, "jpeg, size 0"}, Row{PictureEncoding::kRaw, "raw"}}) {
    SCOPED_TRACE(row.label);
    ObjectRecordSpec spec = EveryField(kPictureKind);
    // Picture 2 lies between two others, so a block read with the wrong length also throws off
    // picture 3 and the fields behind it.
    spec.pictures[1] = PictureSpec{row.encoding, 2, 2, pixels, {}};
    const auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
    ReadObject r = Read(kCurrentVersion, bytes);
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.outcome.consumed, bytes.size());
    EXPECT_EQ(r.object->Picture(PictureField{2}).pixels, pixels);
    EXPECT_EQ(r.object->Picture(PictureField{2}).width, 2u);
    EXPECT_EQ(r.object->Picture(PictureField{2}).height, 2u);
  }
}

TEST(ObjectRecord, JpegPictureTakesItsOwnSize) {
  JpegFileSpec jpeg;
  jpeg.width = 5;
  jpeg.height = 3;
  jpeg.samples.assign(5 * 3 * 3, 128);
  ObjectRecordSpec spec = EveryField(kPictureKind);
  // The record claims 100 × 100, but the decoded file decides: 5 × 3 pixels of three bytes give
  // the 45 checked below.
  spec.pictures[0] = PictureSpec{PictureEncoding::kJpeg, 100, 100, WriteJpegFile(jpeg), {}};
  // Data that does not decode leaves the picture empty with its size set to 0. Unlike a failed
  // zlib block it gives no message, and the load goes on.
  spec.pictures[1] = PictureSpec{PictureEncoding::kJpeg, 4, 4, {1, 2, 3, 4, 5}, {}};  // no JPEG
  ReadObject r = Read(kCurrentVersion, spec);
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_EQ(r.object->Picture(PictureField{1}).width, 5u);
  EXPECT_EQ(r.object->Picture(PictureField{1}).height, 3u);
  EXPECT_EQ(r.object->Picture(PictureField{1}).pixels.size(), 45u);
  EXPECT_FALSE(r.object->Picture(PictureField{2}).HasPixels());
  EXPECT_EQ(r.object->Picture(PictureField{2}).width, 0u);
  EXPECT_TRUE(r.outcome.messages().empty());
}

// An image block written by hand: a picture of width × height whose block holds
// `write`'s bytes.
PictureSpec HandBlock(uint32_t width, uint32_t height, const std::function<void(ArchiveWriter&)>& write) {
  // The bytes go into the record unaltered, so a block can contradict its own sizes, which the
  // other encodings' writers would not produce on request.
  ArchiveWriter ar;
  write(ar);
  return PictureSpec{PictureEncoding::kVerbatim, width, height, ar.Bytes(), {}};
}

// A 2 × 2 picture as a zlib block of raw size 12 whose stream inflates to `inflated`.
PictureSpec ZlibBlockOf(const std::vector<uint8_t>& inflated) {
  const auto packed = ZlibCompress(inflated);
  return HandBlock(2, 2, [&](ArchiveWriter& ar) {
    // Method 0 is zlib. The raw size of 12 fits 2 × 2 × 3, so the block passes the checks on its
    // sizes, and a wrong length comes to light only when the stream is inflated.
    ar.WriteInt(0).WriteU32(12).WriteInt(static_cast<int32_t>(packed.size())).WriteRaw(packed);
  });
}

// Sizes and counts that a record cannot hold: each ends in the message the format gives
// it, and those after which the record cannot be followed end the load.
TEST(ObjectRecord, SizeAndCountChecks) {
  // For a row with endsLoad both failed and corrupt are expected. The other rows must lose at most
  // picture 2, with or without a message.
  struct Row {
    const char* label;
    PictureSpec picture2;
    const char* message;  // "" for none
    bool endsLoad;
    bool hasPicture2;
  };
  // The data may stay empty for sizes that are to be refused. If the pixels were read before the
  // size was checked, the archive would run out of bytes, which sets failed without corrupt.
  auto sized = [](PictureEncoding e, uint32_t w, uint32_t h, std::vector<uint8_t> data = {}) {
    return PictureSpec{e, w, h, std::move(data), {}};
  };
  // 25,000,001 × 1 × 3 is 75,000,003. 65536 × 65536 × 3 is three times 2 to the 32nd, which is 0
  // in 32 bits, so the product has to be formed in a wider type or it passes as an empty picture.
  // The mismatch rows declare 12 raw bytes where 4 × 4 needs 48 and 1 × 1 needs 3; the inflating
  // rows yield 9 or 13 bytes instead of 12.
  const Row rows[] = {
      {"old picture of 75,000,003 bytes", sized(PictureEncoding::kOld, 25'000'001, 1),
       "ERROR 0: This file cannot be loaded!", true, false},
      {"old picture whose size wraps to 0 in 32 bits", sized(PictureEncoding::kOld, 65536, 65536),
       "ERROR 0: This file cannot be loaded!", true, false},
      {"raw picture whose size wraps to 0 in 32 bits", sized(PictureEncoding::kRaw, 65536, 65536),
       "This file is corrupted", true, false},
      {"zlib raw size 75,000,001",
       PictureSpec{PictureEncoding::kZlib, 2, 2, std::vector<uint8_t>(12), 75'000'001},
       "This file is corrupted", true, false},
      {"jpeg size 75,000,001",
       HandBlock(2, 2, [](ArchiveWriter& ar) { ar.WriteInt(1).WriteU32(75'000'001); }),
       "This file is corrupted", true, false},
      {"unknown method 3", HandBlock(2, 2, [](ArchiveWriter& ar) { ar.WriteInt(3); }),
       "Error 1001: Corrupted file", true, false},
      {"zlib raw size that is not width × height × 3",
       sized(PictureEncoding::kZlib, 4, 4, std::vector<uint8_t>(12, 7)), "", false, false},
      {"unpacked zlib block that lies about its picture",
       sized(PictureEncoding::kZlibUnpacked, 1, 1, std::vector<uint8_t>(12, 7)), "", false, false},
      {"zlib data that does not inflate",
       HandBlock(2, 2,
                 [](ArchiveWriter& ar) { ar.WriteInt(0).WriteU32(12).WriteInt(4).WriteU32(0xDEADBEEF); }),
       "Uncompress failed", false, false},
      {"zlib data that inflates short", ZlibBlockOf(std::vector<uint8_t>(9, 1)), "Uncompress failed", false,
       false},
      {"zlib data that inflates long", ZlibBlockOf(std::vector<uint8_t>(13, 1)), "Uncompress failed", false,
       false},
      {"picture of width 0", sized(PictureEncoding::kRaw, 0, 5), "", false, false},
      {"a good picture", ZlibBlockOf(std::vector<uint8_t>(12, 1)), "", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ObjectRecordSpec spec = EveryField(kPictureKind);
    spec.pictures[1] = row.picture2;
    const auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
    ReadObject r = Read(kCurrentVersion, bytes);
    EXPECT_EQ(r.outcome.failed, row.endsLoad);
    EXPECT_EQ(r.outcome.corrupt, row.endsLoad);
    EXPECT_EQ(r.outcome.messages(), ExpectedMessages(row.message));
    EXPECT_EQ(r.object->Picture(PictureField{2}).HasPixels(), row.hasPicture2);
    // A dropped picture also loses its width and height, so no later code finds a size without
    // pixels behind it.
    if (!row.hasPicture2) {
      EXPECT_EQ(r.object->Picture(PictureField{2}).width, 0u);
      EXPECT_EQ(r.object->Picture(PictureField{2}).height, 0u);
    }
    // A record that does not end the load is read to its end, in step.
    if (!row.endsLoad) {
      EXPECT_EQ(r.outcome.consumed, bytes.size());
      // EveryField stores a 1 for this late field and its default is 0, so it proves that the
      // reader was still in step after the bad picture.
      EXPECT_EQ(r.object->m_imageView.secondDisplay, 1);
    }
  }
}

// Counts beyond what the record still holds end in the archive's error before anything
// is reserved for them.
TEST(ObjectRecord, CountsBeyondTheRemainingBytes) {
  // The bytes come from a function, so each record is built only when its row runs, under that
  // row's trace.
  struct Row {
    const char* label;
    std::function<std::vector<uint8_t>()> bytes;
  };
  // Overwrites four bytes in little-endian order, as the archive stores integers: 0x7FFFFFF0
  // becomes F0 FF FF 7F. The length stays the same, so only the count is untrue. The caller's
  // vector is not changed, because a copy is passed in.
  auto patchInt = [](std::vector<uint8_t> bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  // Offsets found by writing the record with a marker value in the field.
  auto offsetOf = [](const std::vector<uint8_t>& bytes, int32_t marker) {
    // Returns the first match, so the marker must be in the record and must not occur earlier by
    // chance. A marker that is not there gives the record's size, which is no valid position for
    // patchInt.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      int32_t v = 0;
      for (int k = 3; k >= 0; --k) v = (v << 8) | bytes[i + static_cast<size_t>(k)];
      if (v == marker) return i;
    }
    return bytes.size();
  };
  const Row rows[] = {
      {"point count 0x7FFFFFFF",
       [&] {
         ObjectRecordSpec spec = EveryField(3);
         spec.clone = 1;
         spec.polygon = {{0x13579BDF, 0}};
         auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
         // The marker is the x of the first point, and the point count is the integer just before
         // it, hence the - 4.
         return patchInt(bytes, offsetOf(bytes, 0x13579BDF) - 4, 0x7FFFFFFF);
       }},
      {"member count 0x7FFFFFFF",
       [&] {
         ObjectRecordSpec spec = EveryField(3);
         spec.groupMembers.clear();
         // The marker search needs four bytes, but the text has three. The fourth is the low byte
         // of the member count behind it, which is 0 because the members were cleared: 0D 0C 0B 00
         // reads as 0x000B0C0D. The count itself starts 3 bytes after the match.
         spec.text = "\x0D\x0C\x0B";
         auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
         return patchInt(bytes, offsetOf(bytes, 0x000B0C0D) + 3, 0x7FFFFFFF);
       }},
      {"GIF size beyond the end",
       [&] {
         ObjectRecordSpec spec = EveryField(16);
         spec.gifBytes.assign(4, 0);
         spec.gifTimerId = 0x2468ACE;
         auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
         // The GIF size is the integer right behind the timer id, which serves as the marker.
         return patchInt(bytes, offsetOf(bytes, 0x2468ACE) + 4, 0x7FFFFFF0);
       }},
      {"negative packed size",
       [&] {
         ObjectRecordSpec spec = EveryField(3);
         spec.pictures[1] = PictureSpec{PictureEncoding::kVerbatim, 1, 1, {}, {}};
         ArchiveWriter ar;
         // The raw size of 3 is right for a 1 × 1 picture, so the block gets past that check and
         // the reader reaches the packed size of -5.
         ar.WriteInt(0).WriteU32(3).WriteInt(-5);
         spec.pictures[1]->data = ar.Bytes();
         return ObjectRecordBytes(kCurrentVersion, spec);
       }},
      {"metafile count beyond the end",
       [&] {
         ObjectRecordSpec spec = EveryField(14);
         spec.metafile->bits.clear();
         spec.metafile->header.fill(0);
         // The header's last four bytes form the marker, 0x44556677 when read in little-endian
         // order, and the byte count follows directly. The rest of the header is zeroed so that
         // nothing in it can match first.
         spec.metafile->header[20] = 0x77;
         spec.metafile->header[21] = 0x66;
         spec.metafile->header[22] = 0x55;
         spec.metafile->header[23] = 0x44;
         auto bytes = ObjectRecordBytes(kCurrentVersion, spec);
         return patchInt(bytes, offsetOf(bytes, 0x44556677) + 4, -1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ReadObject r = Read(kCurrentVersion, row.bytes());
    EXPECT_TRUE(r.outcome.failed);
    // This separates the archive's own error from the corrupt-file endings in SizeAndCountChecks,
    // which set both flags.
    EXPECT_FALSE(r.outcome.corrupt);
  }
}

// A LOGFONT has 32 characters for the face name, including the terminating zero. A longer name is
// not cut: the context's font supplies the face, Arial by default or the profile's Tahoma. An
// empty name fits and is kept as empty.
TEST(ObjectRecord, FaceNameFitsOnlyUpTo31Characters) {
  FakeProfileSettings profile;
  profile.Set("Font", "Name", "Tahoma");
  const LOGFONT profileFont = ReadFontProfile(profile, DefaultObjectFont());
  struct Row {
    size_t length;
    bool fromProfile;
    std::string face;
  };
  const std::string name31(31, 'F');
  for (const Row& row :
       {Row{31, false, name31}, Row{32, false, "Arial"}, Row{32, true, "Tahoma"}, Row{0, false, ""}}) {
    SCOPED_TRACE(row.length);
    ObjectRecordSpec spec = EveryField(1);
    spec.faceName = std::string(row.length, 'F');
    RecordReadContext ctx = row.fromProfile ? RecordReadContext(profileFont) : RecordReadContext();
    ReadObject r = Read(kCurrentVersion, ObjectRecordBytes(kCurrentVersion, spec), std::move(ctx));
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.object->m_font.FaceName(), row.face);
  }
}

TEST(ObjectRecord, FontProfileSection) {
  FakeProfileSettings profile;
  profile.Set("Font", "Height", "-16").Set("Font", "Weight", "700").Set("Font", "Italic", "257");
  profile.Set("Font", "Name", "Verdana").Set("Other", "Width", "99");
  // Keys the section lacks keep the values of the font passed in. The Width of 99 belongs to
  // another section, so the width stays 0.
  const LOGFONT font = ReadFontProfile(profile, DefaultObjectFont());
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfWeight, 700);
  // 257 is 0x101, of which a byte holds only the low part, 1.
  EXPECT_EQ(font.lfItalic, 1);  // kept as a byte
  EXPECT_EQ(font.lfPitchAndFamily, 0x20);
  EXPECT_EQ(font.FaceName(), "Verdana");

  FakeProfileSettings longName;
  longName.Set("Font", "Name", std::string(40, 'N'));
  // The limit on stored face names holds for the profile too: 40 characters do not fit, so the
  // default face remains.
  EXPECT_EQ(ReadFontProfile(longName, DefaultObjectFont()).FaceName(), "Arial");
}

// A frame timer id outside 10 to 99 would reach another timer's handler; it is replaced
// by an id of that range not yet used in the load.
TEST(ObjectRecord, GifTimerIds) {
  // One context for all steps, since it remembers the ids used so far in the load.
  RecordReadContext ctx;
  struct Step {
    int stored;
    int kept;
  };
  // 10 and 99 are in range and kept. 5 then gets 11, because 10 is taken, 100 gets 12 and -1 gets
  // 13. A stored 12 is in range and stays 12 although it was already handed out, and 1001 gets the
  // next unused id, 14.
  for (const Step& step :
       {Step{10, 10}, Step{99, 99}, Step{5, 11}, Step{100, 12}, Step{-1, 13}, Step{12, 12}, Step{1001, 14}}) {
    SCOPED_TRACE(step.stored);
    ObjectRecordSpec spec = EveryField(16);
    spec.gifTimerId = step.stored;
    ReadObject r = Read(kCurrentVersion, ObjectRecordBytes(kCurrentVersion, spec), std::move(ctx));
    // The context was moved into the read, so it has to be taken back before the next step;
    // otherwise the used ids would not carry over.
    ctx = std::move(r.outcome.ctx);
    EXPECT_EQ(r.object->TimerId(), step.kept);
  }
}

TEST(ObjectRecord, GifFrameDelays) {
  struct Row {
    std::vector<uint8_t> gif;
    int frame;
    int delay;
  };
  test::GifImageSpec pixel;
  pixel.indices = {0};
  // No Control call comes before the image, so the file gives no delay and the frame's delay
  // counts as 0.
  const auto single = test::GifWriter(1, 1, {{0, 0, 0}, {1, 1, 1}}).Image(pixel).Trailer().WithPrefix();
  // A frame number past the last frame or below 0 gives a delay of 0, never an error. That also
  // sets such an answer apart from a real frame, whose smallest delay in these rows is 1.
  const Row rows[] = {
      {TwoFrameGif(7, 0), 0, 7},
      {TwoFrameGif(7, 0), 1, 10},  // two frames: a stored 0 reads as 10
      {TwoFrameGif(7, 0), 2, 0},
      {TwoFrameGif(7, 0), -1, 0},
      {single, 0, 1},                       // one frame: 0 counts as 1
      {{1, 2, 3, 4, 'G', 'I', 'F'}, 0, 0},  // does not decode
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.frame);
    ObjectRecordSpec spec = EveryField(16);
    spec.gifBytes = row.gif;
    ReadObject r = Read(kCurrentVersion, spec);
    ASSERT_FALSE(r.outcome.failed);
    // The animation object exists even for bytes that do not decode. Its presence therefore says
    // only that the record held GIF bytes, not that there are frames.
    ASSERT_TRUE(r.object->m_gifAnimation);
    EXPECT_EQ(r.object->GetGifFrameDelay(row.frame), row.delay);
  }
  // An object without an animation answers 0 as well.
  EXPECT_EQ(CPageObject().GetGifFrameDelay(0), 0);
}

TEST(ObjectRecord, GifAndMetafileRecords) {
  ObjectRecordSpec spec = EveryField(16);
  spec.gifBytes.clear();
  MetafileSpec empty;
  empty.header.fill(0xAB);
  spec.metafile = empty;
  ReadObject r = Read(kCurrentVersion, spec);
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_EQ(r.object->m_gifAnimation, nullptr);  // size 0 makes none
  ASSERT_TRUE(r.object->m_metafile);
  // The holder is there because the record has a metafile part, and it keeps the header although
  // there is no picture. Callers have to ask HasMetafile and not just test the pointer.
  EXPECT_FALSE(r.object->m_metafile->HasMetafile());
  EXPECT_EQ(r.object->m_metafile->Header()[12], 0xAB);

  // Bytes that are no metafile make no picture, and the fields behind them still line up.
  MetafileSpec junk = empty;
  junk.bits = {1, 2, 3, 4, 5};
  spec.metafile = junk;
  const auto junkBytes = ObjectRecordBytes(kCurrentVersion, spec);
  ReadObject j = Read(kCurrentVersion, junkBytes);
  ASSERT_FALSE(j.outcome.failed);
  EXPECT_EQ(j.outcome.consumed, junkBytes.size());
  ASSERT_TRUE(j.object->m_metafile);
  EXPECT_FALSE(j.object->m_metafile->HasMetafile());
  EXPECT_EQ(j.object->m_metafile->Header()[12], 0xAB);

  // Only a record without a metafile part leaves the pointer null.
  spec.metafile.reset();
  ReadObject none = Read(kCurrentVersion, spec);
  EXPECT_EQ(none.object->m_metafile, nullptr);
}

// A record cut anywhere ends in the archive's error, never in a crash.
TEST(ObjectRecord, CutAtEveryByte) {
  // Kind 16 with every field set brings the cut into strings, counts, picture blocks, scripts, the
  // metafile and the GIF bytes.
  const auto bytes = ObjectRecordBytes(kCurrentVersion, EveryField(16));
  // The loop stops one byte short of the full record, which ReadsEveryFieldOfACurrentRecord reads
  // successfully. Even the last byte belongs to a field, so every shorter length has to fail.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    ReadObject r = Read(kCurrentVersion, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    ASSERT_TRUE(r.outcome.failed) << cut;
  }
}

}  // namespace
}  // namespace kov
