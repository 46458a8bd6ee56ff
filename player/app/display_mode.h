// The display-mode step of the main window's set-up: which resolution a project asks
// for, whether the screen is to be switched to it, and the switch through the display
// service (which on this system refuses, so the mode stays as it is).
#pragma once
#include <optional>

#include "platform/base/display_mode_service.h"
#include "platform/base/rect.h"
#include "player/document/player_settings.h"

namespace kov {

// 640×480 for index 0 and any unknown index, 800×600, 960×720, 1024×768 for 1 to 3.
Size ResolutionOfIndex(int index);

// The size to switch to, or none when the request is dropped: no change asked for, the
// screen has the target width already, or the target is larger without the force flag
// (without it the resolution is only ever lowered).
std::optional<Size> DisplayModeTarget(const PlayerSettings& settings, int screenWidth);

struct DisplayModeOutcome {
  bool changed = false;  // the mode must be restored on exit
  Size screen;           // the screen size from now on
};

// Tests the change, then makes it; a refused test or a failed change keeps `screen`.
DisplayModeOutcome ApplyDisplayMode(IDisplayModeService& service, Size target, Size screen);

}  // namespace kov
