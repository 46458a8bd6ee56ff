// Values and small records of the drawing layer, with their Win32 numbers, so that what a
// project or a renderer asks for passes through unchanged: raster operations, modes, text
// and frame-control flags, pens, brushes, bitmap and text metric records.
#pragma once
#include <cstdint>

#include "platform/base/colorref.h"

namespace kov {

// Raster capabilities (GetDeviceCaps(RASTERCAPS)). RC_PALETTE is never set here: every
// surface is true colour.
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;

// GetDeviceCaps indexes.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// Ternary raster operations: bits 16 to 23 are the truth table over pattern, source and
// destination; any such code works, these are the named ones.
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t SRCERASE = 0x00440328;
inline constexpr uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr uint32_t NOTSRCERASE = 0x001100A6;
inline constexpr uint32_t MERGECOPY = 0x00C000CA;
inline constexpr uint32_t MERGEPAINT = 0x00BB0226;
inline constexpr uint32_t PATCOPY = 0x00F00021;
inline constexpr uint32_t PATPAINT = 0x00FB0A09;
inline constexpr uint32_t PATINVERT = 0x005A0049;
inline constexpr uint32_t DSTINVERT = 0x00550009;
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Mapping modes: only MM_TEXT (one logical unit is one pixel, y downwards) exists here.
inline constexpr int MM_TEXT = 1;

// Text alignment (SetTextAlign).
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 0x0002;
inline constexpr unsigned ETO_CLIPPED = 0x0004;

// DrawText formats.
inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_EXTERNALLEADING = 0x0200;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

// DrawFrameControl kinds and states.
inline constexpr unsigned DFC_SCROLL = 3;
inline constexpr unsigned DFC_BUTTON = 4;
inline constexpr unsigned DFCS_SCROLLUP = 0x0000;
inline constexpr unsigned DFCS_SCROLLDOWN = 0x0001;
inline constexpr unsigned DFCS_SCROLLLEFT = 0x0002;
inline constexpr unsigned DFCS_SCROLLRIGHT = 0x0003;
inline constexpr unsigned DFCS_BUTTONPUSH = 0x0010;
inline constexpr unsigned DFCS_INACTIVE = 0x0100;
inline constexpr unsigned DFCS_PUSHED = 0x0200;
inline constexpr unsigned DFCS_FLAT = 0x4000;
inline constexpr unsigned DFCS_MONO = 0x8000;

// Region combination modes and region kinds (also GetClipBox's result).
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// A pen: solid or null. Width 0 and 1 are the one-pixel pen whose pixels follow the
// line rules of Dc; wider pens are drawn with round ends.
struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;

struct Brush {
  int style = BS_SOLID;
  COLORREF color = 0xFFFFFF;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// The stock objects a device context starts with or a renderer asks for.
inline constexpr Pen kBlackPen{PS_SOLID, 1, 0x000000};
inline constexpr Pen kWhitePen{PS_SOLID, 1, 0xFFFFFF};
inline constexpr Pen kNullPen{PS_NULL, 1, 0};
inline constexpr Brush kWhiteBrush{BS_SOLID, 0xFFFFFF};
inline constexpr Brush kBlackBrush{BS_SOLID, 0x000000};
inline constexpr Brush kNullBrush{BS_NULL, 0};

constexpr Pen SolidPen(COLORREF color, int width = 1) {
  return Pen{PS_SOLID, width, color};
}
constexpr Brush SolidBrush(COLORREF color) {
  return Brush{BS_SOLID, color};
}

// GetObject on a bitmap.
struct BITMAP {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;
  uint16_t bmPlanes = 1;
  uint16_t bmBitsPixel = 0;
};

// GetTextMetrics: the selected font's cell in pixels.
struct TEXTMETRIC {
  int32_t tmHeight = 0;  // ascent + descent
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;  // cell height minus character height
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
  int32_t tmOverhang = 0;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = 0;
};

}  // namespace kov
