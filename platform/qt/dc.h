// The device context (HDC) of the drawing layer: GDI's drawing model over a QImage.
//
// A context draws into a surface, a Bitmap. A device context (a window's back buffer, a
// print page, the screen) keeps its surface; a memory context starts with a 1 × 1
// monochrome bitmap and draws into whichever bitmap is selected into it. Coordinates given
// to drawing calls are logical: device = logical - window origin + viewport origin.
// Clip regions are in device coordinates, clip boxes in logical ones.
//
// GDI's pixel rules, where they differ from QPainter's, are kept here and only here:
//  - Rectangle(l, t, r, b) and Ellipse(l, t, r, b) with a pen cover columns l to r - 1 and
//    rows t to b - 1 (the pen runs on the last column and row inside); without a pen the
//    fill covers one column and row less.
//  - Lines leave out their end point; a one-pixel line is drawn with Bresenham's steps.
//  - Polygon fills by the context's fill mode (ALTERNATE, odd-even, by default), then the
//    pen outlines the closed path.
//  - FillRect, PatBlt and the blits cover [left, right) × [top, bottom); negative extents
//    of PatBlt are normalised; negative extents of StretchBlt mirror.
//  - Blits between monochrome and colour surfaces follow GDI: colour to monochrome makes
//    pixels of the source context's background colour white and all others black;
//    monochrome to colour makes white the destination's background colour and black its
//    text colour.
//  - Nothing is antialiased, text included. Every pixel written has its fourth byte 0xFF.
#pragma once
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/bitmap_info.h"
#include "platform/base/colorref.h"
#include "platform/base/rect.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/font.h"
#include "platform/qt/gdi_types.h"
#include "platform/qt/region.h"

namespace kov {

// What a device reports through GetDeviceCaps.
struct DeviceCaps {
  int rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
  int technology = DT_RASDISPLAY;
  int horzRes = 0;  // 0: the surface's width
  int vertRes = 0;  // 0: the surface's height
  int logPixels = 96;
};

class Dc {
 public:
  // A device context over `surface` (not null), which it keeps for its life.
  explicit Dc(BitmapPtr surface, const DeviceCaps& caps = DeviceCaps());
  // A device context standing for the screen: true colour, the screen's size in its
  // capabilities. Its own surface is 1 × 1; nothing reads the screen's pixels.
  static std::unique_ptr<Dc> CreateScreenDC();
  // CreateCompatibleDC: a memory context with the capabilities of `dc` (the screen's for
  // null) and a 1 × 1 monochrome bitmap selected.
  static std::unique_ptr<Dc> CreateCompatibleDC(const Dc* dc);

  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;
  ~Dc();

  bool IsMemoryDC() const { return m_isMemory; }
  int GetDeviceCaps(int index) const;
  const DeviceCaps& Caps() const { return m_caps; }

  // Bitmaps. CreateCompatibleBitmap takes the format of the context's surface (so a fresh
  // memory context gives monochrome bitmaps, as in GDI); null for sizes of 0 or less or
  // beyond the bitmap limits.
  BitmapPtr CreateCompatibleBitmap(int width, int height) const;
  // SelectObject(bitmap) on a memory context: returns the bitmap selected before; null
  // (and nothing changes) for a device context or a null bitmap.
  BitmapPtr SelectBitmap(BitmapPtr bitmap);
  const BitmapPtr& CurrentBitmap() const { return m_state.surface; }
  // The surface's pixels as they are now.
  const QImage& SurfaceImage() const { return m_state.surface->Image(); }

  // Selected objects; each returns the one selected before.
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  Font SelectFont(const Font& font);
  const Pen& CurrentPen() const { return m_state.pen; }
  const Brush& CurrentBrush() const { return m_state.brush; }
  const Font& CurrentFont() const { return m_state.font; }

