// The image view's side of reading: the backup of the mask and the layout after the
// record, which waits for the object's first use.
#include "player/pages/page_object.h"

namespace kov {

void CPageObject::BackupImage() {
  const PictureBuffer& mask = Picture(ImageFields::kMask);
  m_backupPicture.Free();
  if (!mask.HasPixels()) return;
  m_backupPicture.pixels = mask.pixels;
  m_backupPicture.width = mask.width;
  m_backupPicture.height = mask.height;
}

void CPageObject::ApplyImageView() {
  EnsureImageLayout();
  // Only the kinds that share the picture transform have a layout to make.
  switch (m_kind) {
    case ObjectKind::IMAGE:
    case ObjectKind::HOTSPOT:
    case ObjectKind::VIDEO:
    case ObjectKind::POLYGON:
    case ObjectKind::SHAPEDHOTSPOT:
      break;
    default:
      return;
  }
  if (m_imageView.fitted != 0)
    SetImageRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  else
    ZoomImage(m_imageView.keepZoom != 0 ? m_imageView.zoom : 100, nullptr);
}

void CPageObject::RunPendingLayout() {
  const uint8_t pending = m_pendingLayout;
  m_pendingLayout = 0;
  if ((pending & kLayoutOfUpgradeF) != 0) {
    ApplyImageView();
    Word(VideoFields::kBlending) = 1;
  }
  if ((pending & kLayoutAfterRead) != 0) ApplyImageView();
}

}  // namespace kov
