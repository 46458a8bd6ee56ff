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
  QImage image(kCursorArtSize, kCursorArtSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < static_cast<int>(art->rows.size()) && y < kCursorArtSize; ++y) {
    const std::string_view row = art->rows[static_cast<size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()) && x < kCursorArtSize; ++x) {
      const char c = row[static_cast<size_t>(x)];
      if (c == 'X') image.setPixel(x, y, 0xFF000000);
      if (c == '.') image.setPixel(x, y, 0xFFFFFFFF);
    }
  }
  return image;
}

CursorTable::CursorTable() {
  Set(1, ResourceCursor(18007));
  for (int n = 2; n <= 11; ++n) Set(n, ResourceCursor(18024 + n));
  Set(17, ResourceCursor(18008));
}

const QCursor* CursorTable::Get(int n) const {
  if (n < 1 || n > kCursorTableSize) return nullptr;
  const std::optional<QCursor>& c = m_cursors[static_cast<size_t>(n - 1)];
  return c ? &*c : nullptr;
}

void CursorTable::Set(int n, std::optional<QCursor> cursor) {
  if (n < 1 || n > kCursorTableSize) return;
  m_cursors[static_cast<size_t>(n - 1)] = std::move(cursor);
}

}  // namespace kov
