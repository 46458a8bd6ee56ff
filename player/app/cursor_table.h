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
  // Cursor n, or null when n is outside 1 to 17 or the entry is empty. The twelve resource
  // cursors are made at the first call: making them costs the start a millisecond.
  const QCursor* Get(int n) const;
  // An entry set here is kept when the resource cursors are made.
  void Set(int n, std::optional<QCursor> cursor);

 private:
  void MakeResourceCursors() const;

  mutable std::array<std::optional<QCursor>, kCursorTableSize> m_cursors;
  std::array<bool, kCursorTableSize> m_set{};
  mutable bool m_resourcesMade = false;
};

}  // namespace kov
