// What an external program object hands its host (ExternalAppSettings), and the parts of
// the launch that are plain arithmetic and text: the command line, where the program's
// window lies in the host and the corner cut out of the clip region.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/rect.h"

class QWidget;

namespace kov {

struct ExternalAppSettings {
  std::string command;     // a command line, "BROWSER", or an address (code page)
  std::string parameters;  // appended in double quotes; the address for "BROWSER"
  QWidget* parent = nullptr;
  Rect rectangle;  // in the parent
  int wait = 0;    // milliseconds after the window appeared (not for the browser)
  bool menu = false;
  bool cornerCut = false;
  bool sizingFrame = false;
  int topCrop = 0;
  int bottomCrop = 0;
  std::string findText;
  bool hidden = false;
  std::string excludeText;
  bool inset = false;
};

// What the launch starts: the program's command line, or the browser's for an address.
struct ExternalAppCommandLine {
  bool browser = false;
  std::string line;  // empty: nothing to start
};

// `browserCommand` gives the browser's command line for an address (GetBrowserCommand).
ExternalAppCommandLine MakeExternalAppCommandLine(
    const ExternalAppSettings& settings, const std::function<std::string(std::string_view)>& browserCommand);

// The host's rectangle: the object's, shrunk by 2 on each side with inset.
Rect ExternalAppHostRect(const ExternalAppSettings& settings);

// Where the program's window lies in a host of `width` by `height`: its menu bar and the
// two crops outside. An X client window holds no frame or caption, so only those move it.
Rect ProgramWindowPlacement(const ExternalAppSettings& settings, int width, int height);

// The rectangle cut out of the host's clip region with corner cut: the program's size
// grip and scroll-bar corner.
Rect ExternalAppCornerRect(const ExternalAppSettings& settings, int width, int height);

}  // namespace kov
