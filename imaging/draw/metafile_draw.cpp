// Playing a metafile picture into its placed rectangle, through the EMF player.
#include <QPainter>

#include "imaging/draw/emf_player.h"
#include "imaging/metafile.h"
#include "platform/qt/dc.h"

namespace kov {

void CMMetaFile::Draw(QPainter& painter, const Rect& rect, int mode) const {
  if (!HasMetafile()) return;
  PlayEnhMetaFile(painter, m_bits, PlacedRect(rect, mode));
}

void CMMetaFile::Draw(Dc& dc, const Rect& rect, int mode) const {
  if (!HasMetafile()) return;
  dc.PaintWith([&](QPainter& painter) { Draw(painter, rect, mode); });
}

}  // namespace kov
