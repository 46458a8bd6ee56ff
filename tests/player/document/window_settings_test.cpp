/*
 * Writes window settings with the test writers, reads them back with ReadWindowSettings and
 * compares the resulting PlayerSettings. Writer and reader are both told a format version, which
 * decides the fields present in the stream, so most tests go through ReadAt, which also checks
 * that no byte is left over. The first tests cover the version gates and the values the reader
 * derives from several fields. The later ones cover the backdrop picture block inside the
 * settings, both through ReadAt and by calling ReadBackdropImage directly with sizes around its
 * limit.
 */
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "player/document/backdrop_image.h"
#include "player/document/window_settings_reader.h"
#include "writers/archive_writer.h"
#include "writers/document_record_writer.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

// Reads the settings written for `spec` at `version`; every written byte must be read.
PlayerSettings ReadAt(int version, const WindowSettingsSpec& spec,
                      std::vector<std::string>* messages = nullptr) {
  ArchiveWriter w;
  WriteWindowSettings(w, version, spec);
  const std::vector<uint8_t> bytes = w.Bytes();
  ArchiveReader ar(bytes);
  // The reader must be set to the version the writer used, since the stream is read according to
  // it.
  ar.SetVersion(version);
  PlayerSettings settings;
  CPageManager document;
  RecordReadContext ctx;
  ReadWindowSettings(ar, settings, document, ctx);
  // Catches a gate that differs between writer and reader even when the compared values happen to
  // agree. It is an EXPECT, so the settings are still returned and the caller's own checks run
  // too.
  EXPECT_TRUE(ar.AtEnd()) << "version " << version << ": " << ar.Remaining() << " bytes left";
  if (messages) *messages = ctx.Messages();
  return settings;
}

// Every stored field differs from its default.
WindowSettingsSpec Distinct() {
  WindowSettingsSpec s;
  s.dragByBody = 0;
  s.backdropPictureMode = 2;
  s.backdropColor = 0x123456;
  s.backdropPictureWidth = 7;
  s.backdropPictureHeight = 9;
  // This value shows up in no expected row: alwaysOnTop is 0 below and overwrites the layer, so
  // windowLayer reads as 0 at every version.
  s.windowLayer = 1;
  s.backdropWholeScreen = 1;
  s.kioskMode = 1;
  s.backdropHasPicture = 1;  // backdrop off: no block follows
  s.title = "Title";
  s.caption = 0;
  s.border = 1;
  s.shapedWindow = 1;
  // Fields named unused have no counterpart in the checks. They are filled so that the reader has
  // to step over real content, and the end check in ReadAt fails if it skips too little.
  s.unused16 = "dropped";
  s.clientWidth = 640;
  s.clientHeight = 480;
  s.paletteAction = 2;
  s.paletteFile = "other.kov";
  s.palettePage = "Fallback";
  s.alwaysOnTop = 0;
  s.rememberPosition = 1;
  s.profileSection = "Mine";
  s.ignorePagePalettes = 0;
  s.seeThrough = 1;
  // Stored as 2, it is read as a change of 1 with the force flag set, which is why the table below
  // shows 1 and 1 from version 13 on.
  s.displayModeChange = 2;
  s.resolutionIndex = 3;
  s.processPriority = 0;
  // The two lists differ in length, so the reader has to honour each list's own count.
  s.unusedList37 = {1, 2, 3};
  s.unusedList38 = {4};
  s.unused39to44 = {"a", "b", "c", "d", "e", "f"};
  s.unused45 = "g";
  s.minimizeBox = 0;
  s.maximizeBox = 1;
  s.resizable = 1;
  s.flashInstallWithoutAsking = 1;
  s.reserved50 = 7;
  return s;
}

