// The page record: every field, the version gates 3/4, 10/11 and 18/19, both background
// encodings, the transition block, the size checks, and the page's object lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "player/pages/page.h"
#include "tests/player/pages/record_fixture.h"
#include "tests/player/pages/stored_commands.h"
#include "writers/archive_writer.h"
#include "writers/bmp_file_writer.h"
#include "writers/jpeg_file_writer.h"
#include "writers/kov_writer.h"
#include "writers/page_record_writer.h"

namespace kov {
namespace {

// Version 30 lies past the gates at 3, 10 and 18, so a record written with it carries the enter
// script, the transition block and the leave script. The tests turn a spec into bytes, read those
// into a fresh CPage, then check the page's fields together with the reader's outcome. A reader
// that skips or adds a field shows up in the consumed byte count even when the fields before it
// look right.
constexpr int kCurrentVersion = 30;

// The page is held by pointer, so a ReadPage can be returned by value while the page stays at one
// address. The folder passed here comes from the constructor, not from the record, and the first
// test checks that reading leaves it alone.
struct ReadPage {
  std::unique_ptr<CPage> page = std::make_unique<CPage>("C:\\Player");
  RecordOutcome outcome;
};

ReadPage Read(int version, const std::vector<uint8_t>& bytes) {
  ReadPage r;
  r.outcome = ReadRecord(*r.page, version, bytes);
  return r;
}

// One version goes to both the writer and the reader. If they differed, the bytes would no longer
// match the gates the reader applies.
ReadPage Read(int version, const PageRecordSpec& spec) {
  return Read(version, PageRecordBytes(version, spec));
}

// Apart from clone, the other fields keep the spec's defaults, so the name is what tells the
// objects apart after loading.
ObjectRecordSpec NamedObject(std::string name) {
  ObjectRecordSpec o;
  o.name = std::move(name);
  o.clone = 1;
  return o;
}

// Neighbouring numbers differ where they can (3, 4, 5, then 7, 8, 12, 750), and the scripts hold 2
// and 3 commands, so two fields read in the wrong order give a visible mismatch. Other tests start
// from this spec and replace one part, which leaves real data after that part to prove the reader
// is still aligned.
PageRecordSpec EveryField() {
  PageRecordSpec p;
  p.name = "Intro";
  p.reservedState = 3;
  p.reservedText = "rt";
  p.reservedWordC = 4;
  p.cursor = 5;
  p.hasBackground = 1;
  p.useFirstPageBackground = 1;
  // Two pixels by one at three bytes each make exactly the six bytes given.
  p.background = {BackgroundEncoding::kOld, 2, 1, {1, 2, 3, 4, 5, 6}, false};
  p.color = 0x00FF8040;
  p.tile = 1;
  p.reservedWordB = 7;
  p.objects = {NamedObject("A"), NamedObject("B"), NamedObject("C")};
  p.transitionLibrary = "<SrcDir>\\fx.dll";
  p.useMasterBackground = 1;
  p.reservedWordD = 8;
  p.transitionType = 12;
  p.transitionDuration = 750;
  p.enterScript = HideScript(2);
  p.maskWidth = 2;
  p.maskHeight = 2;
  // The mask is 2 × 2, so it needs four bytes. A shorter one would be dropped on loading, as the
  // TransitionBlock test shows.
  p.transition = TransitionBlockSpec::Zlib({0, 64, 128, 255});
  p.transitionSubType = 3;
  p.transitionInvert = 1;
  p.leaveScript = HideScript(3);
  return p;
}

TEST(PageRecord, ReadsEveryFieldOfACurrentRecord) {
  const auto bytes = PageRecordBytes(kCurrentVersion, EveryField());
  ReadPage r = Read(kCurrentVersion, bytes);
  const CPage& p = *r.page;
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_EQ(r.outcome.consumed, bytes.size());
  EXPECT_TRUE(r.outcome.messages().empty());
  EXPECT_EQ(p.m_name, "Intro");
  EXPECT_EQ(p.m_reservedState, 3);
  EXPECT_EQ(p.m_reservedText, "rt");
  EXPECT_EQ(p.m_reservedWordC, 4);
  // The stored 5 comes back as 4, because the record holds the cursor plus one.
  EXPECT_EQ(p.m_cursor, 4);
  EXPECT_EQ(p.m_hasBackground, 1);
  EXPECT_EQ(p.m_useFirstPageBackground, 1);
  EXPECT_EQ(p.m_background.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(p.m_background.width, 2u);
  EXPECT_EQ(p.m_background.height, 1u);
  EXPECT_EQ(p.m_color, 0x00FF8040u);
  EXPECT_EQ(p.m_tile, 1);
  EXPECT_EQ(p.m_reservedWordB, 7);
  ASSERT_EQ(p.m_objects.size(), 3u);
  EXPECT_EQ(p.m_objects[0]->m_name, "A");
  EXPECT_EQ(p.m_objects[2]->m_name, "C");
  // Ids are not part of what the spec sets, yet objects loaded into one page must differ in id,
  // since FindObjectById relies on it.
  EXPECT_NE(p.m_objects[0]->m_id, p.m_objects[1]->m_id);
  EXPECT_EQ(p.m_transitionLibrary, "<SrcDir>\\fx.dll");
  EXPECT_EQ(p.m_useMasterBackground, 1);
  EXPECT_EQ(p.m_reservedWordD, 8);
  EXPECT_EQ(p.m_transitionType, 12);
  EXPECT_EQ(p.m_transitionDuration, 750);
  EXPECT_EQ(p.m_enterScript.GetCount(), 2u);
  EXPECT_EQ(p.m_maskWidth, 2);
  EXPECT_EQ(p.m_maskHeight, 2);
  EXPECT_EQ(p.m_transitionMask, (std::vector<uint8_t>{0, 64, 128, 255}));
  EXPECT_EQ(p.m_transitionSubType, 3);
  EXPECT_EQ(p.m_transitionInvert, 1);
  EXPECT_EQ(p.m_leaveScript.GetCount(), 3u);
  EXPECT_EQ(p.m_programFolder, "C:\\Player");
}

// These are the values that remain when a record is too old to hold a field. The sub-type 1
// checked here is what the gate tests expect for versions up to 10.
TEST(PageRecord, ConstructorDefaultsAndPalette) {
  CPage p;
  EXPECT_EQ(p.m_name, "Page 1");
  EXPECT_EQ(p.m_transitionDuration, 500);
  EXPECT_EQ(p.m_transitionSubType, 1);
  EXPECT_EQ(p.m_color, 0xFFFFFFu);
  EXPECT_EQ(p.m_reservedWordB, 22784);
  EXPECT_TRUE(p.m_objects.empty());
  struct Entry {
    int i;
    uint8_t r, g, b;
  };
  // The sampled entries follow red = i × 16, green = i × 4 and blue = i, each modulo 256. For i =
  // 17 that gives 272 - 256 = 16, then 68 and 17; for i = 254 it gives 224, 248 and 254.
  for (const Entry& e : {Entry{0, 0, 0, 0}, Entry{1, 16, 4, 1}, Entry{16, 0, 64, 16}, Entry{17, 16, 68, 17},
                         Entry{64, 0, 0, 64}, Entry{254, 224, 248, 254}}) {
    SCOPED_TRACE(e.i);
    const PaletteEntry& entry = p.m_palette[static_cast<size_t>(e.i)];
    EXPECT_EQ(entry.red, e.r);
    EXPECT_EQ(entry.green, e.g);
    EXPECT_EQ(entry.blue, e.b);
    EXPECT_EQ(entry.flags, 0);
  }
}

// The same full spec is written at each version from 1 to 30. Parts behind a gate must be missing
// from the bytes and leave the constructor's values on the page. This proves that reader and
// writer agree with each other, while the hand-written records below fix the layout without the
// record writer.
TEST(PageRecord, VersionGatesAtEveryVersion) {
  const PageRecordSpec spec = EveryField();
  for (int v = 1; v <= kCurrentVersion; ++v) {
    SCOPED_TRACE("version " + std::to_string(v));
    const auto bytes = PageRecordBytes(v, spec);
    ReadPage r = Read(v, bytes);
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.outcome.consumed, bytes.size());
    EXPECT_EQ(r.page->m_enterScript.GetCount(), v > 3 ? 2u : 0u);
    EXPECT_EQ(r.page->m_transitionMask.size(), v > 10 ? 4u : 0u);
    EXPECT_EQ(r.page->m_transitionSubType, v > 10 ? 3 : 1);
    EXPECT_EQ(r.page->m_leaveScript.GetCount(), v > 18 ? 3u : 0u);
  }
}

// Hand-written pages without objects on both sides of each gate (3/4 enter script,
// 10/11 transition block, 18/19 leave script), each read up to the value after it.
TEST(PageRecord, HandWrittenRecordsAtEveryGate) {
  for (int v : {3, 4, 10, 11, 18, 19}) {
    SCOPED_TRACE("version " + std::to_string(v));
    ArchiveWriter ar;
    ar.WriteString("P").WriteInt(0).WriteString("").WriteInt(0);  // name, state, text, word C
    // With the background flag at 0, no picture data follows and the colour comes next.
    ar.WriteInt(1).WriteInt(0).WriteInt(0);                       // cursor 1, no background
    ar.WriteU32(0x123456).WriteInt(0).WriteInt(0);                // colour, tile, word B
    ar.WriteInt(0);                                               // no objects
    ar.WriteString("").WriteString("").WriteString("");           // library, two strings
    ar.WriteInt(0).WriteInt(0).WriteInt(0).WriteInt(0);           // master background, two ints, word D
    ar.WriteInt(2).WriteInt(300);                                 // transition type, duration
    if (v > 3) ar.WriteRaw(HideScript(1));                        // enter script
    if (v > 10) {
      ar.WriteInt(2).WriteInt(1);                            // mask width, height
      // A packed size of 0 means the mask is stored as it is, so the two bytes follow directly.
      // They fill the 2 × 1 mask exactly and are therefore kept.
      ar.WriteU32(2).WriteInt(0).WriteByte(7).WriteByte(9);  // raw mask of 2 bytes
      ar.WriteInt(4).WriteInt(1);                            // sub-type, invert
      // These five ints reach no field that is checked, but the reader must still step over them.
      // Otherwise the leave script of version 19 would start 20 bytes too early.
      for (int i = 0; i < 5; ++i) ar.WriteInt(0);            // discarded
    }
    if (v > 18) ar.WriteRaw(HideScript(2));  // leave script
    ar.WriteInt(0x5A5A5A5A);                 // what follows the record
    ReadPage r = Read(v, ar.Bytes());
    ASSERT_FALSE(r.outcome.failed);
    // Just the four bytes of the trailing int may be left. More would mean that a field was not
    // read, fewer that the reader ran past the record.
    EXPECT_EQ(r.outcome.remaining, 4u);
    EXPECT_EQ(r.page->m_cursor, 0);
    EXPECT_EQ(r.page->m_color, 0x123456u);
    EXPECT_EQ(r.page->m_transitionDuration, 300);
    EXPECT_EQ(r.page->m_enterScript.GetCount(), v > 3 ? 1u : 0u);
    EXPECT_EQ(r.page->m_transitionMask.size(), v > 10 ? 2u : 0u);
    EXPECT_EQ(r.page->m_transitionSubType, v > 10 ? 4 : 1);
    EXPECT_EQ(r.page->m_leaveScript.GetCount(), v > 18 ? 2u : 0u);
  }
}

// The loaded value is the stored one minus one, but not below 0: 5 gives 4, while 0 and -3 both
// give 0. INT32_MIN is included because subtracting from it first would overflow a signed 32-bit
// int.
TEST(PageRecord, CursorIsStoredMinusOne) {
  for (auto [stored, cursor] : {std::pair{0, 0}, {1, 0}, {2, 1}, {5, 4}, {-3, 0}, {INT32_MIN, 0}}) {
    SCOPED_TRACE(stored);
    PageRecordSpec spec;
    spec.cursor = stored;
    EXPECT_EQ(Read(kCurrentVersion, spec).page->m_cursor, cursor);
  }
}

TEST(PageRecord, BackgroundEncodings) {
  const std::vector<uint8_t> pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};  // 2 × 2
  JpegFileSpec jpeg;
  jpeg.width = 3;
  jpeg.height = 5;
  jpeg.samples.assign(3 * 5 * 3, 200);
  struct Row {
    const char* label;
    BackgroundSpec background;
    uint32_t width, height;
  };
  // The number that opens a new-style picture selects the path: 0 means raw pixels, 4,000,000,000
  // announces a second size for zlib data, and other values are the length of a JPEG. If the
  // second size is 0, raw pixels follow after all. The JPEG row stores 40 × 40 in the record but
  // must end up 3 × 5, the size inside the JPEG itself.
  const Row rows[] = {
      {"old", {BackgroundEncoding::kOld, 2, 2, pixels, false}, 2, 2},
      {"new, raw", {BackgroundEncoding::kRaw, 2, 2, pixels, false}, 2, 2},
      {"new, zlib", {BackgroundEncoding::kZlib, 2, 2, pixels, false}, 2, 2},
      {"new, zlib marker then size 0 reads raw pixels",
       {BackgroundEncoding::kZlibMarkerRaw, 2, 2, pixels, false},
       2,
       2},
      {"new, JPEG takes its own size", {BackgroundEncoding::kJpeg, 40, 40, WriteJpegFile(jpeg), false}, 3, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    PageRecordSpec spec = EveryField();
    spec.background = row.background;
    const auto bytes = PageRecordBytes(kCurrentVersion, spec);
    ReadPage r = Read(kCurrentVersion, bytes);
    ASSERT_FALSE(r.outcome.failed);
    EXPECT_EQ(r.outcome.consumed, bytes.size());
    EXPECT_TRUE(r.outcome.messages().empty());
    EXPECT_EQ(r.page->m_background.width, row.width);
    EXPECT_EQ(r.page->m_background.height, row.height);
    EXPECT_EQ(r.page->m_background.pixels.size(), size_t{row.width} * row.height * 3);
    // A width of 2 picks out the rows that store exact pixels. JPEG is lossy, so for that row just
    // the size is compared: 3 × 5 × 3 = 45 bytes.
    if (row.width == 2) {
      EXPECT_EQ(r.page->m_background.pixels, pixels);
    }
  }
}

// Exactly 75,000,000 bytes of old-style background load.
TEST(PageRecord, OldBackgroundAtTheLimitLoads) {
  PageRecordSpec spec;
  spec.hasBackground = 1;
  // 5000 × 5000 × 3 is 75,000,000, so the limit itself is still allowed. The first row of the next
  // test, 25,000,001 × 1 × 3 = 75,000,003, is refused.
  spec.background = {BackgroundEncoding::kOld, 5000, 5000, std::vector<uint8_t>(75'000'000, 0x11), false};
  ReadPage r = Read(kCurrentVersion, spec);
  ASSERT_FALSE(r.outcome.failed);
  EXPECT_TRUE(r.outcome.messages().empty());
  EXPECT_EQ(r.page->m_background.pixels.size(), 75'000'000u);
}

TEST(PageRecord, BackgroundSizeChecks) {
  // Puts hand-made bytes in the place of the picture data, so that a row can state sizes the
  // normal encodings would not produce. The marker is false in the old-style rows and true in the
  // new-style ones.
  auto verbatim = [](bool marker, uint32_t w, uint32_t h, std::function<void(ArchiveWriter&)> write) {
    ArchiveWriter ar;
    write(ar);
    return BackgroundSpec{BackgroundEncoding::kVerbatim, w, h, ar.Bytes(), marker};
  };
  auto none = [](ArchiveWriter&) {};
  // Packs the given pixels correctly but lets the record claim another width and height, so the
  // failure comes from the size comparison and not from broken zlib data.
  auto zlibOf = [&](uint32_t w, uint32_t h, const std::vector<uint8_t>& pixels) {
    const auto packed = ZlibCompress(pixels);
    return verbatim(true, w, h, [&](ArchiveWriter& ar) {
      ar.WriteU32(4'000'000'000u).WriteU32(static_cast<uint32_t>(packed.size())).WriteRaw(packed);
    });
  };
  struct Row {
    const char* label;
    BackgroundSpec background;
    const char* message;
    bool endsLoad;
  };
  // Sizes have to be multiplied in more than 32 bits: 65536 × 65536 is 2^32, which would wrap to 0
  // and pass the limit. Sizes that are too large end the load, whereas data that merely fails to
  // decode costs the page its picture and reading goes on. In the 4 × 4 zlib row, 48 bytes are
  // expected but 12 come out.
  const Row rows[] = {
      {"old, 75,000,003 bytes", verbatim(false, 25'000'001, 1, none), "ERROR 0: This file cannot be loaded!",
       true},
      {"old, a size that wraps to 0 in 32 bits", verbatim(false, 65536, 65536, none),
       "ERROR 0: This file cannot be loaded!", true},
      {"new, size 75,000,001", verbatim(true, 2, 2, [](ArchiveWriter& ar) { ar.WriteU32(75'000'001); }),
       "This file is corrupted", true},
      {"new, zlib size 75,000,001",
       verbatim(true, 2, 2, [](ArchiveWriter& ar) { ar.WriteU32(4'000'000'000u).WriteU32(75'000'001); }),
       "This file is corrupted", true},
      {"new, raw pixels whose size wraps in 32 bits",
       verbatim(true, 65536, 65536, [](ArchiveWriter& ar) { ar.WriteU32(0); }), "This file is corrupted",
       true},
      {"new, zlib that does not inflate",
       verbatim(true, 2, 2,
                [](ArchiveWriter& ar) { ar.WriteU32(4'000'000'000u).WriteU32(3).WriteRaw("abc"); }),
       "Uncompress failed", false},
      {"new, zlib of a smaller picture than stored", zlibOf(4, 4, std::vector<uint8_t>(12, 1)),
       "Uncompress failed", false},
      {"new, zlib of a picture of width 0", zlibOf(0, 4, std::vector<uint8_t>(12, 1)), "", false},
      {"new, bytes that are no JPEG",
       verbatim(true, 2, 2, [](ArchiveWriter& ar) { ar.WriteU32(3).WriteRaw("xyz"); }), "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    PageRecordSpec spec = EveryField();
    spec.background = row.background;
    const auto bytes = PageRecordBytes(kCurrentVersion, spec);
    ReadPage r = Read(kCurrentVersion, bytes);
    EXPECT_EQ(r.outcome.failed, row.endsLoad);
    EXPECT_EQ(r.outcome.corrupt, row.endsLoad);
    EXPECT_EQ(r.outcome.messages(), ExpectedMessages(row.message));
    EXPECT_FALSE(r.page->m_background.HasPixels());
    // The width has to go back to 0 along with the pixels. A size left over from the record would
    // describe a picture that is not there.
    EXPECT_EQ(r.page->m_background.width, 0u);
    // The reader must step over the whole bad picture. The leave script comes last among the
    // checked parts of the record, so its three commands prove that everything between was still
    // read in place.
    if (!row.endsLoad) {
      EXPECT_EQ(r.outcome.consumed, bytes.size());
      EXPECT_EQ(r.page->m_leaveScript.GetCount(), 3u);
    }
  }
}

TEST(PageRecord, TransitionBlock) {
  // The three parts are the size of the unpacked mask, the packed size, and the bytes that follow.
  // Setting them separately lets a row give sizes that contradict the data.
  auto block = [](uint32_t raw, int32_t packed, std::vector<uint8_t> data) {
    return TransitionBlockSpec{raw, packed, std::move(data)};
  };
  const std::vector<uint8_t> mask = {1, 2, 3, 4, 5, 6};
  struct Row {
    const char* label;
    int32_t width, height;
    TransitionBlockSpec block;
    std::vector<uint8_t> expected;
    const char* message;
  };
  // A mask is kept when the bytes obtained cover width × height: six bytes are enough for 1 × 2
  // and stay whole, but not for 4 × 4, which needs 16. After a zlib failure the bytes really
  // inflated count, not the stored raw size. That is why the row with raw size 6 and undecodable
  // data ends empty even though 2 × 2 needs just 4.
  const Row rows[] = {
      {"raw size 0 reads one int only", 2, 3, block(0, 0, {}), {}, ""},
      {"packed size 0 reads the raw bytes", 2, 3, TransitionBlockSpec::Raw(mask), mask, ""},
      {"zlib", 3, 2, TransitionBlockSpec::Zlib(mask), mask, ""},
      {"a mask larger than its size is kept", 1, 2, TransitionBlockSpec::Raw(mask), mask, ""},
      {"a mask shorter than width × height is dropped", 4, 4, TransitionBlockSpec::Raw(mask), {}, ""},
      {"a short zlib mask is dropped", 4, 4, TransitionBlockSpec::Zlib(mask), {}, ""},
      {"zlib that fails keeps what was inflated",
       2,
       2,
       [&] {
         TransitionBlockSpec t = TransitionBlockSpec::Zlib(mask);
         // The packed data holds six bytes but the record claims four. Inflating stops with an
         // error after 1, 2, 3, 4, and because 2 × 2 needs exactly four, they are kept along with
         // the message.
         t.rawSize = 4;  // inflates to more than the raw size
         return t;
       }(),
       {1, 2, 3, 4},
       "Uncompression failed (2)"},
      {"zlib that fails short of width × height",
       2,
       2,
       block(6, 3, {'a', 'b', 'c'}),
       {},
       "Uncompression failed (2)"},
      {"a raw size of 4 GB with a few packed bytes",
       0,
       0,
       block(0xFFFFFFFF, 3, {'a', 'b', 'c'}),
       {},
       "Uncompression failed (2)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    PageRecordSpec spec = EveryField();
    spec.maskWidth = row.width;
    spec.maskHeight = row.height;
    spec.transition = row.block;
    const auto bytes = PageRecordBytes(kCurrentVersion, spec);
    ReadPage r = Read(kCurrentVersion, bytes);
    ASSERT_FALSE(r.outcome.failed);
    // Whether the mask is kept or dropped, the reader must consume the same record length, since
    // the sub-type, the invert flag and the leave script follow it.
    EXPECT_EQ(r.outcome.consumed, bytes.size());
    EXPECT_EQ(r.page->m_transitionMask, row.expected);
    EXPECT_EQ(r.outcome.messages(), ExpectedMessages(row.message));
  }
}

TEST(PageRecord, CountsAndCutsEndInTheArchiveError) {
  PageRecordSpec spec = EveryField();
  // The count promises over two billion objects while three are stored. The read has to run out of
  // data, which reports failed without corrupt, unlike the picture size checks that set both.
  spec.objectCountOverride = 0x7FFFFFFF;
  ReadPage huge = Read(kCurrentVersion, spec);
  EXPECT_TRUE(huge.outcome.failed);
  EXPECT_FALSE(huge.outcome.corrupt);

  const auto bytes = PageRecordBytes(kCurrentVersion, EveryField());
  // Cuts the record at each length from 0 to one byte short of complete. Each of them must fail,
  // because a load that succeeds early would mean the reader ignored the tail.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    ReadPage r = Read(kCurrentVersion, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    ASSERT_TRUE(r.outcome.failed) << cut;
  }
}

// The old mask is thrown away even when the requested size is 0, and the false result tells the
// caller that there is no block to fill.
TEST(PageRecord, AllocTransitionBlock) {
  CPage page;
  page.m_transitionMask = {1, 2};
  EXPECT_FALSE(page.AllocTransitionBlock(0));
  EXPECT_TRUE(page.m_transitionMask.empty());
  EXPECT_TRUE(page.AllocTransitionBlock(5));
  EXPECT_EQ(page.m_transitionMask.size(), 5u);
}

TEST(PageObjects, LookupsByNameAndNode) {
  PageRecordSpec spec;
  // Two names differ just in case and sit at both ends of the list. An exact search can then tell
  // them apart, while a search ignoring case must return the one that comes first.
  spec.objects = {NamedObject("Button1"), NamedObject("Other"), NamedObject("button1")};
  ReadPage r = Read(kCurrentVersion, spec);
  const CPage& page = *r.page;
  ASSERT_EQ(page.m_objects.size(), 3u);
  CPageObject* first = page.m_objects[0].get();
  CPageObject* last = page.m_objects[2].get();
  struct Row {
    const char* name;
    bool ignoreCase;
    CPageObject* found;
  };
  // An empty name finds nothing, and neither does a wrong case unless case is ignored. "button1"
  // exactly is the third object, although the first would match without case.
  for (const Row& row :
       {Row{"Button1", false, first}, Row{"BUTTON1", false, nullptr}, Row{"BUTTON1", true, first},
        Row{"button1", false, last}, Row{"", true, nullptr}, Row{"Missing", true, nullptr}}) {
    SCOPED_TRACE(std::string(row.name) + (row.ignoreCase ? " ignoring case" : ""));
    EXPECT_EQ(page.FindObject(row.name, row.ignoreCase), row.found);
  }
  EXPECT_TRUE(page.NameExists("Other"));
  EXPECT_FALSE(page.NameExists("other"));
  EXPECT_EQ(page.FindNode(last), std::optional<size_t>(2));
  // This object was not added to the page, so the lookup must return no position rather than a
  // wrong one.
  CPageObject stranger;
  EXPECT_EQ(page.FindNode(&stranger), std::nullopt);
  EXPECT_EQ(page.FindObjectById(last->m_id), last);
  EXPECT_EQ(page.FindObjectById(kNoObject), nullptr);
  EXPECT_EQ(CPage().FindObject("Button1", true), nullptr);
}

class LoadBackgroundImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    m_folder = std::filesystem::temp_directory_path() / ("kov-pages-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = m_folder / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller gets the path and opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  static std::vector<uint8_t> Bmp(int w, int h) {
    BmpFileSpec spec;
    spec.width = w;
    spec.height = h;
    spec.pixels = PackBmpRows24(std::vector<uint8_t>(size_t(w) * h * 3, 90), w, h, false);
    return WriteBmpFile(spec);
  }

  std::filesystem::path m_folder;
};

TEST_F(LoadBackgroundImage, PicturesByEndingAndCropping) {
  struct Row {
    const char* label;
    std::string file;
    int pageW, pageH;
    int32_t tileBefore;
    int result;
    uint32_t w, h;
    int32_t tileAfter;
  };
  const std::string small = Write("small.BMP", Bmp(4, 3));
  const std::string big = Write("big.bmp", Bmp(10, 8));
  JpegFileSpec jpeg;
  jpeg.width = 6;
  jpeg.height = 2;
  jpeg.samples.assign(6 * 2 * 3, 10);
  const std::string wide = Write("wide.Jpg", WriteJpegFile(jpeg));
  // The content is a valid BMP but the ending is not accepted. The load must fail on the name,
  // without looking at the bytes.
  const std::string other = Write("pic.png", Bmp(4, 3));
  // Cropping needs a picture larger than the page in both directions. 10 × 8 on a 5 × 4 page
  // becomes 5 × 4 and turns tiling off, while 6 × 2 on a 4 × 10 page stays whole and keeps tiling.
  // With a page size of -1 the picture is larger both ways, yet it must not be cropped.
  const Row rows[] = {
      {"smaller than the page stays whole", small, 20, 20, 1, 1, 4, 3, 1},
      {"wider and taller is cropped, tiling off", big, 5, 4, 1, 1, 5, 4, 0},
      {"wider only cannot be cropped to the page and stays", wide, 4, 10, 1, 1, 6, 2, 1},
      {"negative page size", small, -1, -1, 1, 1, 4, 3, 1},
      {"another ending", other, 20, 20, 1, 0, 0, 0, 1},
      {"a file that does not exist", (m_folder / "none.jpg").string(), 20, 20, 1, 0, 0, 0, 1},
      {"no path", "", 20, 20, 1, 0, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CPage page;
    page.m_pageWidth = row.pageW;
    page.m_pageHeight = row.pageH;
    page.m_tile = row.tileBefore;
    // Starts at 1 so that a failed load has to clear the flag, which must end up equal to the
    // returned result.
    page.m_hasBackground = 1;
    std::vector<std::string> messages;
    EXPECT_EQ(page.LoadBackgroundImage(row.file, messages), row.result);
    EXPECT_EQ(page.m_hasBackground, row.result);
    EXPECT_EQ(page.m_background.width, row.w);
    EXPECT_EQ(page.m_background.height, row.h);
    EXPECT_EQ(page.m_background.pixels.size(), size_t{row.w} * row.h * 3);
    EXPECT_EQ(page.m_tile, row.tileAfter);
    // An empty path fails silently. A file that is missing or has the wrong ending fails with one
    // message.
    const bool reported = row.result == 0 && !row.file.empty();
    EXPECT_EQ(messages, reported ? std::vector<std::string>{"Image Load Error"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kov
