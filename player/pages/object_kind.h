// The numbers that an object record stores for what an object is, what its release does
// and what it does to the objects it names. The values are part of the file format.
#pragma once
#include <cstdint>

namespace kov {

// 8, 9 and 26 are not used; a record may still carry them, or any other number, and such
// an object is kept as it was read and does nothing (IsKnownObjectKind says so).
enum class ObjectKind : int32_t {
  NONE = 0,
  TEXT = 1,
  RECTANGLE = 2,
  IMAGE = 3,
  HOTSPOT = 4,
  IMAGEBUTTON = 5,
  LINE = 6,
  CIRCLE = 7,
  GROUP = 10,
  TEXTBUTTON = 11,
  VIDEO = 12,
  POLYGON = 13,
  METAFILE = 14,
  PARAGRAPH = 15,
  ANIMATEDGIF = 16,
  SCRIPT = 17,
  PANORAMA = 18,
  MATRIX = 19,
  EFFECT = 20,
  PLUGIN = 21,
  INPUTFIELD = 22,
  MCIMEDIA = 23,
  EXTERNALAPP = 24,
  WEBBROWSER = 25,
  FLASH = 27,
  TIMEROBJECT = 28,
  LISTBOX = 29,
  SHAPEDHOTSPOT = 30,
};

bool IsKnownObjectKind(ObjectKind kind);

// What releasing the mouse button over the object does; any other value does nothing
// (the click script still runs).
enum class ObjectAction : int32_t {
  kNone = 0,
  kRunProgram = 1,
  kExploreFolder = 2,
  kOpenDocument = 3,
  kOpenDocument2 = 4,
  kOpenProject = 5,
  kExit = 6,
  kFirstPage = 7,
  kLastPage = 8,
  kNextPage = 9,
  kPreviousPage = 10,
  kGotoPage = 11,
  kMinimize = 12,
};

// What happens to the hover target when the mouse enters the object and leaves it.
enum class HoverTargetMode : int32_t {
  kShowWhileOver = 0,
  kShowThenFade = 1,
  kShowAndKeep = 2,
  kHide = 3,
  kRunClickScript = 4,
};

// What a press does to a click target.
enum class ClickTargetMode : int32_t {
  kShowWhileHeld = 0,
  kVideoPlay = 1,
  kVideoStop = 2,
  kVideoPause = 3,
  kVideoStepForward = 4,
  kVideoStepBack = 5,
  kVideoRateDouble = 6,
  kVideoRateHalf = 7,
  kShow = 8,
  kHideUntilRelease = 9,
  kToggle = 10,
};

}  // namespace kov
