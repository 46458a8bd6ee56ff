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
  NONE = 0,
  RUN_PROGRAM = 1,
  EXPLORE_FOLDER = 2,
  OPEN_DOCUMENT = 3,
  OPEN_DOCUMENT_2 = 4,
  OPEN_PROJECT = 5,
  EXIT = 6,
  FIRST_PAGE = 7,
  LAST_PAGE = 8,
  NEXT_PAGE = 9,
  PREVIOUS_PAGE = 10,
  GOTO_PAGE = 11,
  MINIMIZE = 12,
};

// What happens to the hover target when the mouse enters the object and leaves it.
enum class HoverTargetMode : int32_t {
  SHOW_WHILE_OVER = 0,
  SHOW_THEN_FADE = 1,
  SHOW_AND_KEEP = 2,
  HIDE = 3,
  RUN_CLICK_SCRIPT = 4,
};

// What a press does to a click target.
enum class ClickTargetMode : int32_t {
  SHOW_WHILE_HELD = 0,
  VIDEO_PLAY = 1,
  VIDEO_STOP = 2,
  VIDEO_PAUSE = 3,
  VIDEO_STEP_FORWARD = 4,
  VIDEO_STEP_BACK = 5,
  VIDEO_RATE_DOUBLE = 6,
  VIDEO_RATE_HALF = 7,
  SHOW = 8,
  HIDE_UNTIL_RELEASE = 9,
  TOGGLE = 10,
};

}  // namespace kov
