// The main window's settings as a project stores them: window styles, size, layer, the
// backdrop behind the window, the palette-screen fallback, the display mode and the
// profile section. A plain value: the project reader fills a fresh one from these defaults
// (the main window's own) and the main window applies it when it is set up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/colorref.h"

namespace kov {

// What the backdrop window is told when the project asks for one.
struct BackdropSettings {
  int32_t on = 0;
  int32_t pictureMode = 0;  // 1 tile, 2 stretch, anything else once at the top left
  COLORREF color = 0;
  int32_t wholeScreen = 0;  // cover the whole screen instead of the work area
  int32_t hasPicture = 0;   // the stored flag; a block follows only when `on` is set too
  // The picture read from the project: width × height pixels of R, G, B, top row first.
  std::vector<uint8_t> pixels;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  bool pictureRead = false;  // a picture block was read into `pixels`
};

struct PlayerSettings {
  int32_t dragByBody = 1;
  BackdropSettings backdrop;
  int32_t windowLayer = 0;  // non-zero: the window is topmost
  int32_t desktopMode = 0;  // the window sits on the desktop, below every other window
  int32_t kioskMode = 0;
  std::string title = "Untitled";
  int32_t caption = 1;
  int32_t border = 0;  // the player draws its own one-pixel border
  int32_t shapedWindow = 0;
  int32_t clientWidth = 100;
  int32_t clientHeight = 100;
  int32_t paletteAction = 0;  // on a palette screen: 1 open paletteFile, 2 go to palettePage
  std::string paletteFile;
  std::string palettePage;
  int32_t rememberPosition = 0;
  std::string profileSection = "KOV";
  int32_t ignorePagePalettes = 1;
  int32_t seeThrough = 0;  // the page colour is not painted
  int32_t displayModeChange = 0;
  int32_t forceDisplayModeChange = 0;  // change even to a larger resolution
  int32_t resolutionIndex = 0;         // 0 640×480, 1 800×600, 2 960×720, 3 1024×768
  int32_t processPriority = 1;         // 0 high, 2 idle, other values normal
  int32_t minimizeBox = 1;
  int32_t maximizeBox = 0;
  int32_t resizable = 0;  // a sizing frame, only together with a caption
  int32_t flashInstallWithoutAsking = 0;
  int32_t reserved50 = 0;  // stored from version 19 on, kept, not used
};

}  // namespace kov
