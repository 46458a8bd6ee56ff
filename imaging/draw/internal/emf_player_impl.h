// The EMF player's shared parts: the record types, the objects and the device-context
// state a playback keeps, and the player, whose record families live in the
// emf_player*.cpp files and meet in the dispatch of emf_player.cpp.
//
// Coordinates: a record's logical coordinates pass through the world transform, the page
// transform (map mode, window and viewport) into the reference device's pixels, and then
// through the playback transform that maps the picture frame onto the destination. Paths
// and clip regions are kept in destination coordinates, as the platform kept them in device
// coordinates, so a transform changed in the middle of a path applies to what follows only.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "imaging/draw/emf_player.h"
#include "imaging/emf_header.h"
#include "platform/base/rect.h"

namespace kov::emf {

// Record types of the published format.
enum : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
};

constexpr int64_t kCoordLimit = int64_t{1} << 27;
constexpr size_t kMaxSavedStates = 1024;
constexpr double kMaxDevicePenWidth = 4096;
constexpr double kMaxGlyphPixels = 8192;

enum MapMode {
  MM_TEXT = 1,
  MM_LOMETRIC,
  MM_HIMETRIC,
  MM_LOENGLISH,
  MM_HIENGLISH,
  MM_TWIPS,
  MM_ISOTROPIC,
  MM_ANISOTROPIC
};

enum : uint32_t {
  TA_UPDATECP = 1,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  ETO_OPAQUE = 2,
  ETO_CLIPPED = 4,
  ETO_GLYPH_INDEX = 0x10,
  ETO_PDY = 0x2000,
};

// One record, its size already checked against the data.
struct Rec {
  const uint8_t* p;
  uint32_t size;

  uint32_t U32(size_t off) const {
    uint32_t v;
    std::memcpy(&v, p + off, 4);
    return v;
  }
  int32_t I32(size_t off) const { return static_cast<int32_t>(U32(off)); }
  int16_t I16(size_t off) const { return static_cast<int16_t>(p[off] | (p[off + 1] << 8)); }
  float F32(size_t off) const {
    float v;
    std::memcpy(&v, p + off, 4);
    return v;
  }
  double Coord(size_t off) const {
    return static_cast<double>(std::clamp<int64_t>(I32(off), -kCoordLimit, kCoordLimit));
  }
  QPointF Point(size_t off) const { return {Coord(off), Coord(off + 4)}; }
  QPointF Point16(size_t off) const {
    return {static_cast<double>(I16(off)), static_cast<double>(I16(off + 2))};
  }
  // A RECTL (left, top, right, bottom).
  QRectF Box(size_t off) const {
    return QRectF(QPointF(Coord(off), Coord(off + 4)), QPointF(Coord(off + 8), Coord(off + 12)));
  }
  // Whether `count` items of `each` bytes fit from `off` to the end of the record.
  bool Fits(uint64_t off, uint64_t count, uint64_t each) const {
    return off <= size && count * each <= size - off;
  }
};

