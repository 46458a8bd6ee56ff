/*
 * Maps a project's resolution index to a size, decides from the screen width whether to switch,
 * and makes the switch through the display service.
 */
#include "player/app/display_mode.h"

namespace kov {

Size ResolutionOfIndex(int index) {
  switch (index) {
    case 1:
      return {800, 600};
    case 2:
      return {960, 720};
    case 3:
      return {1024, 768};
    default:
      return {640, 480};
  }
}

// Only widths are compared. For 800×600, a screen 1024 wide is switched, while one 640 wide is
// switched only with the force flag.
std::optional<Size> DisplayModeTarget(const PlayerSettings& settings, int screenWidth) {
  if (!settings.displayModeChange) return std::nullopt;
  const Size target = ResolutionOfIndex(settings.resolutionIndex);
  if (screenWidth == target.cx) return std::nullopt;
  if (settings.forceDisplayModeChange || screenWidth >= target.cx) return target;
  return std::nullopt;
}

DisplayModeOutcome ApplyDisplayMode(IDisplayModeService& service, Size target, Size screen) {
  DisplayModeOutcome outcome{false, screen};
  if (service.Test(target.cx, target.cy) != DisplayChangeResult::Successful) return outcome;
  const DisplayChangeResult result = service.Change(target.cx, target.cy);
  // A mode that needs a restart counts as changed, but is not in effect yet, so `screen` keeps the
  // old size.
  if (result == DisplayChangeResult::Successful || result == DisplayChangeResult::RestartNeeded) {
    outcome.changed = true;
  }
  if (result == DisplayChangeResult::Successful) outcome.screen = target;
  return outcome;
}

}  // namespace kov
