// Older object records meant some fields differently; these upgrades bring them to the
// meaning the rest of the player expects. The letters A to G name the upgrades in the
// order they run; A to C come before the image-view block of the record is read, D to G
// after it:
//   A  videos before version 22: settings in other parameters, opaque, the click script
//      where the stop script now is
//   B  text buttons before version 24: the flat button's hover colours
//   C  list boxes before version 25: id tags on
//   D  lines before version 25: stored with a 4-pixel margin
//   E  lines before version 26: stored without their end pixel
//   F  videos before version 27 with a mask: the mask backed up and blended
//   G  input fields before version 28: the password, border and clipboard settings
#include "player/pages/page_object.h"

namespace kov {

namespace {

// Where a video kept its settings before version 22.
struct OldVideoFields {
  static constexpr ParamField kKeepSound{1};
  static constexpr ParamField kLoop{2};
  static constexpr ParamField kRateTimes1000{4};
  static constexpr WordField kFullScreen = kWordA;
};

// Stored rectangles may hold any int; the shift wraps in 32 bits instead of overflowing.
int32_t Shifted(int32_t value, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

}  // namespace

void CPageObject::ApplyUpgradesAtoC(int version) {
  if (version < 22 && m_kind == ObjectKind::VIDEO) {
    Param(VideoFields::kRateTimes1000) = Param(OldVideoFields::kRateTimes1000);
    Param(VideoFields::kLoop) = Param(OldVideoFields::kLoop);
    Param(VideoFields::kKeepSound) = Param(OldVideoFields::kKeepSound);
    Param(ImageFields::kShowsDisplayedPicture) = 0;
    m_opacity = 1.0;
    Param(VideoFields::kFullScreen) = Word(OldVideoFields::kFullScreen);
    Word(VideoFields::kBlending) = Picture(ImageFields::kMask).HasPixels() ? 1 : 0;
    Script(VideoFields::kStopScript).CopyFrom(m_clickScript);
    m_clickScript.RemoveAll();
  }
  if (version < 24 && m_kind == ObjectKind::TEXTBUTTON) {
    Color(TextButtonFields::kFlatHoverFill) = 0x800000;
    Word(TextButtonFields::kFlatHoverText) = 0xFFFFFF;
  }
  if (version < 25 && m_kind == ObjectKind::LISTBOX) Param(ListBoxFields::kIdTags) = 1;
}

void CPageObject::ApplyUpgradesDtoG(int version) {
  if (version < 25 && m_kind == ObjectKind::LINE) {
    m_rect.left = Shifted(m_rect.left, 4);
    m_rect.top = Shifted(m_rect.top, 4);
    m_rect.right = Shifted(m_rect.right, -4);
    m_rect.bottom = Shifted(m_rect.bottom, -4);
  }
  if (version < 26 && m_kind == ObjectKind::LINE) {
    m_rect.right = Shifted(m_rect.right, 1);
    m_rect.bottom = Shifted(m_rect.bottom, 1);
  }
  if (version < 27 && m_kind == ObjectKind::VIDEO && Picture(ImageFields::kMask).HasPixels()) {
    BackupImage();
    // The layout and the blending switch after it wait with the layout after reading.
    m_pendingLayout |= kLayoutOfUpgradeF;
  }
  if (version < 28 && m_kind == ObjectKind::INPUTFIELD) {
    m_imageView.pan = 0;  // the password switch
    Param(InputFieldFields::kBorderStyle) = 3;
    Color(InputFieldFields::kBorderColor) = 0;
    FlagWord(InputFieldFields::kFollowCaret) = 0;
    m_imageView.keepZoom = 1;  // the clipboard switch
  }
}

}  // namespace kov