inline QColor ColorOf(uint32_t c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

struct PenObj {
  bool null = false;
  bool cosmetic = true;
  double width = 0;
  int dash = 0;  // PS_SOLID … PS_DASHDOTDOT
  Qt::PenCapStyle cap = Qt::RoundCap;
  Qt::PenJoinStyle join = Qt::RoundJoin;
  QColor color = Qt::black;
};

struct BrushObj {
  enum Style { Solid, Null, Hatched, Pattern } style = Solid;
  QColor color = Qt::white;
  int hatch = 0;
  QImage pattern;
};

struct FontObj {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  uint8_t charset = 1;
  QString face;
};

struct GdiObject {
  enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
  PenObj pen;
  BrushObj brush;
  FontObj font;
};

struct DcState {
  int mapMode = MM_TEXT;
  double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
  double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
  QTransform world;
  PenObj pen;
  BrushObj brush;
  FontObj font;
  QColor textColor = Qt::black;
  QColor bkColor = Qt::white;
  int bkMode = 2;    // OPAQUE
  int fillMode = 1;  // ALTERNATE
  uint32_t textAlign = 0;
  int arcDirection = 1;  // counter-clockwise
  double miterLimit = 10;
  QPointF position;
  std::optional<QRegion> clip;  // destination coordinates; none: no clipping of our own
};

class Player {
 public:
  Player(QPainter& painter, const EmfHeader& header, const Rect& dest);
  EmfPlayResult Run(std::span<const uint8_t> data);

 private:
  // Plays one record; false when it is damaged.
  bool Play(uint32_t type, const Rec& r);

  // --- transforms and map modes (emf_player_transforms.cpp) ------------------

  // The records of this family that the dispatch hands on; false when one is damaged.
  bool PlayTransformRecord(uint32_t type, const Rec& r);
  void SetUpPlayback(const Rect& dest);
  QTransform Page() const;
  // Logical coordinates to destination coordinates.
  QTransform Full() const { return m_state.world * Page() * m_playback; }
  static double LinearScale(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }
  void SetMapMode(int mode);
  static bool Finite(const Rec& r, size_t off, int n);
  static QTransform XForm(const Rec& r, size_t off);

  // --- state, objects and painter set-up (emf_player_state.cpp) --------------

  // The records of this family that the dispatch hands on; false when one is damaged.
  bool PlayStateRecord(uint32_t type, const Rec& r);
  // deviceScale: destination pixels per unit of the coordinates the pen draws in.
  QPen MakePen(double deviceScale) const;
  QBrush MakeBrush() const;
  void PreparePainter(const QTransform& t, bool stroke, bool fill, double penScale);
  Qt::FillRule FillRule() const { return m_state.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill; }
  GdiObject* Slot(uint32_t index);
  void SelectStock(uint32_t id);
  bool CreatePen(const Rec& r);
  bool ExtCreatePen(const Rec& r);
  bool CreateBrush(const Rec& r);
  bool CreatePatternBrush(const Rec& r);
  bool CreateFont(const Rec& r);
  void Select(uint32_t index);

  // --- figures, paths and clipping (emf_player_paths.cpp) --------------------

  // The records of this family that the dispatch hands on; false when one is damaged.
  bool PlayFigureRecord(uint32_t type, const Rec& r);
  void ApplyClip();
  // A figure in logical coordinates: drawn now, or added to the path being recorded.
  void Emit(QPainterPath figure, bool fill, bool stroke);
  // Lines that continue from the current position (LineTo, PolylineTo, PolyBezierTo,
  // ArcTo); `segment` starts at the current position.
  void Continue(const QPainterPath& segment);
  void StrokeFillPath(bool stroke, bool fill);
  static QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool clockwiseOnScreen,
                              int closeKind, QPointF* endPoint = nullptr, QPointF* startPoint = nullptr);
  // Arcs turn counter-clockwise as the picture is seen, whatever way the axes point.
  bool ArcClockwiseInLogical() const;
  bool ReadPoints(const Rec& r, bool small, size_t countOff, size_t pointsOff, std::vector<QPointF>& pts);
  static void AddBeziers(QPainterPath& path, const std::vector<QPointF>& pts, size_t from);
  bool PolyRecord(uint32_t type, const Rec& r);
  bool PolyPolyRecord(bool polygon, bool small, const Rec& r);
  // Regions are cut to the surface (with a margin) before they are made: beyond it they
  // clip nothing, and QRegion fails on polygons that span millions of pixels.
  QRegion Everything() const { return QRegion(m_regionBounds.toAlignedRect()); }
  QRegion RectRegion(const QRectF& r) const;
  QRegion PolygonRegion(const QPolygonF& polygon, Qt::FillRule rule) const;
  QRegion LogicalRectRegion(const QRectF& box) const;
  void CombineClip(const QRegion& region, int mode);
  bool ExtSelectClipRgn(const Rec& r);

  // --- text (emf_player_text.cpp) --------------------------------------------

  QFont MakeFont(int pixelSize) const;
  bool Text(const Rec& r, bool wide);

  // --- bitmaps (emf_player_blits.cpp) ----------------------------------------

  // The DIB whose offset and size of header, then offset and size of rows, stand at `at`;
  // false when they reach past the record.
  static bool RecordDib(const Rec& r, size_t at, uint32_t usage, QImage* image, bool* bottomUp = nullptr);
  void FixAlpha(const QRectF& logical, const QTransform& t);
  static bool RasterOpMode(uint32_t rop, QPainter::CompositionMode* mode, bool* needsAlphaFix);
  // Fills the logical rectangle by a raster operation that takes no source.
  void PatternBlit(const QRectF& dest, uint32_t rop);
  // Draws source rectangle `src` of the picture into the logical rectangle (x, y, w, h);
  // negative sizes mirror.
  void ImageBlit(double x, double y, double w, double h, const QImage& image, QRectF src, uint32_t rop);
  bool BitBlt(const Rec& r, bool stretch);
  // StretchDIBits, and SetDIBitsToDevice, which draws the source at its own size.
  bool DibitsRecord(const Rec& r, bool stretch);

  QPainter& m_painter;
  EmfHeader m_header;
  QTransform m_base;
  std::optional<QRegion> m_baseClip;
  QRectF m_regionBounds;  // destination coordinates
  QTransform m_playback;
  double m_pixelsPerMmX = 1, m_pixelsPerMmY = 1;
  bool m_fixAlpha = false;
  DcState m_state;
  std::vector<DcState> m_saved;
  std::vector<GdiObject> m_objects;
  bool m_inPath = false;
  QPainterPath m_path;
};

}  // namespace kov::emf
