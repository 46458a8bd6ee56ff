/*
 * Chooses the main window's first position from the stored one or the screen's centre, and passes
 * a placement on to the window. The choice moves nothing itself: its kind tells the caller when to
 * apply it.
 */
#include "player/app/window_placement.h"

#include "player/app/player_window.h"

namespace kov {

void WindowPlacement::Apply(PlayerWindow& window) const {
  window.SetWindowPos(*this);
}

InitialPosition ChooseInitialPosition(bool remember, int storedX, int storedY, Size screen, Size window,
                                      const std::vector<Rect>& screens) {
  // A 800 by 600 window on a 1920 by 1080 screen gets (560, 240); a window larger than the screen
  // gets negative values.
  const int centreX = (screen.cx - window.cx) / 2;
  const int centreY = (screen.cy - window.cy) / 2;
  if (remember) {
    if (storedX < 0 || storedY < 0) return {PositionKind::CentreNow, centreX, centreY};
    if (storedX == 0 && storedY == 0) return {PositionKind::WhenShown, 0, 0};
    const Rect there{storedX, storedY, storedX + window.cx, storedY + window.cy};
    bool meetsAScreen = false;
    for (const Rect& s : screens) {
      Rect overlap;
      if (IntersectRect(overlap, there, s)) meetsAScreen = true;
    }
    // With no screens listed nothing can be checked, so the stored position is taken.
    if (!screens.empty() && !meetsAScreen) return {PositionKind::CentreNow, centreX, centreY};
    return {PositionKind::MoveNow, storedX, storedY};
  }
  if (centreX == 0 && centreY == 0) return {PositionKind::WhenShown, 0, 0};
  return {PositionKind::MoveNow, centreX, centreY};
}

}  // namespace kov
