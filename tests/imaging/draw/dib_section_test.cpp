// The 32-bit DIB buffer: construction, copies from pictures and contexts, sprite blending,
// cross-fading and the archive record.
#include "imaging/draw/dib_section.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/base/dialog_service.h"
#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"

namespace kov {
namespace {

using test::Px;

// Stands in for the user: keeps the message texts in the order shown and answers OK, so a test can
// check what was reported without a window.
class RecordingDialogs : public IDialogService {
 public:
  int MessageBox(std::string_view text, std::string_view, unsigned) override {
    // Makes a string of its own, because the view may not outlive the call.
    messages.emplace_back(text);
    return kIdOk;
  }
  std::vector<std::string> messages;
};

// The buffer's bytes of picture pixel (x, y): blue, green, red, fourth.
std::vector<uint8_t> Bytes(const CDIBSection& d, int x, int y) {
  // The bottom picture row is first in memory, and rows need no padding at 4 bytes per pixel. In a
  // 3 × 2 buffer pixel (0, 0) starts at byte (1 * 3 + 0) * 4 = 12.
  const uint8_t* p = d.GetBits() + (static_cast<size_t>(d.Height() - 1 - y) * d.Width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(CDIBSection, ANewObjectIsEmptyWithAnEightByEightBuffer) {
  CDIBSection d;
  EXPECT_TRUE(d.IsEmpty());
  ASSERT_NE(d.GetBits(), nullptr);
  EXPECT_EQ(d.GetByteSize(), 8u * 8 * 4);
  // Grey in the buffer and white in the context: if an empty object drew its 8 × 8 pixels, the
  // check at (3, 3) would see it.
  std::fill(d.GetBits(), d.GetBits() + d.GetByteSize(), 0x7F);
  auto dc = test::MakeDc(10, 10, 0xFFFFFF);
  d.Draw(dc.get(), 0, 0);
  d.StretchDraw(dc.get(), 0, 0, 10, 10);
  EXPECT_EQ(Px(*dc, 3, 3), 0xFFFFFFu);
  EXPECT_EQ(d.Header()->biBitCount, 32);
}

TEST(CDIBSection, CreateFromRgbStoresBottomRowFirstAsBlueGreenRed) {
  const std::vector<uint8_t> picture = {10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // 2 × 2
  CDIBSection d;
  d.CreateFromRgb(picture.data(), 2, 2);
  EXPECT_FALSE(d.IsEmpty());
  // Skips the bottom row, 2 pixels of 4 bytes. The source's 10, 20, 30 is stored as 30, 20, 10 and
  // a fourth byte of 255.
  const uint8_t* lastRow = d.GetBits() + 2 * 4;  // the top picture row is last in memory
  EXPECT_EQ(std::vector<uint8_t>(lastRow, lastRow + 4), (std::vector<uint8_t>{30, 20, 10, 255}));
  auto dc = test::MakeDc(4, 4, 0);
  d.Draw(dc.get(), 1, 1);
  EXPECT_EQ(Px(*dc, 1, 1), MakeRgb(10, 20, 30));
  EXPECT_EQ(Px(*dc, 2, 2), MakeRgb(7, 8, 9));
  auto big = test::MakeDc(4, 4, 0);
  // Stretched to twice the size, a source pixel covers 2 × 2 pixels, so (1, 1) still shows the top
  // left one and (3, 3) the bottom right one.
  d.StretchDraw(big.get(), 0, 0, 4, 4);
  EXPECT_EQ(Px(*big, 1, 1), MakeRgb(10, 20, 30));
  EXPECT_EQ(Px(*big, 3, 3), MakeRgb(7, 8, 9));
}

TEST(CDIBSection, CaptureCopiesTheAreaAndOddSizesLeaveItEmpty) {
  auto dc = test::MakeDc(6, 6, 0);
  // Set before the origin moves, so this is device pixel (2, 3). The capture below starts at
  // device (1, 2), which puts it at (1, 1) in the buffer.
  dc->SetPixel(2, 3, MakeRgb(1, 2, 3));
  dc->SetWindowOrg(1, 1);
  CDIBSection d;
  d.CaptureFromDC(dc.get(), 2, 3, 3, 2);  // logical: device (1, 2)
  EXPECT_FALSE(d.IsEmpty());
  // A captured pixel has 0 as its fourth byte, where CreateFromRgb stores 255.
  EXPECT_EQ(Bytes(d, 1, 1), (std::vector<uint8_t>{3, 2, 1, 0}));
  EXPECT_EQ(Bytes(d, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));

  for (const auto& [w, h] :
       {std::pair{0, 5}, std::pair{5, -1}, std::pair{40000, 2}, std::pair{20000, 20000}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    CDIBSection e;
    e.CaptureFromDC(dc.get(), 0, 0, w, h);
    EXPECT_TRUE(e.IsEmpty());
    // No buffer is left at all, unlike a new object, which is empty too but has its 256 bytes.
    EXPECT_EQ(e.GetByteSize(), 0u);
    e.Draw(dc.get(), 0, 0);  // draws nothing, touches nothing
  }
  // Asked for directly, a width beyond the limit throws; CaptureFromDC turns the same width into
  // an empty object.
  EXPECT_THROW(d.Create(40000, 1), std::bad_alloc);
}

TEST(CDIBSection, CreateFromBitmapNeedsDeviceIndependentBits) {
  BitmapPtr bitmap = Bitmap::Create(3, 2, Bitmap::Format::TrueColor);
  bitmap->Image().setPixel(0, 0, 0xFF112233u);
  auto dc = test::MakeDc(1, 1, 0);
  CDIBSection d;
  EXPECT_EQ(d.CreateFromBitmap(bitmap, dc.get()), 2);
  // The image's top byte, 0xFF, is not carried over: the fourth byte in the buffer is 0.
  EXPECT_EQ(Bytes(d, 0, 0), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0}));

  DeviceCaps caps;
  // A context that can copy blocks but does not announce device-independent bitmaps. The call must
  // return 0 and leave the 8 × 8 start buffer in place.
  caps.rasterCaps = RC_BITBLT;
  Dc printer(Bitmap::Create(1, 1, Bitmap::Format::TrueColor), caps);
  CDIBSection unchanged;
  EXPECT_EQ(unchanged.CreateFromBitmap(bitmap, &printer), 0);
  EXPECT_TRUE(unchanged.IsEmpty());
  EXPECT_EQ(unchanged.Width(), 8);
}

TEST(CDIBSection, CrossFadeWeighsByShiftingEightAndClipsToTheSmallest) {
  CDIBSection a, b, out;
  a.Create(2, 2);
  b.Create(2, 2);
  out.Create(2, 2);
  std::fill(a.GetBits(), a.GetBits() + a.GetByteSize(), 255);
  std::fill(b.GetBits(), b.GetBits() + b.GetByteSize(), 100);
  out.CrossFade(a, b, 0);
  // At weight 0 the first picture counts 255 of 256: 255 * 255 >> 8 is 254. At weight 255 the
  // second gives 100 * 255 >> 8 = 99. Neither end reproduces its picture exactly.
  EXPECT_EQ(Bytes(out, 0, 0), (std::vector<uint8_t>{254, 254, 254, 0}));  // the fourth byte is not written
  out.CrossFade(a, b, 255);
  EXPECT_EQ(Bytes(out, 1, 1)[0], 99);
  out.CrossFade(a, b, 1000);  // clamped to 255
  EXPECT_EQ(Bytes(out, 1, 1)[0], 99);
  out.CrossFade(a, b, -3);  // clamped to 0
  EXPECT_EQ(Bytes(out, 1, 1)[0], 254);

  CDIBSection small;
  small.Create(1, 1);
  std::fill(small.GetBits(), small.GetBits() + small.GetByteSize(), 0);
  CDIBSection wide;
  wide.Create(2, 2);
  wide.CrossFade(a, small, 255);  // only the one pixel the three share
  EXPECT_EQ(wide.GetBits()[0], 0);
  EXPECT_EQ(wide.GetBits()[4], 0);
  EXPECT_EQ(Bytes(wide, 0, 0)[0], 0);
}

TEST(CDIBSection, MaskedSpriteBlendsThroughItsMaskQuadrant) {
  // A 5 × 3 sheet has 2 × 1 quadrants; the fifth column and third row are unused.
  std::vector<uint8_t> sheet(5 * 3 * 3, 0);
  // Writes one sheet pixel, with 3 bytes per pixel and the full sheet width of 5 as the row
  // length.
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &sheet[(static_cast<size_t>(y) * 5 + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  };
  put(0, 0, 255, 255, 255);  // sprite 0
  put(1, 0, 200, 0, 0);
  put(2, 0, 0, 0, 90);       // sprite 1
  put(0, 1, 0, 60, 0);       // sprite 2
  put(2, 1, 128, 255, 255);  // mask: red 128 for sprite 0, green for 1, blue for 2
  put(3, 1, 0, 0, 0);
  auto dc = test::MakeDc(4, 2, 0);
  CDIBSection d;
  d.DrawMaskedSprite(dc.get(), 1, 0, sheet.data(), 5, 3, 0);
  // Sprite 0 uses the mask's red: 255 * 128 >> 8 is 127 over a black background.
  EXPECT_EQ(Px(*dc, 1, 0), MakeRgb(127, 127, 127));
  EXPECT_EQ(Px(*dc, 2, 0), 0u);  // mask 0 keeps the background
  d.DrawMaskedSprite(dc.get(), 1, 0, sheet.data(), 5, 3, 1);
  // Sprite 1 starts at (2, 0) and uses the mask's green. A mask of 255 gives the sprite's colour
  // unchanged: 90, where 90 * 255 >> 8 would be 89.
  EXPECT_EQ(Px(*dc, 1, 0), MakeRgb(0, 0, 90));
  d.DrawMaskedSprite(dc.get(), 1, 0, sheet.data(), 5, 3, 2);
  EXPECT_EQ(Px(*dc, 1, 0), MakeRgb(0, 60, 0));

  auto untouched = test::MakeDc(4, 2, 0x00FF00);
  // Valid sprites are 0 to 2; the fourth quadrant is the mask and can't be drawn. A sheet 1 pixel
  // wide has quadrants of width 0, and a null sheet is refused too.
  for (int sprite : {3, -1}) d.DrawMaskedSprite(untouched.get(), 0, 0, sheet.data(), 5, 3, sprite);
  d.DrawMaskedSprite(untouched.get(), 0, 0, sheet.data(), 1, 3, 0);
  d.DrawMaskedSprite(untouched.get(), 0, 0, nullptr, 5, 3, 0);
  EXPECT_EQ(Px(*untouched, 0, 0), 0x00FF00u);
  EXPECT_EQ(Px(*untouched, 1, 0), 0x00FF00u);
}

void PutInt(std::vector<uint8_t>& out, int32_t v) {
  // Low byte first, as the archive stores its integers. The cast to unsigned makes the shifts well
  // defined for negative values: -1 becomes four bytes of 0xFF.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

std::vector<uint8_t> Pixels(int count) {
  std::vector<uint8_t> p(static_cast<size_t>(count));
  // Consecutive values differ by 7 (modulo 256), so shifted or swapped bytes don't go unnoticed.
  for (int i = 0; i < count; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
  return p;
}

TEST(CDIBSectionRecord, CompressedRecordsRoundTrip) {
  CDIBSection source;
  source.Create(3, 2);
  const std::vector<uint8_t> pixels = Pixels(24);
  std::copy(pixels.begin(), pixels.end(), source.GetBits());
  RecordingDialogs dialogs;
  std::vector<uint8_t> record;
  source.Serialize(record, dialogs);
  record.push_back(0xAB);  // whatever follows the record

  ArchiveReader ar(record);
  CDIBSection copy;
  copy.Serialize(ar, dialogs);
  // Getting the marker byte next proves that the read took the record and not a byte more or less.
  EXPECT_EQ(ar.ReadByte(), 0xAB);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(copy.IsEmpty());
  ASSERT_EQ(copy.GetByteSize(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(copy.GetBits(), copy.GetBits() + 24), pixels);

  // An empty object writes its flag alone and a read of it leaves the object as it was.
  CDIBSection empty;
  std::vector<uint8_t> flag;
  empty.Serialize(flag, dialogs);
  EXPECT_EQ(flag, (std::vector<uint8_t>{1, 0, 0, 0}));
  ArchiveReader far(flag);
  copy.Serialize(far, dialogs);
  EXPECT_FALSE(copy.IsEmpty());
  // The flag of an empty record ends the read at once, so the 3 × 2 picture from before is still
  // there.
  EXPECT_EQ(copy.Width(), 3);
}

TEST(CDIBSectionRecord, RawFormsAreRead) {
  const std::vector<uint8_t> pixels = Pixels(8);
  // The older form: the marker is the byte count.
  std::vector<uint8_t> old;
  // Flag 0 says a picture follows, then come width 1, height 2 and the count 1 * 2 * 4 = 8.
  PutInt(old, 0);
  PutInt(old, 1);
  PutInt(old, 2);
  PutInt(old, 8);
  old.insert(old.end(), pixels.begin(), pixels.end());
  // The compressed form with a packed size of 0: raw pixels follow.
  std::vector<uint8_t> stored;
  PutInt(stored, 0);
  PutInt(stored, 2);
  PutInt(stored, 1);
  // A marker of -1 in place of the byte count announces the newer form, in which raw size and
  // packed size follow.
  PutInt(stored, -1);
  PutInt(stored, 8);
  PutInt(stored, 0);
  stored.insert(stored.end(), pixels.begin(), pixels.end());
  for (const auto* bytes : {&old, &stored}) {
    RecordingDialogs dialogs;
    ArchiveReader ar(*bytes);
    CDIBSection d;
    d.Serialize(ar, dialogs);
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_EQ(std::vector<uint8_t>(d.GetBits(), d.GetBits() + 8), pixels);
  }
}

TEST(CDIBSectionRecord, SizesThatDisagreeEndTheRead) {
  // ints is the record after its flag rule: flag, width, height, marker, and for marker -1 raw and
  // packed size. A 2 × 2 picture needs 16 bytes, so 15 and 12 disagree. 0x40000001 * 4 is 2^32 +
  // 4, which 32-bit arithmetic would cut to the 4 that the record claims, so the product has to be
  // checked in a wider type or by limits first.
  const struct {
    const char* name;
    std::vector<int32_t> ints;
    std::string message;
  } cases[] = {
      {"raw size is not width × height × 4", {0, 2, 2, -1, 15, 0}, "Corupted Data!"},
      {"old form count disagrees", {0, 2, 2, 12}, "Corupted Data!"},
      {"size beyond the limits", {0, 65536, 65536, -1, 16, 0}, "Corupted Data!"},
      {"product wraps to 4 in 32 bits", {0, 0x40000001, 1, -1, 4, 0}, "Corupted Data!"},
      {"negative packed size", {0, 1, 1, -1, 4, -2}, "Corupted Data!"},
      {"raw pixels missing", {0, 2, 2, 16}, "Bitmap:: Data Read Error!"},
      {"packed bytes missing", {0, 2, 2, -1, 16, 100}, "Bitmap:: Data Read Error!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    for (int32_t v : c.ints) PutInt(bytes, v);
    bytes.resize(bytes.size() + 3);  // a little, never enough
    RecordingDialogs dialogs;
    ArchiveReader ar(bytes);
    CDIBSection d;
    try {
      d.Serialize(ar, dialogs);
      // Reached just when nothing was thrown, since without this the case would pass unnoticed.
      ADD_FAILURE() << "read went on";
    } catch (const DibRecordError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(d.IsEmpty());  // nothing was made of it
  }
  // A raw size of 0 or less ends the record quietly.
  std::vector<uint8_t> zero;
  // Stops after the raw size of 0 with no packed size behind it; AtEnd then shows that the reader
  // took the five integers and asked for no more.
  for (int32_t v : {0, 2, 2, -1, 0}) PutInt(zero, v);
  ArchiveReader ar(zero);
  RecordingDialogs dialogs;
  CDIBSection d;
  d.Serialize(ar, dialogs);
  EXPECT_TRUE(ar.AtEnd());
  EXPECT_TRUE(d.IsEmpty());
}

TEST(CDIBSectionRecord, DataThatDoesNotExpandIsReportedAndTheReadGoesOn) {
  std::vector<uint8_t> bytes;
  // A 1 × 1 picture of 4 raw bytes with 5 packed bytes.
  for (int32_t v : {0, 1, 1, -1, 4, 5}) PutInt(bytes, v);
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});  // not zlib
  bytes.push_back(0xCD);
  RecordingDialogs dialogs;
  ArchiveReader ar(bytes);
  CDIBSection d;
  d.Serialize(ar, dialogs);
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Uncompression failed "}));
  // The packed bytes are consumed even though they could not be expanded, so whatever follows in
  // the archive is still read from the right place.
  EXPECT_EQ(ar.ReadByte(), 0xCD);
  // The object keeps the size from the record, 1 × 1, so a caller learns of the failure from the
  // message and not from IsEmpty.
  EXPECT_FALSE(d.IsEmpty());
  EXPECT_EQ(d.GetByteSize(), 4u);
}

}  // namespace
}  // namespace kov
