// What the external program window needs of the window system: the top-level windows
// in stacking order and what it reads of each to find the started program's window, and
// the two requests it makes of that window once embedded. The X server implements it
// (xcb_window_system.h); tests fake it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kov {

// An X window id.
using NativeWindowId = uint32_t;

class IWindowSystem {
 public:
  virtual ~IWindowSystem() = default;

  // The top-level windows a window manager would manage, top of the stack first.
  virtual std::vector<NativeWindowId> TopLevelWindows() = 0;
  // The process id the window's client wrote on it (_NET_WM_PID); nothing without one.
  virtual std::optional<int> WindowPid(NativeWindowId window) = 0;
  // The process id of the client that made the window, as the server knows it; nothing
  // when the server cannot tell.
  virtual std::optional<int> ClientPid(NativeWindowId window) = 0;
  // The title in UTF-8; empty without one.
  virtual std::string Title(NativeWindowId window) = 0;
  // The window names a parent or owner (WM_TRANSIENT_FOR).
  virtual bool HasOwner(NativeWindowId window) = 0;

  // The window still exists.
  virtual bool Exists(NativeWindowId window) = 0;
  // Raises the window above its siblings.
  virtual void Raise(NativeWindowId window) = 0;
  // Asks the window's client to close it (WM_DELETE_WINDOW) when the window says it
  // takes that request; false when it does not.
  virtual bool RequestClose(NativeWindowId window) = 0;
};

}  // namespace kov
