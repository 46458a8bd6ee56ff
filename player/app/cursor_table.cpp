/*
 * Holds the numbered cursors and fills in the resource ones at the first lookup. Set may come
 * before or after that lookup: an entry it has touched is marked and not overwritten.
 */
#include "player/app/cursor_table.h"

#include <QPixmap>

#include "resources/cursor_art.h"

namespace kov {

namespace {

std::optional<QCursor> ResourceCursor(int resourceId) {
  const CursorArt* art = FindCursorArt(resourceId);
  if (!art) return std::nullopt;
  return QCursor(QPixmap::fromImage(CursorResourceImage(resourceId)), art->hotX, art->hotY);
}

}  // namespace

QImage CursorResourceImage(int resourceId) {
  const CursorArt* art = FindCursorArt(resourceId);
  if (!art) return {};
  const CursorArtPixels pixels = CursorArtArgb(*art);
  // This QImage only borrows the local pixel buffer; the copy lets the picture outlive the
  // function.
  const QImage image = QImage(reinterpret_cast<const uchar*>(pixels.data()), kCursorArtSize, kCursorArtSize,
                              QImage::Format_ARGB32)
                           .copy();
  return image;
}

void CursorTable::MakeResourceCursors() const {
  m_resourcesMade = true;
  auto make = [this](int n, int resourceId) {
    const size_t i = static_cast<size_t>(n - 1);
    // An entry set to empty is marked as well, so it stays empty and no resource cursor replaces
    // it.
    if (!m_set[i]) m_cursors[i] = ResourceCursor(resourceId);
  };
  make(1, 18007);
  for (int n = 2; n <= 11; ++n) make(n, 18024 + n);
  make(17, 18008);
}

const QCursor* CursorTable::Get(int n) const {
  if (n < 1 || n > kCursorTableSize) return nullptr;
  if (!m_resourcesMade) MakeResourceCursors();
  const std::optional<QCursor>& c = m_cursors[static_cast<size_t>(n - 1)];
  // The pointer leads into the table, so a later Set of the same number changes what it shows.
  return c ? &*c : nullptr;
}

void CursorTable::Set(int n, std::optional<QCursor> cursor) {
  if (n < 1 || n > kCursorTableSize) return;
  m_cursors[static_cast<size_t>(n - 1)] = std::move(cursor);
  m_set[static_cast<size_t>(n - 1)] = true;
}

}  // namespace kov
