/*
 * Answers metric and colour queries from fixed tables, except for the screen sizes, which are read
 * from Qt at each call. GetSystemMetrics tries those live indexes first and then searches the
 * metric table by key, while GetSysColor uses its index directly as a position.
 */
#include "platform/qt/system_metrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>
#include <utility>

namespace kov {

namespace {

// The values of the classic look at 96 dots per inch.
constexpr std::array<std::pair<int, int>, 38> kMetrics = {{
    {SM_CXVSCROLL, 16},    {SM_CYHSCROLL, 16},   {SM_CYCAPTION, 18},   {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},      {SM_CXDLGFRAME, 3},   {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},     {SM_CXICON, 32},      {SM_CYICON, 32},      {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},     {SM_CYMENU, 19},      {SM_MOUSEPRESENT, 1}, {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},    {SM_SWAPBUTTON, 0},   {SM_CXMIN, 112},      {SM_CYMIN, 27},
    {SM_CXSIZE, 18},       {SM_CYSIZE, 18},      {SM_CXFRAME, 4},      {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},  {SM_CYMINTRACK, 27},  {SM_CXDOUBLECLK, 4},  {SM_CYDOUBLECLK, 4},
    {SM_CMOUSEBUTTONS, 3}, {SM_CXEDGE, 2},       {SM_CYEDGE, 2},       {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},     {SM_CYSMCAPTION, 15}, {SM_CXDRAG, 4},       {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},  {SM_CYMENUCHECK, 13},
}};

// The position is the colour index, so the order must stay and the unused entry 25 must keep its
// place, or COLOR_HOTLIGHT would no longer be found at 26.
constexpr std::array<COLORREF, 27> kColors = {
    MakeRgb(192, 192, 192),  // COLOR_SCROLLBAR
    MakeRgb(0, 128, 128),    // COLOR_BACKGROUND
    MakeRgb(0, 0, 128),      // COLOR_ACTIVECAPTION
    MakeRgb(128, 128, 128),  // COLOR_INACTIVECAPTION
    MakeRgb(192, 192, 192),  // COLOR_MENU
    MakeRgb(255, 255, 255),  // COLOR_WINDOW
    MakeRgb(0, 0, 0),        // COLOR_WINDOWFRAME
    MakeRgb(0, 0, 0),        // COLOR_MENUTEXT
    MakeRgb(0, 0, 0),        // COLOR_WINDOWTEXT
    MakeRgb(255, 255, 255),  // COLOR_CAPTIONTEXT
    MakeRgb(192, 192, 192),  // COLOR_ACTIVEBORDER
    MakeRgb(192, 192, 192),  // COLOR_INACTIVEBORDER
    MakeRgb(128, 128, 128),  // COLOR_APPWORKSPACE
    MakeRgb(0, 0, 128),      // COLOR_HIGHLIGHT
    MakeRgb(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    MakeRgb(192, 192, 192),  // COLOR_BTNFACE
    MakeRgb(128, 128, 128),  // COLOR_BTNSHADOW
    MakeRgb(128, 128, 128),  // COLOR_GRAYTEXT
    MakeRgb(0, 0, 0),        // COLOR_BTNTEXT
    MakeRgb(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    MakeRgb(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    MakeRgb(0, 0, 0),        // COLOR_3DDKSHADOW
    MakeRgb(192, 192, 192),  // COLOR_3DLIGHT
    MakeRgb(0, 0, 0),        // COLOR_INFOTEXT
    MakeRgb(255, 255, 225),  // COLOR_INFOBK
    MakeRgb(192, 192, 192),  // 25, unused
    MakeRgb(0, 0, 255),      // COLOR_HOTLIGHT
};

// Null when there is no application object or it is not a GUI one, as well as when Qt has no
// screen; callers fall back to a fixed size.
const QScreen* PrimaryScreen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                      : nullptr;
}

}  // namespace

Size ScreenSize() {
  if (const QScreen* screen = PrimaryScreen())
    return Size{screen->geometry().width(), screen->geometry().height()};
  return Size{1024, 768};
}

Rect ScreenWorkArea() {
  if (const QScreen* screen = PrimaryScreen()) {
    const QRect a = screen->availableGeometry();
    // Right and bottom lie one past the last pixel. QRect's own right() is one less: for left 0
    // and width 1920 it gives 1919, where 1920 is needed here.
    return Rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
  }
  const Size s = ScreenSize();
  return Rect{0, 0, s.cx, s.cy};
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return ScreenSize().cx;
    case SM_CYSCREEN:
      return ScreenSize().cy;
    case SM_CXFULLSCREEN:
      return ScreenWorkArea().Width();
    // The 18 matches SM_CYCAPTION in the table and must change with it. Without a screen this
    // gives 768 - 18 = 750.
    case SM_CYFULLSCREEN:
      // The work area less a window caption, as a maximised window's client area.
      return ScreenWorkArea().Height() - 18;
    default:
      break;
  }
  for (const auto& [i, value] : kMetrics) {
    if (i == index) return value;
  }
  // Zero is also the real value of SM_SWAPBUTTON, so a caller cannot tell an unknown index by it.
  return 0;
}

COLORREF GetSysColor(int index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. The 0
  // returned is also black.
  if (index < 0 || index >= static_cast<int>(kColors.size())) return 0;
  return kColors[static_cast<size_t>(index)];
}

}  // namespace kov
