// Older object records meant some fields differently; these upgrades, in this order,
// bring them to the meaning the rest of the player expects.
#include "player/pages/page_object.h"

namespace kov {

namespace {

// Stored rectangles may hold any int; the shift wraps as the 32-bit original did
// instead of overflowing.
int32_t Shifted(int32_t value, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

}  // namespace

void CPageObject::ApplyUpgradesAtoC(int version) {
  // A: before version 22 a video kept its settings in other parameters, was drawn
  // opaque and ran its click script where the fourth script now runs.
  if (version < 22 && m_kind == ObjectKind::VIDEO) {
    Param(11) = Param(4);
    Param(10) = Param(2);
    Param(9) = Param(1);
    Param(1) = 0;
    m_opacity = 1.0;
    Param(7) = m_wordA;
    m_wordA = Picture(3).HasPixels() ? 1 : 0;
    m_fourthScript.CopyFrom(m_clickScript);
    m_clickScript.RemoveAll();
  }
  // B: text buttons before version 24 had no hover colours of their own.
  if (version < 24 && m_kind == ObjectKind::TEXTBUTTON) {
    Color(3) = 0x800000;
    m_wordB = 0xFFFFFF;
  }
  // C: list boxes before version 25.
  if (version < 25 && m_kind == ObjectKind::LISTBOX) Param(11) = 1;
}

void CPageObject::ApplyUpgradesDtoG(int version) {
  // D and E: lines were once stored with a 4-pixel margin, and later without their end
  // pixel.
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
  // F: a video's mask is blended through the image view since version 27.
  if (version < 27 && m_kind == ObjectKind::VIDEO && Picture(3).HasPixels()) {
    BackupImage();
    ApplyImageView();
    m_wordA = 1;
  }
  // G: input fields before version 28.
  if (version < 28 && m_kind == ObjectKind::INPUTFIELD) {
    m_imageView.pan = 0;
    Param(1) = 3;
    Color(3) = 0;
    FlagWord(3) = 0;
    m_imageView.keepZoom = 1;
  }
}

}  // namespace kov