// Reads the same spec at versions around each gate. New values appear at 5 (position and profile),
// 6 (page palettes), 8 (dragging, backdrop, kiosk), 9 (see-through), 10 (whole screen), 13
// (display mode, resolution, priority), 18 (minimize box), 19 (flash and reserved50) and 30
// (maximize box and resizable). The rows for 7, 12, 14, 17, 20 and 29 repeat the row before them
// and show that nothing switches early.
TEST(WindowSettings, EveryGateAtItsBoundary) {
  // The rows are filled by position, so the order of these members must stay that of the table's
  // columns.
  struct Expected {
    int version;
    int32_t dragByBody, pictureMode;
    COLORREF color;
    int32_t pictureWidth, windowLayer, wholeScreen, kiosk, hasPicture;
    int32_t remember;
    const char* profile;
    int32_t ignorePalettes, seeThrough, displayMode, force, resolution, priority;
    int32_t minimize, maximize, resizable, flash, reserved50;
  };
  // Hand-checked: what each version reads of Distinct(), the rest at the defaults.
  const Expected cases[] = {
      // v  drag mode color    w  layer whole kiosk pic  rem prof    ign see dm f res pri min max rsz fl r50
      {4, 1, 0, 0, 0, 0, 0, 0, 0, 0, "KOV", 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {5, 1, 0, 0, 0, 0, 0, 0, 0, 1, "Mine", 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {6, 1, 0, 0, 0, 0, 0, 0, 0, 1, "Mine", 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {7, 1, 0, 0, 0, 0, 0, 0, 0, 1, "Mine", 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {8, 0, 2, 0x123456, 7, 0, 0, 1, 1, 1, "Mine", 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {9, 0, 2, 0x123456, 7, 0, 0, 1, 1, 1, "Mine", 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {10, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {12, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0},
      {13, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 1, 0, 0, 0, 0},
      {14, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 1, 0, 0, 0, 0},
      {17, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 1, 0, 0, 0, 0},
      {18, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 0, 0, 0, 0, 0},
      {19, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 0, 0, 0, 1, 7},
      {20, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 0, 0, 0, 1, 7},
      {29, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 0, 0, 0, 1, 7},
      {30, 0, 2, 0x123456, 7, 0, 1, 1, 1, 1, "Mine", 0, 1, 1, 1, 3, 0, 0, 1, 1, 1, 7},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE("version " + std::to_string(e.version));
    const PlayerSettings s = ReadAt(e.version, Distinct());
    EXPECT_EQ(s.dragByBody, e.dragByBody);
    EXPECT_EQ(s.backdrop.pictureMode, e.pictureMode);
    EXPECT_EQ(s.backdrop.color, e.color);
    EXPECT_EQ(s.backdrop.pictureWidth, e.pictureWidth);
    EXPECT_EQ(s.windowLayer, e.windowLayer);
    EXPECT_EQ(s.backdrop.wholeScreen, e.wholeScreen);
    EXPECT_EQ(s.kioskMode, e.kiosk);
    EXPECT_EQ(s.backdrop.hasPicture, e.hasPicture);
    EXPECT_EQ(s.rememberPosition, e.remember);
    EXPECT_EQ(s.profileSection, e.profile);
    EXPECT_EQ(s.ignorePagePalettes, e.ignorePalettes);
    EXPECT_EQ(s.seeThrough, e.seeThrough);
    EXPECT_EQ(s.displayModeChange, e.displayMode);
    // Not a stored field: the reader derives it from the stored displayModeChange of 2.
    EXPECT_EQ(s.forceDisplayModeChange, e.force);
    EXPECT_EQ(s.resolutionIndex, e.resolution);
    EXPECT_EQ(s.processPriority, e.priority);
    EXPECT_EQ(s.minimizeBox, e.minimize);
    EXPECT_EQ(s.maximizeBox, e.maximize);
    EXPECT_EQ(s.resizable, e.resizable);
    EXPECT_EQ(s.flashInstallWithoutAsking, e.flash);
    EXPECT_EQ(s.reserved50, e.reserved50);
    // Read at every version.
    EXPECT_EQ(s.title, "Title");
    EXPECT_EQ(s.caption, 0);
    EXPECT_EQ(s.border, 1);
    EXPECT_EQ(s.shapedWindow, 1);
    EXPECT_EQ(s.clientWidth, 640);
    EXPECT_EQ(s.clientHeight, 480);
    EXPECT_EQ(s.paletteAction, 2);
    EXPECT_EQ(s.paletteFile, "other.kov");
    EXPECT_EQ(s.palettePage, "Fallback");
    // The backdrop stays off, so hasPicture being 1 does not make the reader look for a picture
    // block.
    EXPECT_EQ(s.backdrop.on, 0);
    EXPECT_EQ(s.desktopMode, 0);
  }
}

// Covers three results that depend on several stored fields at once. All cases are read at version
// 30, where every field involved is present.
TEST(WindowSettings, LayerDesktopModeAndSeeThrough) {
  struct Case {
    int32_t layer, backdropOn, alwaysOnTop, caption, seeThrough;
    int32_t wantLayer, wantDesktop, wantSeeThrough;
  };
  // In the third case layer 2 switches desktop mode on, then alwaysOnTop sets the layer to 1 while
  // desktop mode stays on, and the topmost window loses see-through. In the fourth the stored
  // layer 1 is overwritten by alwaysOnTop 0, so the window is not topmost and see-through
  // survives.
  const Case cases[] = {
      // layer 2 is desktop mode; the field itself becomes 0
      {2, 0, 0, 0, 1, 0, 1, 1},
      // a backdrop takes desktop mode back
      {2, 1, 0, 0, 1, 0, 0, 1},
      // field 27 overwrites the layer and makes the window topmost: no see-through
      {2, 0, 1, 0, 1, 1, 1, 0},
      {1, 0, 0, 0, 1, 0, 0, 1},
      // a caption clears see-through
      {0, 0, 0, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    WindowSettingsSpec spec;
    spec.windowLayer = c.layer;
    spec.backdropOn = c.backdropOn;
    spec.alwaysOnTop = c.alwaysOnTop;
    spec.caption = c.caption;
    spec.seeThrough = c.seeThrough;
    const PlayerSettings s = ReadAt(30, spec);
    EXPECT_EQ(s.windowLayer, c.wantLayer);
    EXPECT_EQ(s.desktopMode, c.wantDesktop);
    EXPECT_EQ(s.seeThrough, c.wantSeeThrough);
  }
}

TEST(WindowSettings, DisplayModeChangeAndProfileSection) {
  struct Case {
    int32_t stored;
    int32_t change, force;
  };
  // Stored values up to 1 pass through unchanged, even the negative -3. Anything larger becomes a
  // change of 1 with the force flag, so 2 and 99 give the same result.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{-3, -3, 0}, Case{99, 1, 1}}) {
    WindowSettingsSpec spec;
    spec.displayModeChange = c.stored;
    // Version 13 is the lowest one in the gate table at which the display mode is read.
    const PlayerSettings s = ReadAt(13, spec);
    EXPECT_EQ(s.displayModeChange, c.change) << c.stored;
    EXPECT_EQ(s.forceDisplayModeChange, c.force) << c.stored;
  }
  WindowSettingsSpec empty;
  empty.profileSection = "";
  EXPECT_EQ(ReadAt(30, empty).profileSection, "KOV");
}

// The list claims 0x40000000 entries, over a thousand million, while the stream holds nowhere near
// that many. The reader must end with an ArchiveException instead of trusting the count.
TEST(WindowSettings, AListCountBeyondTheStreamEndsTheRead) {
  WindowSettingsSpec spec;
  spec.list37CountOverride = 0x40000000;
  ArchiveWriter w;
  WriteWindowSettings(w, 30, spec);
  ArchiveReader ar(w.Bytes());
  ar.SetVersion(30);
  PlayerSettings settings;
  CPageManager document;
  RecordReadContext ctx;
  EXPECT_THROW(ReadWindowSettings(ar, settings, document, ctx), ArchiveException);
}

// Returns w * h pixels as red, green, blue triples without row padding: 2 × 2 gives 12 bytes, and
// a side of 0 gives none.
std::vector<uint8_t> SolidRgb(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b});
  return px;
}

// The picture block is present in the stream just when both switches are set. If the reader's
// condition differed from the writer's, ReadAt would find bytes left over or the fields behind the
// block would be misread.
TEST(BackdropBlock, ReadOnlyWhenTheBackdropIsOnAndHasAPicture) {
  struct Case {
    int32_t on, hasPicture;
    bool read;
  };
  for (const Case& c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}}) {
    WindowSettingsSpec spec;
    spec.backdropOn = c.on;
    spec.backdropHasPicture = c.hasPicture;
    spec.backdropPictureWidth = 2;
    spec.backdropPictureHeight = 1;
    // Six bytes are exactly a raw 2 × 1 picture at three bytes per pixel.
    spec.backdropBlock = {BackdropBlockForm::kRaw, {1, 2, 3, 4, 5, 6}};
    const PlayerSettings s = ReadAt(30, spec);
    EXPECT_EQ(s.backdrop.pictureRead, c.read);
    EXPECT_EQ(s.backdrop.pixels, c.read ? std::vector<uint8_t>({1, 2, 3, 4, 5, 6}) : std::vector<uint8_t>());
    // The title is stored behind the picture block, so it comes out right when the block was read
    // to its exact length or correctly passed over.
    EXPECT_EQ(s.title, "Untitled");
  }
}

// A picture that gives no pixels does not end the load: pictureRead stays false, the stored size
// is kept, and the fields behind the block are still read. For a JPEG that decodes, the size in
// the image replaces the stored one, here 8 × 4 instead of 1 × 1.
TEST(BackdropBlock, RawJpegAndPicturesThatDoNotDecode) {
  JpegFileSpec jpegSpec;
  jpegSpec.width = 8;
  jpegSpec.height = 4;
  jpegSpec.samples = SolidRgb(8, 4, 200, 40, 40);
  const std::vector<uint8_t> jpeg = WriteJpegFile(jpegSpec);
  struct Case {
    const char* what;
    int32_t width, height;
    BackdropBlockSpec block;
    bool read;
    int32_t wantWidth, wantHeight;
  };
  const Case cases[] = {
      {"raw 2 × 2", 2, 2, {BackdropBlockForm::kRaw, SolidRgb(2, 2, 9, 8, 7)}, true, 2, 2},
      {"raw of no area", 0, 5, {BackdropBlockForm::kRaw, {}}, false, 0, 5},
      {"JPEG brings its own size", 1, 1, {BackdropBlockForm::kJpeg, jpeg}, true, 8, 4},
      {"bytes that are no JPEG",
       3,
       3,
       {BackdropBlockForm::kJpeg, std::vector<uint8_t>(10, 0x55)},
       false,
       3,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowSettingsSpec spec;
    spec.backdropOn = 1;
    spec.backdropHasPicture = 1;
    spec.backdropPictureWidth = c.width;
    spec.backdropPictureHeight = c.height;
    spec.backdropBlock = c.block;
    // Stored behind the block, it proves in each case that the reader left the block at the right
    // place, even when the bytes did not decode.
    spec.title = "after";
    const PlayerSettings s = ReadAt(30, spec);
    EXPECT_EQ(s.backdrop.pictureRead, c.read);
    EXPECT_EQ(s.backdrop.pictureWidth, c.wantWidth);
    EXPECT_EQ(s.backdrop.pictureHeight, c.wantHeight);
    // Three bytes per pixel of the final size, so the JPEG gives 8 × 4 × 3 = 96 and not the 3 that
    // its stored 1 × 1 would suggest.
    EXPECT_EQ(s.backdrop.pixels.size(), c.read ? size_t(c.wantWidth) * c.wantHeight * 3 : 0u);
    EXPECT_EQ(s.title, "after");
  }
  // The JPEG's pixels are kept, red as written.
  WindowSettingsSpec spec;
  spec.backdropOn = 1;
  spec.backdropHasPicture = 1;
  spec.backdropBlock = {BackdropBlockForm::kJpeg, jpeg};
  const PlayerSettings s = ReadAt(30, spec);
  ASSERT_GE(s.backdrop.pixels.size(), 3u);
  // JPEG is lossy, hence the tolerance of 8. The first byte near 200 and the second near 40 show
  // that the pixels are kept red first.
  EXPECT_NEAR(s.backdrop.pixels[0], 200, 8);
  EXPECT_NEAR(s.backdrop.pixels[1], 40, 8);
}

// The limit is 75,000,000 bytes, which is 5000 × 5000 × 3, and the limit itself is still accepted.
// One more row gives 75,015,000 and is corrupt. Two sides of -1 multiply to a harmless 1, so the
// sides' signs count and not just the product, and 0x10000 × 0x10000 would wrap to 0 in 32 bits
// and pass for a picture of no area.
TEST(BackdropBlock, SizesAboveTheLimitEndTheLoadAsCorrupted) {
  struct Case {
    const char* what;
    uint32_t size;
    int32_t width, height;
    bool corrupted;  // else the block merely runs past the end of the stream
  };
  const Case cases[] = {
      {"JPEG size 75,000,000", 75'000'000, 0, 0, false},
      {"JPEG size 75,000,001", 75'000'001, 0, 0, true},
      {"JPEG size 0xFFFFFFFF", 0xFFFFFFFF, 0, 0, true},
      {"raw 5000 × 5000", 0, 5000, 5000, false},
      {"raw 5000 × 5001", 0, 5000, 5001, true},
      {"raw with a negative width", 0, -1, -1, true},
      {"raw overflowing 32 bits", 0, 0x10000, 0x10000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveWriter w;
    // The size word is all the stream holds, and 0 selects the raw form. A size that passes the
    // limit therefore still runs out of data, which tells the two exceptions apart.
    w.WriteU32(c.size);
    ArchiveReader ar(w.Bytes());
    ar.SetVersion(30);
    BackdropSettings backdrop;
    backdrop.pictureWidth = c.width;
    backdrop.pictureHeight = c.height;
    RecordReadContext ctx;
    try {
      ReadBackdropImage(ar, backdrop, ctx);
      // Neither outcome lets the read succeed, so returning normally is a failure in every case.
      ADD_FAILURE() << "read on";
    } catch (const RecordCorruptException&) {
      EXPECT_TRUE(c.corrupted);
      // The corrupted case must leave exactly one message for the user, while merely running out
      // of data leaves none.
      EXPECT_EQ(ctx.Messages(), std::vector<std::string>{"This file is corrupted"});
    } catch (const ArchiveException&) {
      EXPECT_FALSE(c.corrupted);
      EXPECT_TRUE(ctx.Messages().empty());
    }
  }
}

}  // namespace
}  // namespace kov