  // Attributes; each setter returns the previous value.
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_state.textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_state.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_state.bkMode; }
  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const { return m_state.textAlign; }
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return m_state.polyFillMode; }
  int SetMapMode(int mode);
  int GetMapMode() const { return MM_TEXT; }

  // Coordinates.
  Point SetWindowOrg(int x, int y);
  Point GetWindowOrg() const { return m_state.windowOrg; }
  Point SetViewportOrg(int x, int y);
  Point GetViewportOrg() const { return m_state.viewportOrg; }
  Point LPtoDP(Point p) const;
  Point DPtoLP(Point p) const;
  Rect LPtoDP(const Rect& r) const;
  Rect DPtoLP(const Rect& r) const;

  // Clipping. The device clip stands for the system's part of a window's context (the
  // paint's update region); it is not changed by SelectClipRgn. Both in device coordinates.
  void SetDeviceClip(std::optional<Region> region);
  // SelectClipRgn: a copy of region becomes the clip; none removes it. Returns the kind
  // of the resulting visible region.
  int SelectClipRgn(const Region* region);
  // IntersectClipRect / ExcludeClipRect with a logical rectangle.
  int IntersectClipRect(const Rect& r);
  int ExcludeClipRect(const Rect& r);
  // GetClipRgn: the selected clip region (device coordinates), none when there is none.
  std::optional<Region> GetClipRgn() const { return m_state.clip; }
  // GetClipBox: the bounding box of the visible part (surface ∩ device clip ∩ clip) in
  // logical coordinates, and its kind (NULLREGION, SIMPLEREGION or COMPLEXREGION).
  int GetClipBox(Rect& box) const;
  Rect GetClipBox() const;
  // RectVisible / PtVisible with logical coordinates.
  bool RectVisible(const Rect& r) const;
  bool PtVisible(int x, int y) const;

  // SaveDC returns the new save level (1 for the first); RestoreDC takes a level, or a
  // negative count back from the newest (-1 the last saved). False when there is no such.
  int SaveDC();
  bool RestoreDC(int level);

  // Pixels.
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside the visible part
  COLORREF SetPixel(int x, int y, COLORREF color);

  // Filled and outlined shapes.
  void FillRect(const Rect& r, const Brush& brush);
  void FillSolidRect(const Rect& r, COLORREF color) { FillRect(r, SolidBrush(color)); }
  // FrameRect: a one-pixel border inside r with the brush.
  void FrameRect(const Rect& r, const Brush& brush);
  void InvertRect(const Rect& r);
  // Draw3dRect: top and left edge in topLeft, right and bottom edge in bottomRight, one
  // pixel wide, all inside r.
  void Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight);
  bool Rectangle(int left, int top, int right, int bottom);
  bool Ellipse(int left, int top, int right, int bottom);
  bool Polygon(const Point* points, int count);
  bool Polyline(const Point* points, int count);
  Point MoveTo(int x, int y);
  bool LineTo(int x, int y);
  Point GetCurrentPosition() const { return m_state.position; }
  // PatBlt with PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS (any ternary code
  // without source works).
  bool PatBlt(int x, int y, int width, int height, uint32_t rop);
  // DrawFocusRect: inverts every other pixel of r's one-pixel border; twice restores it.
  void DrawFocusRect(const Rect& r);

  // Blits from another context (or this one); the source's clip is not consulted, pixels
  // outside the source surface are not copied.
  bool BitBlt(int x, int y, int width, int height, const Dc& src, int srcX, int srcY, uint32_t rop);
  bool StretchBlt(int x, int y, int width, int height, const Dc& src, int srcX, int srcY, int srcWidth,
                  int srcHeight, uint32_t rop);

  // DIB transfers. bits holds the DIB rows (stride DibStride(width, bit count)); rows
  // that bits does not hold whole make the call fail. Bit counts 1, 4, 8 (with the colour
  // table of info), 16 (5-5-5), 24 and 32, BI_RGB only.
  // StretchDIBits: for a bottom-up DIB srcY counts from the bottom edge, as in GDI (the
  // whole picture is 0, 0, width, height either way); returns the number of source rows,
  // 0 on failure.
  int StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                    std::span<const uint8_t> bits, const BITMAPINFO& info, uint32_t usage, uint32_t rop);
  // SetDIBitsToDevice: bits hold scan lines startScan to startScan + scanCount - 1 (of a
  // bottom-up DIB, counted from the bottom); srcY is the source rectangle's lower edge
  // counted from the bottom, as in GDI. Returns the number of scan lines set, 0 on failure.
  int SetDIBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int startScan, int scanCount,
                        std::span<const uint8_t> bits, const BITMAPINFO& info, uint32_t usage);
  // GetDIBits of a bitmap through this context. With no bits buffer (an empty span) and a
  // bit count of 0 in info, fills the whole header from the bitmap; with no buffer and a
  // bit count set, completes the header (biSizeImage, the colour table). With a buffer,
  // writes scan lines startScan to startScan + scanCount - 1 in the header's bit count
  // (1, 24 or 32) and orientation; returns the number of lines written, 0 on failure.
  int GetDIBits(const Bitmap& bitmap, int startScan, int scanCount, std::span<uint8_t> bits, BITMAPINFO& info,
                uint32_t usage) const;
  // CreateDIBitmap with CBM_INIT: a bitmap compatible with this context holding the DIB.
  // Null on a bad header, short bits or a size beyond the limits.
  BitmapPtr CreateDIBitmap(const BITMAPINFOHEADER& header, std::span<const uint8_t> bits,
                           const BITMAPINFO& info, uint32_t usage) const;

  // Text: bytes in the selected font's code page.
  bool TextOut(int x, int y, std::string_view text);
  // ETO_OPAQUE fills rect with the background colour; ETO_CLIPPED clips the text to it.
  bool ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text);
  // DrawText with DT_SINGLELINE, DT_VCENTER, DT_BOTTOM, DT_CENTER, DT_RIGHT, DT_WORDBREAK
  // (between words; a word wider than the rectangle stays whole), DT_NOCLIP, DT_NOPREFIX
  // (otherwise "&x" underlines x and "&&" is "&"), DT_EXTERNALLEADING and DT_CALCRECT
  // (which only measures: right := left + widest line, bottom := top + height). Lines go
  // out through the context's text alignment, as in GDI, so a TA_CENTER left on the
  // context moves them. Returns the height of the text (from r.top to the bottom of the
  // text when vertically placed).
  int DrawText(std::string_view text, Rect& r, unsigned format);
  // GetTextExtentPoint32: the advance width and the font's cell height; (0, 0) for an
  // empty text.
  Size GetTextExtentPoint32(std::string_view text) const;
  TEXTMETRIC GetTextMetrics() const;

  // DrawFrameControl with DFC_BUTTON (DFCS_BUTTONPUSH) and DFC_SCROLL (the four arrows),
  // and the states DFCS_PUSHED, DFCS_FLAT, DFCS_MONO and DFCS_INACTIVE, in the classic
  // look and colours whatever the Qt style is.
  bool DrawFrameControl(const Rect& r, unsigned kind, unsigned state);

  // Straight to the surface's rows: the painting's hot paths. Each applies where the
  // visible part is one rectangle (always, in a paint's off-screen context) and returns
  // false, changing nothing, where it does not, so that the caller takes the general call,
  // which gives the same pixels. Coordinates are logical; the origins, the clip and the
  // opaque fourth byte are taken care of here.

  // One row of the visible part of a placed rectangle: count surface words (see
  // platform/base/surface_pixel.h) from pixels, which are column and row of the rectangle.
  struct SurfaceRow {
    uint32_t* pixels;
    int count;
    int column;
    int row;
  };
  // Calls fn for each row of the part of (x, y, width, height) that is visible, on any
  // surface format (what is written to a monochrome surface is the caller's business).
  // True, calling nothing, when nothing is visible.
  bool ForVisibleRows(int x, int y, int width, int height, const std::function<void(const SurfaceRow&)>& fn);
  // width × height pixels (R, G, B, rows top first) with the top-left corner at (x, y); with
  // a key, pixels of exactly that colour leave the surface as it was. True colour only.
  bool BlitRgb24(const uint8_t* pixels, int width, int height, int x, int y, std::optional<COLORREF> key);
  // BitBlt with SRCCOPY between true-colour surfaces, rows copied straight.
  bool CopySurfaceRows(int x, int y, int width, int height, const Dc& src, int srcX, int srcY);
  // FillSolidRect of the normalised rectangle on a true-colour surface.
  bool FillSurfaceRows(const Rect& r, COLORREF color);
  // width × height pixels of the surface at (x, y) as R, G, B rows, whatever the clip;
  // pixels outside the surface read black.
  std::vector<uint8_t> ReadRgb24(int x, int y, int width, int height) const;

  // For drawing that GDI has no call for here (the metafile player): runs fn with a
  // painter on the surface, translated to logical coordinates, clipped to the visible
  // part, without antialiasing.
  void PaintWith(const std::function<void(QPainter&)>& fn);

 private:
  struct State {
    BitmapPtr surface;
    Pen pen = kBlackPen;
    Brush brush = kWhiteBrush;
    Font font;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    Point windowOrg;
    Point viewportOrg;
    Point position;
    std::optional<Region> clip;  // device coordinates
  };

  Dc(BitmapPtr surface, const DeviceCaps& caps, bool isMemory);

  friend class DcPixels;
  friend class DcPainter;

  // The visible part in device coordinates: surface ∩ device clip ∩ clip.
  QRegion VisibleRegion() const;
  Point Offset() const;  // device - logical
  COLORREF SurfaceColor(COLORREF color) const;
  void DrawLineDevice(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY, bool lastPoint);
  void FillPolygonDevice(const std::vector<Point>& points, int fillMode, const Brush& brush);
  void DrawTextLine(int x, int y, const QString& line, const Rect* clip);

  DeviceCaps m_caps;
  bool m_isMemory;
  std::optional<Region> m_deviceClip;
  State m_state;
  std::vector<State> m_saved;
};

}  // namespace kov
