// The image view's side of reading: the backup of the mask and the layout after the
// record. The layout (fit to the rectangle or zoom) needs the picture transforms; until
// they exist here, a picture is shown as it was read.
#include "player/pages/page_object.h"

namespace kov {

void CPageObject::BackupImage() {
  const PictureBuffer& mask = Picture(3);
  m_backupPicture.Free();
  if (!mask.HasPixels()) return;
  m_backupPicture.pixels = mask.pixels;
  m_backupPicture.width = mask.width;
  m_backupPicture.height = mask.height;
}

void CPageObject::ApplyImageView() {}

}  // namespace kov
