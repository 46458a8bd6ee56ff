// The window system of the external program window over the X connection the application
// holds. Only the xcb platform has one: elsewhere (Wayland, offscreen) there is no window
// of another program that this one could find and embed.
#pragma once
#include <memory>

#include "media/externalapp/window_system.h"

namespace kov {

// The X server's windows; none when the application does not run on the xcb platform.
std::unique_ptr<IWindowSystem> MakeXcbWindowSystem();

}  // namespace kov
