// Where the main window goes when it is set up, and the placement that waits until the
// window is shown (a position of (0, 0) is applied only then).
#pragma once
#include <vector>

#include "platform/base/rect.h"

namespace kov {

class PlayerWindow;

// SetWindowPos's insert-after windows and flags, as far as the player uses them.
enum class ZOrder { Keep, Top, Bottom, Topmost, NotTopmost };
inline constexpr unsigned kSwpNoSize = 0x0001;
inline constexpr unsigned kSwpNoMove = 0x0002;
inline constexpr unsigned kSwpNoZOrder = 0x0004;
inline constexpr unsigned kSwpNoActivate = 0x0010;

struct WindowPlacement {
  ZOrder insertAfter = ZOrder::Keep;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  unsigned flags = 0;

  void Apply(PlayerWindow& window) const;
};

enum class PositionKind {
  MoveNow,    // move there at once
  CentreNow,  // centred on the screen, at once
  WhenShown,  // (0, 0), applied after the window is shown
};

struct InitialPosition {
  PositionKind kind = PositionKind::MoveNow;
  int x = 0;
  int y = 0;
};

// The set-up's position rule. With `remember` the stored "X" and "Y" are used: either
// negative centres the window, both 0 waits until it is shown, anything else is taken,
// unless a window there would meet none of `screens` (a screen that is gone), which
// centres it too. Without `remember` the window is centred by integer halves, and a
// centre of (0, 0) again waits until the window is shown.
InitialPosition ChooseInitialPosition(bool remember, int storedX, int storedY, Size screen, Size window,
                                      const std::vector<Rect>& screens);

}  // namespace kov
