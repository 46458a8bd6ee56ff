// The metafile picture's renderer: the picture fills the object's rectangle, mirrored by
// handing the player a rectangle whose edges are swapped.
#include <utility>

#include "imaging/metafile.h"
#include "platform/qt/dc.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/page_object.h"

namespace kov {

void CPageObject::DrawMetafile(Dc& dc) {
  Rect m = DrawnRect(*this);
  const int32_t mirror = Param(MetafileFields::kMirroring);
  if (mirror == 1 || mirror == 3) std::swap(m.top, m.bottom);
  if (mirror == 2 || mirror == 3) std::swap(m.left, m.right);
  if (m_metafile) m_metafile->Draw(dc, m, 0);
}

}  // namespace kov
