// The cursors that pages and objects name by number (1 to 17): 1 is resource 18007, 2 to
// 11 the resources 18026 to 18035, 17 resource 18008, and 12 to 16 the project's own
// cursors "CURSOR_1.CUR" to "CURSOR_5.CUR". An empty entry means the window's default.
#pragma once
#include <QCursor>
#include <QImage>
#include <array>
#include <optional>

namespace kov {

inline constexpr int kCursorTableSize = 17;
inline constexpr int kFirstProjectCursor = 12;
inline constexpr int kProjectCursorCount = 5;

// The picture of one of the player's cursor resources; a null image when there is none.
QImage CursorResourceImage(int resourceId);

class CursorTable {
 public:
  // Loads the twelve resource cursors.
  CursorTable();

  // Cursor n, or null when n is outside 1 to 17 or the entry is empty.
  const QCursor* Get(int n) const;
  void Set(int n, std::optional<QCursor> cursor);

 private:
  std::array<std::optional<QCursor>, kCursorTableSize> m_cursors;
};

}  // namespace kov
