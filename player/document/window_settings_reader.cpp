/*
 * Reads the settings strictly in sequence: each field is found only by having consumed the ones
 * before it, so values the player does not keep are still read and dropped. The archive's version
 * decides which fields are present. The document record sits in the middle and must be read in
 * full before the later settings can be reached.
 */
#include "player/document/window_settings_reader.h"

#include "player/document/backdrop_image.h"

namespace kov {

namespace {

constexpr int kDesktopLayer = 2;

void SkipStrings(ArchiveReader& ar, int n) {
  for (int i = 0; i < n; ++i) ar.ReadString();
}

void SkipInts(ArchiveReader& ar, int n) {
  for (int i = 0; i < n; ++i) ar.ReadInt();
}

// An int n, then n ints.
void SkipIntList(ArchiveReader& ar) {
  // A count of zero or less is followed by no ints, so nothing more is consumed.
  const int32_t n = ar.ReadInt();
  if (n <= 0) return;
  ar.RequireItems(static_cast<uint64_t>(n), 4);
  SkipInts(ar, n);
}

void ReadBackdropFields(ArchiveReader& ar, PlayerSettings& s, RecordReadContext& ctx) {
  const int v = ar.Version();
  BackdropSettings& b = s.backdrop;
  s.dragByBody = ar.ReadInt();
  b.pictureMode = ar.ReadInt();
  b.on = ar.ReadInt();
  b.color = static_cast<COLORREF>(ar.ReadInt());
  b.pictureWidth = ar.ReadInt();
  b.pictureHeight = ar.ReadInt();
  s.windowLayer = ar.ReadInt();
  // Layer 2 is not kept as a layer: it becomes desktopMode 1 with windowLayer 0. A backdrop that
  // is on then clears desktopMode, but the layer stays 0.
  s.desktopMode = s.windowLayer == kDesktopLayer ? 1 : 0;
  if (s.desktopMode) s.windowLayer = 0;
  if (b.on) s.desktopMode = 0;
  if (v >= 10) b.wholeScreen = ar.ReadInt();
  s.kioskMode = ar.ReadInt();
  b.hasPicture = ar.ReadInt();
  if (b.on && b.hasPicture) ReadBackdropImage(ar, b, ctx);
}

}  // namespace

void ReadWindowSettings(ArchiveReader& ar, PlayerSettings& s, CPageManager& document,
                        RecordReadContext& ctx) {
  const int v = ar.Version();
  // Not stored itself; it is derived from displayModeChange further down.
  s.forceDisplayModeChange = 0;
  if (v >= 8) ReadBackdropFields(ar, s, ctx);

  s.title = ar.ReadString();
  s.caption = ar.ReadInt();
  s.border = ar.ReadInt();
  ar.ReadInt();
  s.shapedWindow = ar.ReadInt();
  if (v >= 7) ar.ReadString();

  document.Serialize(ar, ctx);

  ar.ReadInt();
  s.clientWidth = ar.ReadInt();
  s.clientHeight = ar.ReadInt();
  s.paletteAction = ar.ReadInt();
  s.paletteFile = ar.ReadString();
  s.palettePage = ar.ReadString();
  SkipStrings(ar, 3);
  ar.ReadInt();
  if (v >= 5) {
    // From version 8 on, this overwrites the layer ReadBackdropFields set, while desktopMode keeps
    // the value derived there.
    s.windowLayer = ar.ReadInt();
    s.rememberPosition = ar.ReadInt();
    s.profileSection = ar.ReadString();
    if (s.profileSection.empty()) s.profileSection = "KOV";
  }
  if (v >= 6) s.ignorePagePalettes = ar.ReadInt();
  if (v >= 9) s.seeThrough = ar.ReadInt();
  if (v >= 12) SkipInts(ar, 2);
  if (v >= 13) {
    s.displayModeChange = ar.ReadInt();
    // A stored 2 ends up as displayModeChange 1 with forceDisplayModeChange 1; 0 and 1 are kept as
    // they are.
    if (s.displayModeChange > 1) {
      s.forceDisplayModeChange = 1;
      s.displayModeChange = 1;
    }
    s.resolutionIndex = ar.ReadInt();
    s.processPriority = ar.ReadInt();
  }
  if (v >= 14) {
    SkipIntList(ar);
    SkipIntList(ar);
  }
  if (v >= 17) SkipStrings(ar, 6);
  // The checks follow the stored order, not ascending versions, so they must not be sorted: this
  // string comes before the version 18 field.
  if (v >= 29) ar.ReadString();
  if (v >= 18) s.minimizeBox = ar.ReadInt();
  if (v >= 30) {
    s.maximizeBox = ar.ReadInt();
    s.resizable = ar.ReadInt();
  }
  if (v >= 19) {
    s.flashInstallWithoutAsking = ar.ReadInt();
    s.reserved50 = ar.ReadInt();
    ar.ReadInt();
  }
  if (v >= 20) ar.ReadInt();

  // A topmost window or one with a caption cannot be seen through.
  if (s.windowLayer != 0 || s.caption != 0) s.seeThrough = 0;
}

}  // namespace kov
