// EMF record player over QPainter.
//
// Coordinates: a record's logical coordinates pass through the world transform, the page
// transform (map mode, window and viewport) into the reference device's pixels, and then
// through the playback transform that maps the picture frame onto the destination. Paths
// and clip regions are kept in destination coordinates, as the platform kept them in device
// coordinates, so a transform changed in the middle of a path applies to what follows only.
#include "imaging/draw/emf_player.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "imaging/draw/emf_dib.h"
#include "platform/base/codepage.h"
#include "platform/qt/font_mapping.h"

namespace kov {

namespace {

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

QColor ColorOf(uint32_t c) {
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
  Player(QPainter& painter, const EmfHeader& header, const Rect& dest)
      : m_painter(painter), m_header(header), m_objects(header.handleCount) {
    m_base = painter.transform();
    if (painter.hasClipping()) m_baseClip = painter.clipRegion();
    m_regionBounds = QRectF(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    if (painter.device() && m_base.isInvertible())
      m_regionBounds = m_base.inverted()
                           .mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()))
                           .adjusted(-16, -16, 16, 16);
    SetUpPlayback(dest);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_fixAlpha = m_painter.device() && m_painter.device()->devType() == QInternal::Image &&
                 !static_cast<QImage*>(m_painter.device())->hasAlphaChannel();
  }

  EmfPlayResult Run(std::span<const uint8_t> data) {
    size_t pos = 0;
    while (data.size() - pos >= 8) {
      Rec head{data.data() + pos, 8};
      const uint32_t type = head.U32(0);
      const uint32_t size = head.U32(4);
      if (size < 8 || size % 4 != 0 || size > data.size() - pos) return EmfPlayResult::Damaged;
      if (type == EMR_EOF) return EmfPlayResult::Complete;
      if (!Play(type, Rec{data.data() + pos, size})) return EmfPlayResult::Damaged;
      pos += size;
    }
    return EmfPlayResult::Damaged;
  }

 private:
  // --- transforms ---------------------------------------------------------------------

  void SetUpPlayback(const Rect& dest) {
    const EmfHeader& h = m_header;
    // Reference-device pixels per 0.01 mm.
    double kx = 0, ky = 0;
    if (h.millimeters.cx > 0 && h.millimeters.cy > 0 && h.device.cx > 0 && h.device.cy > 0) {
      kx = double(h.device.cx) / (h.millimeters.cx * 100.0);
      ky = double(h.device.cy) / (h.millimeters.cy * 100.0);
    }
    double fl = h.frame.left * kx, ft = h.frame.top * ky, fr = h.frame.right * kx, fb = h.frame.bottom * ky;
    if (!(fr - fl > 0) || !(fb - ft > 0)) {
      fl = h.bounds.left;
      ft = h.bounds.top;
      fr = h.bounds.right;
      fb = h.bounds.bottom;
    }
    const double fw = fr - fl > 0 ? fr - fl : 1;
    const double fh = fb - ft > 0 ? fb - ft : 1;
    const double sx = (double(dest.right) - dest.left) / fw;
    const double sy = (double(dest.bottom) - dest.top) / fh;
    m_playback = QTransform(sx, 0, 0, sy, dest.left - fl * sx, dest.top - ft * sy);
    m_pixelsPerMmX = kx > 0 ? kx * 100 : 96 / 25.4;
    m_pixelsPerMmY = ky > 0 ? ky * 100 : 96 / 25.4;
  }

  QTransform Page() const {
    const DcState& s = m_state;
    double sx = 1, sy = 1;
    auto metric = [&](double mmPerUnit) {
      sx = m_pixelsPerMmX * mmPerUnit;
      sy = -m_pixelsPerMmY * mmPerUnit;
    };
    switch (s.mapMode) {
      case MM_LOMETRIC:
        metric(0.1);
        break;
      case MM_HIMETRIC:
        metric(0.01);
        break;
      case MM_LOENGLISH:
        metric(0.254);
        break;
      case MM_HIENGLISH:
        metric(0.0254);
        break;
      case MM_TWIPS:
        metric(25.4 / 1440);
        break;
      case MM_ISOTROPIC:
      case MM_ANISOTROPIC:
        sx = s.viewportExtX / s.windowExtX;
        sy = s.viewportExtY / s.windowExtY;
        if (s.mapMode == MM_ISOTROPIC) {
          const double m = std::min(std::fabs(sx), std::fabs(sy));
          sx = std::copysign(m, sx);
          sy = std::copysign(m, sy);
        }
        break;
      default:
        break;
    }
    return QTransform(sx, 0, 0, sy, s.viewportOrgX - s.windowOrgX * sx, s.viewportOrgY - s.windowOrgY * sy);
  }

  // Logical coordinates to destination coordinates.
  QTransform Full() const { return m_state.world * Page() * m_playback; }
  static double LinearScale(const QTransform& t) { return std::sqrt(std::fabs(t.determinant())); }

  void SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
    m_state.mapMode = mode;
  }

  // --- painter set-up ----------------------------------------------------------------

  void ApplyClip() {
    m_painter.setTransform(m_base);
    if (m_state.clip) {
      QRegion r = *m_state.clip;
      if (m_baseClip) r &= *m_baseClip;
      m_painter.setClipRegion(r);
    } else if (m_baseClip) {
      m_painter.setClipRegion(*m_baseClip);
    } else {
      m_painter.setClipping(false);
    }
  }

  // deviceScale: destination pixels per unit of the coordinates the pen draws in.
  QPen MakePen(double deviceScale) const {
    const PenObj& p = m_state.pen;
    if (p.null) return Qt::NoPen;
    QPen pen(p.color);
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    pen.setStyle(p.dash >= 0 && p.dash < 5 ? kStyles[p.dash] : Qt::SolidLine);
    if (p.cosmetic || !(p.width > 0)) {
      pen.setCosmetic(true);
      pen.setWidth(1);
    } else {
      double w = p.width;
      if (deviceScale > 0 && w * deviceScale > kMaxDevicePenWidth) w = kMaxDevicePenWidth / deviceScale;
      pen.setWidthF(w);
      pen.setCapStyle(p.cap);
      pen.setJoinStyle(p.join);
      pen.setMiterLimit(m_state.miterLimit);
    }
    return pen;
  }

  QBrush MakeBrush() const {
    const BrushObj& b = m_state.brush;
    switch (b.style) {
      case BrushObj::Null:
        return Qt::NoBrush;
      case BrushObj::Hatched: {
        static constexpr Qt::BrushStyle kHatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(b.color, b.hatch >= 0 && b.hatch < 6 ? kHatch[b.hatch] : Qt::SolidPattern);
      }
      case BrushObj::Pattern:
        if (!b.pattern.isNull()) return QBrush(b.pattern);
        return QBrush(b.color);
      default:
        return QBrush(b.color);
    }
  }

  void PreparePainter(const QTransform& t, bool stroke, bool fill, double penScale) {
    m_painter.setTransform(t * m_base);
    m_painter.setPen(stroke ? MakePen(penScale) : QPen(Qt::NoPen));
    m_painter.setBrush(fill ? MakeBrush() : QBrush(Qt::NoBrush));
    m_painter.setBackground(m_state.bkColor);
    m_painter.setBackgroundMode(m_state.bkMode == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

  Qt::FillRule FillRule() const { return m_state.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill; }

  // --- drawing -----------------------------------------------------------------------

  // A figure in logical coordinates: drawn now, or added to the path being recorded.
  void Emit(QPainterPath figure, bool fill, bool stroke) {
    const QTransform t = Full();
    if (m_inPath) {
      m_path.addPath(t.map(figure));
      return;
    }
    figure.setFillRule(FillRule());
    PreparePainter(t, stroke, fill, LinearScale(t));
    m_painter.drawPath(figure);
  }

  // Lines that continue from the current position (LineTo, PolylineTo, PolyBezierTo,
  // ArcTo); `segment` starts at the current position.
  void Continue(const QPainterPath& segment) {
    const QTransform t = Full();
    if (m_inPath) {
      const QPainterPath mapped = t.map(segment);
      if (m_path.elementCount() == 0) m_path.moveTo(mapped.elementAt(0).x, mapped.elementAt(0).y);
      m_path.connectPath(mapped);
      return;
    }
    PreparePainter(t, true, false, LinearScale(t));
    m_painter.drawPath(segment);
  }

  void StrokeFillPath(bool stroke, bool fill) {
    m_inPath = false;
    QPainterPath path = m_path;
    m_path = QPainterPath();
    path.setFillRule(FillRule());
    // The path is in destination coordinates; a geometric pen keeps its logical width.
    const QTransform t = Full();
    PreparePainter(QTransform(), stroke, fill, 1);
    if (stroke && !m_state.pen.cosmetic && !m_state.pen.null) {
      QPen pen = MakePen(LinearScale(t));
      pen.setWidthF(pen.widthF() * LinearScale(t));
      m_painter.setPen(pen);
    }
    m_painter.drawPath(path);
  }

  static QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, bool clockwiseOnScreen,
                              int closeKind, QPointF* endPoint = nullptr, QPointF* startPoint = nullptr) {
    const QRectF r = box.normalized();
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    auto angleOf = [&](QPointF p) {
      const double dx = rx > 0 ? (p.x() - c.x()) / rx : 0;
      const double dy = ry > 0 ? (p.y() - c.y()) / ry : 0;
      return std::atan2(-dy, dx) * 180 / M_PI;
    };
    const double a0 = angleOf(start), a1 = angleOf(end);
    double sweep = a1 - a0;
    if (clockwiseOnScreen) {
      while (sweep >= 0) sweep -= 360;
    } else {
      while (sweep <= 0) sweep += 360;
    }
    auto pointAt = [&](double deg) {
      const double rad = deg * M_PI / 180;
      return QPointF(c.x() + rx * std::cos(rad), c.y() - ry * std::sin(rad));
    };
    QPainterPath path;
    if (closeKind == 2) {
      path.moveTo(c);
      path.lineTo(pointAt(a0));
    } else {
      path.moveTo(pointAt(a0));
    }
    path.arcTo(r, a0, sweep);
    if (closeKind != 0) path.closeSubpath();
    if (endPoint) *endPoint = pointAt(a0 + sweep);
    if (startPoint) *startPoint = pointAt(a0);
    return path;
  }

  // Arcs turn counter-clockwise as the picture is seen, whatever way the axes point.
  bool ArcClockwiseInLogical() const {
    const bool flipped = Full().determinant() < 0;
    const bool clockwise = m_state.arcDirection == 2;
    return clockwise != flipped;
  }

  bool ReadPoints(const Rec& r, bool small, size_t countOff, size_t pointsOff, std::vector<QPointF>& pts) {
    if (!r.Fits(countOff, 1, 4)) return false;
    const uint32_t n = r.U32(countOff);
    const size_t each = small ? 4 : 8;
    if (!r.Fits(pointsOff, n, each)) return false;
    pts.resize(n);
    for (uint32_t i = 0; i < n; ++i)
      pts[i] = small ? r.Point16(pointsOff + i * each) : r.Point(pointsOff + i * each);
    return true;
  }

  static void AddBeziers(QPainterPath& path, const std::vector<QPointF>& pts, size_t from) {
    for (size_t i = from; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
  }

  bool PolyRecord(uint32_t type, const Rec& r) {
    const bool small = type >= EMR_POLYBEZIER16;
    std::vector<QPointF> pts;
    if (!ReadPoints(r, small, 24, 28, pts)) return false;
    const uint32_t base = small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type;
    if (pts.empty()) return true;
    QPainterPath path;
    switch (base) {
      case EMR_POLYGON:
        path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        path.closeSubpath();
        Emit(path, true, true);
        break;
      case EMR_POLYLINE:
        path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        Emit(path, false, true);
        break;
      case EMR_POLYBEZIER:
        path.moveTo(pts[0]);
        AddBeziers(path, pts, 1);
        Emit(path, false, true);
        break;
      case EMR_POLYLINETO:
        path.moveTo(m_state.position);
        for (const QPointF& p : pts) path.lineTo(p);
        Continue(path);
        m_state.position = pts.back();
        break;
      case EMR_POLYBEZIERTO:
        path.moveTo(m_state.position);
        AddBeziers(path, pts, 0);
        Continue(path);
        if (pts.size() >= 3) m_state.position = pts[(pts.size() / 3) * 3 - 1];
        break;
    }
    return true;
  }

  bool PolyPolyRecord(bool polygon, bool small, const Rec& r) {
    if (!r.Fits(24, 2, 4)) return false;
    const uint32_t polys = r.U32(24);
    const uint32_t total = r.U32(28);
    const size_t each = small ? 4 : 8;
    if (!r.Fits(32, polys, 4) || !r.Fits(32 + uint64_t{polys} * 4, total, each)) return false;
    QPainterPath path;
    uint64_t used = 0;
    const size_t pointsOff = 32 + size_t{polys} * 4;
    for (uint32_t k = 0; k < polys; ++k) {
      const uint32_t n = r.U32(32 + k * 4);
      if (n > total - used) return false;
      QPolygonF poly;
      for (uint32_t i = 0; i < n; ++i) {
        const size_t off = pointsOff + (used + i) * each;
        poly << (small ? r.Point16(off) : r.Point(off));
      }
      used += n;
      path.addPolygon(poly);
      if (polygon) path.closeSubpath();
    }
    Emit(path, polygon, true);
    return true;
  }

  // --- clipping ----------------------------------------------------------------------

  // Regions are cut to the surface (with a margin) before they are made: beyond it they
  // clip nothing, and QRegion fails on polygons that span millions of pixels.
  QRegion Everything() const { return QRegion(m_regionBounds.toAlignedRect()); }
  QRegion RectRegion(const QRectF& r) const {
    return QRegion(r.normalized().intersected(m_regionBounds).toRect());
  }
  QRegion PolygonRegion(const QPolygonF& polygon, Qt::FillRule rule) const {
    QPainterPath path;
    path.addPolygon(polygon);
    path.setFillRule(rule);
    QPainterPath bounds;
    bounds.addRect(m_regionBounds);
    const QPainterPath cut = path.intersected(bounds);
    return QRegion(cut.toFillPolygon().toPolygon(), cut.fillRule());
  }

  QRegion LogicalRectRegion(const QRectF& box) const {
    const QTransform t = Full();
    const QRectF r = box.normalized();
    if (t.type() <= QTransform::TxScale) return RectRegion(t.mapRect(r));
    return PolygonRegion(t.map(QPolygonF(r)), Qt::OddEvenFill);
  }

  void CombineClip(const QRegion& region, int mode) {
    QRegion current = m_state.clip ? *m_state.clip : Everything();
    switch (mode) {
      case 1:
        current &= region;
        break;  // RGN_AND
      case 2:
        current |= region;
        break;  // RGN_OR
      case 3:
        current ^= region;
        break;  // RGN_XOR
      case 4:
        current -= region;
        break;  // RGN_DIFF
      case 5:
        current = region;
        break;  // RGN_COPY
      default:
        return;
    }
    m_state.clip = current;
    ApplyClip();
  }

  bool ExtSelectClipRgn(const Rec& r) {
    if (!r.Fits(8, 2, 4)) return false;
    const uint32_t cb = r.U32(8);
    const int mode = r.I32(12);
    if (!r.Fits(16, cb, 1)) return false;
    if (mode == 5 && cb == 0) {
      m_state.clip.reset();
      ApplyClip();
      return true;
    }
    if (cb < 32) return true;
    const uint32_t count = r.U32(16 + 8);
    if (!r.Fits(48, count, 16) || uint64_t{count} * 16 > cb - 32) return false;
    std::vector<QRegion> parts;
    parts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) parts.push_back(RectRegion(m_playback.mapRect(r.Box(48 + i * 16))));
    // Pairwise unions keep a region of many rectangles from costing their square.
    while (parts.size() > 1) {
      std::vector<QRegion> merged;
      merged.reserve(parts.size() / 2 + 1);
      for (size_t i = 0; i < parts.size(); i += 2)
        merged.push_back(i + 1 < parts.size() ? parts[i].united(parts[i + 1]) : parts[i]);
      parts.swap(merged);
    }
    CombineClip(parts.empty() ? QRegion() : parts.front(), mode);
    return true;
  }

  // --- objects -----------------------------------------------------------------------

  GdiObject* Slot(uint32_t index) {
    if (index == 0 || index >= m_objects.size()) return nullptr;
    return &m_objects[index];
  }

  void SelectStock(uint32_t id) {
    switch (id) {
      case 0:
        m_state.brush = BrushObj{BrushObj::Solid, Qt::white, 0, {}};
        break;
      case 1:
        m_state.brush = BrushObj{BrushObj::Solid, QColor(192, 192, 192), 0, {}};
        break;
      case 2:
        m_state.brush = BrushObj{BrushObj::Solid, QColor(128, 128, 128), 0, {}};
        break;
      case 3:
        m_state.brush = BrushObj{BrushObj::Solid, QColor(64, 64, 64), 0, {}};
        break;
      case 4:
        m_state.brush = BrushObj{BrushObj::Solid, Qt::black, 0, {}};
        break;
      case 5:
        m_state.brush = BrushObj{BrushObj::Null, Qt::black, 0, {}};
        break;
      case 6:
        m_state.pen = PenObj{};
        m_state.pen.color = Qt::white;
        break;
      case 7:
        m_state.pen = PenObj{};
        break;
      case 8:
        m_state.pen = PenObj{};
        m_state.pen.null = true;
        break;
      case 18:
        m_state.brush = BrushObj{};
        break;
      case 19:
        m_state.pen = PenObj{};
        break;
      default:
        if (id >= 10 && id <= 17) m_state.font = FontObj{};
        break;
    }
  }

  bool CreatePen(const Rec& r) {
    if (r.size < 28) return false;
    GdiObject* slot = Slot(r.U32(8));
    if (!slot) return true;
    PenObj pen;
    const uint32_t style = r.U32(12);
    const double width = std::clamp<int64_t>(r.I32(16), 0, 1 << 20);
    pen.null = (style & 0xF) == 5;
    pen.cosmetic = width == 0;
    pen.width = width;
    // Wide pens of the plain kind are always solid.
    pen.dash = width > 1 ? 0 : static_cast<int>(style & 0xF);
    pen.color = ColorOf(r.U32(24));
    *slot = GdiObject{GdiObject::Pen, pen, {}, {}};
    return true;
  }

  bool ExtCreatePen(const Rec& r) {
    if (r.size < 52) return false;
    GdiObject* slot = Slot(r.U32(8));
    if (!slot) return true;
    PenObj pen;
    const uint32_t style = r.U32(28);
    pen.width = std::clamp<int64_t>(r.I32(32), 0, 1 << 20);
    pen.null = (style & 0xF) == 5 || r.U32(36) == 1;  // PS_NULL or a BS_NULL brush
    pen.cosmetic = (style & 0x10000) == 0 || pen.width == 0;
    pen.dash = (style & 0xF) < 5 ? static_cast<int>(style & 0xF) : 0;
    switch (style & 0xF00) {
      case 0x100:
        pen.cap = Qt::SquareCap;
        break;
      case 0x200:
        pen.cap = Qt::FlatCap;
        break;
      default:
        pen.cap = Qt::RoundCap;
        break;
    }
    switch (style & 0xF000) {
      case 0x1000:
        pen.join = Qt::BevelJoin;
        break;
      case 0x2000:
        pen.join = Qt::MiterJoin;
        break;
      default:
        pen.join = Qt::RoundJoin;
        break;
    }
    pen.color = ColorOf(r.U32(40));
    *slot = GdiObject{GdiObject::Pen, pen, {}, {}};
    return true;
  }

  bool CreateBrush(const Rec& r) {
    if (r.size < 24) return false;
    GdiObject* slot = Slot(r.U32(8));
    if (!slot) return true;
    BrushObj b;
    const uint32_t style = r.U32(12);
    b.color = ColorOf(r.U32(16));
    b.hatch = r.I32(20);
    b.style = style == 1 ? BrushObj::Null : style == 2 ? BrushObj::Hatched : BrushObj::Solid;
    *slot = GdiObject{GdiObject::Brush, {}, b, {}};
    return true;
  }

  // The DIB whose offset and size of header, then offset and size of rows, stand at `at`;
  // false when they reach past the record.
  static bool RecordDib(const Rec& r, size_t at, uint32_t usage, QImage* image, bool* bottomUp = nullptr) {
    const uint32_t offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8),
                   cbBits = r.U32(at + 12);
    if (!r.Fits(offBmi, cbBmi, 1) || !r.Fits(offBits, cbBits, 1)) return false;
    *image = DecodeEmfDib(r.p + offBmi, cbBmi, r.p + offBits, cbBits, usage, bottomUp);
    return true;
  }

  bool CreatePatternBrush(const Rec& r) {
    if (r.size < 32) return false;
    GdiObject* slot = Slot(r.U32(8));
    if (!slot) return true;
    BrushObj b;
    b.style = BrushObj::Pattern;
    if (!RecordDib(r, 16, r.U32(12), &b.pattern)) return false;
    *slot = GdiObject{GdiObject::Brush, {}, b, {}};
    return true;
  }

  bool CreateFont(const Rec& r) {
    if (r.size < 12 + 92) return false;
    GdiObject* slot = Slot(r.U32(8));
    if (!slot) return true;
    FontObj f;
    f.height = std::clamp<int32_t>(r.I32(12), -(1 << 24), 1 << 24);
    f.width = std::clamp<int32_t>(r.I32(16), -(1 << 24), 1 << 24);
    f.escapement = r.I32(20) % 3600;
    f.weight = r.I32(28);
    f.italic = r.p[32] != 0;
    f.underline = r.p[33] != 0;
    f.strikeOut = r.p[34] != 0;
    f.charset = r.p[35];
    std::u16string face;
    for (size_t i = 0; i < 32; ++i) {
      const char16_t c = static_cast<char16_t>(r.p[40 + 2 * i] | (r.p[41 + 2 * i] << 8));
      if (c == 0) break;
      face.push_back(c);
    }
    f.face = QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()));
    *slot = GdiObject{GdiObject::Font, {}, {}, f};
    return true;
  }

  void Select(uint32_t index) {
    if (index & 0x80000000u) {
      SelectStock(index & 0x7FFFFFFFu);
      return;
    }
    const GdiObject* o = Slot(index);
    if (!o) return;
    switch (o->kind) {
      case GdiObject::Pen:
        m_state.pen = o->pen;
        break;
      case GdiObject::Brush:
        m_state.brush = o->brush;
        break;
      case GdiObject::Font:
        m_state.font = o->font;
        break;
      default:
        break;
    }
  }

  // --- text --------------------------------------------------------------------------

  QFont MakeFont(int pixelSize) const {
    const FontObj& f = m_state.font;
    // Windows face names become the metric-compatible fonts installed here.
    const std::string face =
        SubstituteFaceName(f.face.isEmpty() ? std::string("Arial") : f.face.toStdString());
    QFont font(QString::fromStdString(face));
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);
    return font;
  }

  bool Text(const Rec& r, bool wide) {
    if (r.size < 76) return false;
    const int graphicsMode = r.I32(24);
    QPointF ref = r.Point(36);
    const uint32_t count = r.U32(44);
    const uint32_t offString = r.U32(48);
    const uint32_t options = r.U32(52);
    const QRectF box = r.Box(56);
    const uint32_t offDx = r.U32(72);
    if (!r.Fits(offString, count, wide ? 2 : 1)) return false;
    const uint32_t dxStep = (options & ETO_PDY) ? 8 : 4;
    const bool haveDx = offDx != 0 && r.Fits(offDx, count, dxStep);

    const QTransform t = Full();
    if (options & ETO_OPAQUE) {
      m_painter.setTransform(t * m_base);
      m_painter.fillRect(box.normalized(), m_state.bkColor);
    }
    if (count == 0 || (options & ETO_GLYPH_INDEX)) return true;

    QString text;
    if (wide) {
      std::u16string units(count, u'\0');
      for (uint32_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(r.p[offString + 2 * i] | (r.p[offString + 2 * i + 1] << 8));
      text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    } else {
      const std::u16string units =
          CodePageForCharset(m_state.font.charset)
              .ToUtf16(std::string_view(reinterpret_cast<const char*>(r.p + offString), count));
      text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    }

    const FontObj& f = m_state.font;
    if (m_state.textAlign & TA_UPDATECP) ref = m_state.position;
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    if (!(sx > 0) || !(sy > 0)) return true;

    // The glyphs are drawn at their size in destination pixels; the glyph space maps onto
    // the page by `glyph`.
    double logicalHeight = f.height == 0 ? 16.0 : std::fabs(double(f.height));
    double pixels = logicalHeight * sy;
    if (f.height > 0) {
      // A positive height is the cell height; find the character size that gives it.
      const QFontMetricsF probe(MakeFont(100));
      if (probe.height() > 0) pixels *= 100 / probe.height();
    }
    if (pixels < 0.5 || pixels > kMaxGlyphPixels) return true;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(pixels)));
    const QFont font = MakeFont(pixelSize);
    const QFontMetricsF metrics(font);
    // Text turns with a rotating or shearing world transform, which only the advanced
    // graphics mode allows, whatever mode the record names.
    const bool advanced = graphicsMode == 2 || m_state.world.type() > QTransform::TxScale;
    // Glyph-space units per logical unit along the baseline.
    const double unitsPerLogical = advanced ? pixelSize / logicalHeight : sx;
    double stretch = 1;
    if (f.width != 0 && metrics.averageCharWidth() > 0)
      stretch = std::fabs(double(f.width)) * unitsPerLogical / metrics.averageCharWidth();
    const double angle = -f.escapement / 10.0;

    QTransform glyph;
    if (advanced) {
      const double u = logicalHeight / pixelSize;
      QTransform local = QTransform::fromScale(u * stretch, u);
      if (t.determinant() < 0) local *= QTransform::fromScale(1, -1);
      glyph = local * QTransform().rotate(angle) * QTransform::fromTranslate(ref.x(), ref.y()) * t;
    } else {
      const QPointF o = t.map(ref);
      glyph = QTransform::fromScale(stretch, 1) * QTransform().rotate(angle) *
              QTransform::fromTranslate(o.x(), o.y());
    }

    // The glyphs are rasterised at their device size: bound it along both axes, with the
    // width stretch and every transform folded in, since a huge width under a shearing
    // transform asks for glyphs millions of pixels across.
    const QTransform device = glyph * m_base;
    const double em = pixelSize;
    if (!((std::fabs(device.m11()) + std::fabs(device.m21())) * em <= kMaxGlyphPixels) ||
        !((std::fabs(device.m12()) + std::fabs(device.m22())) * em <= kMaxGlyphPixels))
      return true;

    // Pen positions of the characters in glyph space.
    std::vector<double> xs(static_cast<size_t>(text.size()) + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
      double advance;
      if (haveDx && static_cast<uint32_t>(i) < count)
        advance = r.I32(offDx + static_cast<size_t>(i) * dxStep) * unitsPerLogical / stretch;
      else
        advance = metrics.horizontalAdvance(text.at(i));
      xs[static_cast<size_t>(i) + 1] = xs[static_cast<size_t>(i)] + advance;
    }
    const double width = xs.back();
    double x0 = 0;
    if ((m_state.textAlign & TA_CENTER) == TA_CENTER)
      x0 = -width / 2;
    else if (m_state.textAlign & TA_RIGHT)
      x0 = -width;
    double baseline = metrics.ascent();
    if ((m_state.textAlign & TA_BASELINE) == TA_BASELINE)
      baseline = 0;
    else if (m_state.textAlign & TA_BOTTOM)
      baseline = -metrics.descent();

    m_painter.save();
    if (options & ETO_CLIPPED) {
      m_painter.setTransform(m_base);
      m_painter.setClipRegion(LogicalRectRegion(box), Qt::IntersectClip);
    }
    m_painter.setTransform(glyph * m_base);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    if (m_state.bkMode == 2 && !(options & ETO_OPAQUE))
      m_painter.fillRect(QRectF(x0, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                         m_state.bkColor);
    m_painter.setFont(font);
    m_painter.setPen(m_state.textColor);
    if (haveDx) {
      for (qsizetype i = 0; i < text.size(); ++i)
        m_painter.drawText(QPointF(x0 + xs[static_cast<size_t>(i)], baseline), QString(text.at(i)));
    } else {
      m_painter.drawText(QPointF(x0, baseline), text);
    }
    m_painter.restore();

    if (m_state.textAlign & TA_UPDATECP) {
      const double logicalWidth = width * stretch / unitsPerLogical;
      const double rad = -angle * M_PI / 180;
      const double dir = (m_state.textAlign & TA_CENTER) == TA_CENTER ? 0
                         : (m_state.textAlign & TA_RIGHT)             ? -1
                                                                      : 1;
      m_state.position = ref + QPointF(std::cos(rad), -std::sin(rad)) * logicalWidth * dir;
    }
    return true;
  }

  // --- bitmaps -----------------------------------------------------------------------

  void FixAlpha(const QRectF& logical, const QTransform& t) {
    if (!m_fixAlpha) return;
    m_painter.setTransform(t * m_base);
    m_painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    m_painter.fillRect(logical, QColor(0, 0, 0));
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

  static bool RasterOpMode(uint32_t rop, QPainter::CompositionMode* mode, bool* needsAlphaFix) {
    *needsAlphaFix = false;
    switch (rop) {
      case 0x00CC0020:
        *mode = QPainter::CompositionMode_SourceOver;
        return true;  // SRCCOPY
      case 0x008800C6:
        *mode = QPainter::RasterOp_SourceAndDestination;
        return true;  // SRCAND
      case 0x00EE0086:
        *mode = QPainter::RasterOp_SourceOrDestination;
        return true;  // SRCPAINT
      case 0x00660046:
        *mode = QPainter::RasterOp_SourceXorDestination;
        break;  // SRCINVERT
      case 0x00330008:
        *mode = QPainter::RasterOp_NotSource;
        break;  // NOTSRCCOPY
      case 0x00440328:
        *mode = QPainter::RasterOp_SourceAndNotDestination;
        break;  // SRCERASE
      case 0x001100A6:
        *mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;  // NOTSRCERASE
      case 0x00BB0226:
        *mode = QPainter::RasterOp_NotSourceOrDestination;
        return true;  // MERGEPAINT
      default:
        *mode = QPainter::CompositionMode_SourceOver;
        return true;
    }
    *needsAlphaFix = true;
    return true;
  }

  // Fills the logical rectangle by a raster operation that takes no source.
  void PatternBlit(const QRectF& dest, uint32_t rop) {
    const QTransform t = Full();
    m_painter.setTransform(t * m_base);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    switch (rop) {
      case 0x00000042:
        m_painter.fillRect(dest, Qt::black);
        break;  // BLACKNESS
      case 0x00FF0062:
        m_painter.fillRect(dest, Qt::white);
        break;          // WHITENESS
      case 0x00550009:  // DSTINVERT
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter.fillRect(dest, Qt::black);
        FixAlpha(dest, t);
        break;
      case 0x005A0049:  // PATINVERT
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter.fillRect(dest, MakeBrush());
        FixAlpha(dest, t);
        break;
      case 0x00AA0029:
        break;  // the destination as it is
      default:
        if (m_state.brush.style != BrushObj::Null) m_painter.fillRect(dest, MakeBrush());
        break;
    }
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

  // Draws source rectangle `src` of the picture into the logical rectangle (x, y, w, h);
  // negative sizes mirror.
  void ImageBlit(double x, double y, double w, double h, const QImage& image, QRectF src, uint32_t rop) {
    if (image.isNull() || w == 0 || h == 0 || !(src.width() != 0) || !(src.height() != 0)) return;
    for (double v : {x, y, w, h, src.x(), src.y(), src.width(), src.height()})
      if (!std::isfinite(v)) return;
    const QTransform t = Full();
    const QTransform place = QTransform(w / src.width(), 0, 0, h / src.height(), x, y);
    QPainter::CompositionMode mode;
    bool fix = false;
    RasterOpMode(rop, &mode, &fix);
    m_painter.setTransform(place * t * m_base);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setCompositionMode(mode);
    const QRectF source = src.normalized();
    // A negative source extent mirrors as well.
    QImage picture = image;
    // Only the part of the source that lies on the picture is drawn, where it falls in the
    // target that the whole source fills.
    auto draw = [&](const QRectF& s) {
      const QRectF part = s & QRectF(picture.rect());
      if (part.isValid())
        m_painter.drawImage(QRectF(part.topLeft() - s.topLeft(), part.size()), picture, part);
    };
    if (src.width() < 0 || src.height() < 0) {
      picture = image.mirrored(src.width() < 0, src.height() < 0);
      QRectF s = source;
      if (src.width() < 0) s.moveLeft(image.width() - source.right());
      if (src.height() < 0) s.moveTop(image.height() - source.bottom());
      m_painter.setTransform(QTransform::fromScale(src.width() < 0 ? -1 : 1, src.height() < 0 ? -1 : 1) *
                             place * t * m_base);
      draw(s);
    } else {
      draw(source);
    }
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (fix) FixAlpha(QRectF(x, y, w, h).normalized(), t);
  }

  bool BitBlt(const Rec& r, bool stretch) {
    if (r.size < (stretch ? 108u : 100u)) return false;
    const double x = r.Coord(24), y = r.Coord(28), w = r.Coord(32), h = r.Coord(36);
    const uint32_t rop = r.U32(40);
    const double xs = r.Coord(44), ys = r.Coord(48);
    const QTransform srcForm(r.F32(52), r.F32(56), r.F32(60), r.F32(64), r.F32(68), r.F32(72));
    if (r.U32(88) == 0) {  // no bitmap: a pattern blit
      PatternBlit(QRectF(x, y, w, h).normalized(), rop);
      return true;
    }
    QImage image;
    if (!RecordDib(r, 84, r.U32(80), &image)) return false;
    const double ws = stretch ? r.Coord(100) : w, hs = stretch ? r.Coord(104) : h;
    QRectF src(xs, ys, ws, hs);
    if (srcForm.isInvertible() && std::isfinite(srcForm.m11()) && std::isfinite(srcForm.m12()) &&
        std::isfinite(srcForm.m21()) && std::isfinite(srcForm.m22()) && std::isfinite(srcForm.dx()) &&
        std::isfinite(srcForm.dy()))
      src = srcForm.mapRect(QRectF(xs, ys, ws, hs));
    ImageBlit(x, y, w, h, image, src, rop);
    return true;
  }

  // StretchDIBits, and SetDIBitsToDevice, which draws the source at its own size.
  bool DibitsRecord(const Rec& r, bool stretch) {
    if (r.size < (stretch ? 80u : 76u)) return false;
    const double x = r.Coord(24), y = r.Coord(28), xs = r.Coord(32), ys = r.Coord(36), ws = r.Coord(40),
                 hs = r.Coord(44);
    const uint32_t rop = stretch ? r.U32(68) : 0x00CC0020;
    const double w = stretch ? r.Coord(72) : ws, h = stretch ? r.Coord(76) : hs;
    if (r.U32(52) == 0) {
      PatternBlit(QRectF(x, y, w, h).normalized(), rop);
      return true;
    }
    QImage image;
    bool bottomUp = false;
    if (!RecordDib(r, 48, r.U32(64), &image, &bottomUp)) return false;
    // The source origin of a bottom-up picture is its lower-left corner.
    const double top = bottomUp ? image.height() - ys - hs : ys;
    ImageBlit(x, y, w, h, image, QRectF(xs, top, ws, hs), rop);
    return true;
  }

  // --- dispatch ----------------------------------------------------------------------

  static bool Finite(const Rec& r, size_t off, int n) {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(r.F32(off + 4 * static_cast<size_t>(i))) ||
          std::fabs(r.F32(off + 4 * static_cast<size_t>(i))) > 1e9f)
        return false;
    return true;
  }

  static QTransform XForm(const Rec& r, size_t off) {
    return QTransform(r.F32(off), r.F32(off + 4), r.F32(off + 8), r.F32(off + 12), r.F32(off + 16),
                      r.F32(off + 20));
  }

  bool Play(uint32_t type, const Rec& r) {
    auto need = [&](uint32_t n) { return r.size >= n; };
    switch (type) {
      case EMR_HEADER:
        return true;
      case EMR_POLYBEZIER:
      case EMR_POLYGON:
      case EMR_POLYLINE:
      case EMR_POLYBEZIERTO:
      case EMR_POLYLINETO:
      case EMR_POLYBEZIER16:
      case EMR_POLYGON16:
      case EMR_POLYLINE16:
      case EMR_POLYBEZIERTO16:
      case EMR_POLYLINETO16:
        return PolyRecord(type, r);
      case EMR_POLYPOLYLINE:
        return PolyPolyRecord(false, false, r);
      case EMR_POLYPOLYGON:
        return PolyPolyRecord(true, false, r);
      case EMR_POLYPOLYLINE16:
        return PolyPolyRecord(false, true, r);
      case EMR_POLYPOLYGON16:
        return PolyPolyRecord(true, true, r);
      case EMR_SETWINDOWEXTEX:
      case EMR_SETVIEWPORTEXTEX: {
        if (!need(16)) return false;
        const double cx = r.Coord(8), cy = r.Coord(12);
        // Extents apply to the two free map modes only, and never a zero one.
        if (cx == 0 || cy == 0 || (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC))
          return true;
        if (type == EMR_SETWINDOWEXTEX) {
          m_state.windowExtX = cx;
          m_state.windowExtY = cy;
        } else {
          m_state.viewportExtX = cx;
          m_state.viewportExtY = cy;
        }
        return true;
      }
      case EMR_SCALEVIEWPORTEXTEX:
      case EMR_SCALEWINDOWEXTEX: {
        if (!need(24)) return false;
        const double xn = r.Coord(8), xd = r.Coord(12), yn = r.Coord(16), yd = r.Coord(20);
        if (xd == 0 || yd == 0 || xn == 0 || yn == 0 ||
            (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC))
          return true;
        double& ex = type == EMR_SCALEWINDOWEXTEX ? m_state.windowExtX : m_state.viewportExtX;
        double& ey = type == EMR_SCALEWINDOWEXTEX ? m_state.windowExtY : m_state.viewportExtY;
        ex = std::trunc(ex * xn / xd);
        ey = std::trunc(ey * yn / yd);
        if (ex == 0) ex = 1;
        if (ey == 0) ey = 1;
        return true;
      }
      case EMR_SETWINDOWORGEX:
        if (!need(16)) return false;
        m_state.windowOrgX = r.Coord(8);
        m_state.windowOrgY = r.Coord(12);
        return true;
      case EMR_SETVIEWPORTORGEX:
        if (!need(16)) return false;
        m_state.viewportOrgX = r.Coord(8);
        m_state.viewportOrgY = r.Coord(12);
        return true;
      case EMR_SETPIXELV: {
        if (!need(20)) return false;
        const QPointF p = Full().map(r.Point(8));
        m_painter.setTransform(m_base);
        m_painter.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), ColorOf(r.U32(16)));
        return true;
      }
      case EMR_SETMAPMODE:
        if (!need(12)) return false;
        SetMapMode(r.I32(8));
        return true;
      case EMR_SETBKMODE:
        if (!need(12)) return false;
        if (r.U32(8) == 1 || r.U32(8) == 2) m_state.bkMode = r.I32(8);
        return true;
      case EMR_SETPOLYFILLMODE:
        if (!need(12)) return false;
        if (r.U32(8) == 1 || r.U32(8) == 2) m_state.fillMode = r.I32(8);
        return true;
      case EMR_SETTEXTALIGN:
        if (!need(12)) return false;
        m_state.textAlign = r.U32(8);
        return true;
      case EMR_SETTEXTCOLOR:
        if (!need(12)) return false;
        m_state.textColor = ColorOf(r.U32(8));
        return true;
      case EMR_SETBKCOLOR:
        if (!need(12)) return false;
        m_state.bkColor = ColorOf(r.U32(8));
        return true;
      case EMR_SETARCDIRECTION:
        if (!need(12)) return false;
        if (r.U32(8) == 1 || r.U32(8) == 2) m_state.arcDirection = r.I32(8);
        return true;
      case EMR_SETMITERLIMIT:
        if (!need(12)) return false;
        m_state.miterLimit = std::clamp<double>(r.U32(8), 1, 1000);
        return true;
      case EMR_MOVETOEX:
        if (!need(16)) return false;
        m_state.position = r.Point(8);
        if (m_inPath) m_path.moveTo(Full().map(m_state.position));
        return true;
      case EMR_LINETO: {
        if (!need(16)) return false;
        QPainterPath seg;
        seg.moveTo(m_state.position);
        seg.lineTo(r.Point(8));
        Continue(seg);
        m_state.position = r.Point(8);
        return true;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
      case EMR_ROUNDRECT: {
        if (!need(type == EMR_ROUNDRECT ? 32 : 24)) return false;
        const QRectF box = r.Box(8).normalized();
        QPainterPath path;
        if (type == EMR_RECTANGLE)
          path.addRect(box);
        else if (type == EMR_ELLIPSE)
          path.addEllipse(box);
        else
          path.addRoundedRect(box, std::fabs(r.Coord(24)) / 2, std::fabs(r.Coord(28)) / 2);
        Emit(path, true, true);
        return true;
      }
      case EMR_ARC:
      case EMR_CHORD:
      case EMR_PIE:
      case EMR_ARCTO: {
        if (!need(40)) return false;
        const int close = type == EMR_CHORD ? 1 : type == EMR_PIE ? 2 : 0;
        QPointF end, start;
        QPainterPath arc =
            ArcPath(r.Box(8), r.Point(24), r.Point(32), ArcClockwiseInLogical(), close, &end, &start);
        if (type == EMR_ARCTO) {
          QPainterPath seg;
          seg.moveTo(m_state.position);
          seg.lineTo(start);
          seg.connectPath(arc);
          Continue(seg);
          m_state.position = end;
        } else {
          Emit(arc, close != 0, true);
        }
        return true;
      }
      case EMR_SAVEDC:
        if (m_saved.size() < kMaxSavedStates) m_saved.push_back(m_state);
        return true;
      case EMR_RESTOREDC: {
        if (!need(12)) return false;
        const int32_t n = r.I32(8);
        int64_t target = n < 0 ? int64_t(m_saved.size()) + n : int64_t{n} - 1;
        if (n == 0 || target < 0 || target >= int64_t(m_saved.size())) return true;
        m_state = m_saved[static_cast<size_t>(target)];
        m_saved.resize(static_cast<size_t>(target));
        ApplyClip();
        return true;
      }
      case EMR_SETWORLDTRANSFORM:
        if (!need(32)) return false;
        if (Finite(r, 8, 6)) m_state.world = XForm(r, 8);
        return true;
      case EMR_MODIFYWORLDTRANSFORM: {
        if (!need(36)) return false;
        if (!Finite(r, 8, 6)) return true;
        const QTransform x = XForm(r, 8);
        switch (r.U32(32)) {
          case 1:
            m_state.world = QTransform();
            break;
          case 2:
            m_state.world = x * m_state.world;
            break;
          case 3:
            m_state.world = m_state.world * x;
            break;
          case 4:
            m_state.world = x;
            break;
          default:
            break;
        }
        return true;
      }
      case EMR_SELECTOBJECT:
        if (!need(12)) return false;
        Select(r.U32(8));
        return true;
      case EMR_DELETEOBJECT:
        if (!need(12)) return false;
        if (GdiObject* o = Slot(r.U32(8))) *o = GdiObject{};
        return true;
      case EMR_CREATEPEN:
        return CreatePen(r);
      case EMR_EXTCREATEPEN:
        return ExtCreatePen(r);
      case EMR_CREATEBRUSHINDIRECT:
        return CreateBrush(r);
      case EMR_CREATEMONOBRUSH:
      case EMR_CREATEDIBPATTERNBRUSHPT:
        return CreatePatternBrush(r);
      case EMR_EXTCREATEFONTINDIRECTW:
        return CreateFont(r);
      case EMR_BEGINPATH:
        m_inPath = true;
        m_path = QPainterPath();
        return true;
      case EMR_ENDPATH:
        m_inPath = false;
        return true;
      case EMR_ABORTPATH:
        m_inPath = false;
        m_path = QPainterPath();
        return true;
      case EMR_CLOSEFIGURE:
        if (m_inPath) m_path.closeSubpath();
        return true;
      case EMR_FILLPATH:
        StrokeFillPath(false, true);
        return true;
      case EMR_STROKEPATH:
        StrokeFillPath(true, false);
        return true;
      case EMR_STROKEANDFILLPATH:
        StrokeFillPath(true, true);
        return true;
      case EMR_SELECTCLIPPATH: {
        if (!need(12)) return false;
        QPainterPath path = m_path;
        path.setFillRule(FillRule());
        m_path = QPainterPath();
        m_inPath = false;
        CombineClip(PolygonRegion(path.toFillPolygon(), FillRule()), r.I32(8));
        return true;
      }
      case EMR_INTERSECTCLIPRECT:
        if (!need(24)) return false;
        CombineClip(LogicalRectRegion(r.Box(8)), 1);
        return true;
      case EMR_EXCLUDECLIPRECT:
        if (!need(24)) return false;
        CombineClip(LogicalRectRegion(r.Box(8)), 4);
        return true;
      case EMR_OFFSETCLIPRGN: {
        if (!need(16)) return false;
        if (!m_state.clip) return true;
        QTransform t = Full();
        const QPointF d = t.map(r.Point(8)) - t.map(QPointF(0, 0));
        if (std::fabs(d.x()) > (1 << 24) || std::fabs(d.y()) > (1 << 24)) return true;
        m_state.clip->translate(static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y())));
        ApplyClip();
        return true;
      }
      case EMR_EXTSELECTCLIPRGN:
        return ExtSelectClipRgn(r);
      case EMR_BITBLT:
        return BitBlt(r, false);
      case EMR_STRETCHBLT:
        return BitBlt(r, true);
      case EMR_STRETCHDIBITS:
        return DibitsRecord(r, true);
      case EMR_SETDIBITSTODEVICE:
        return DibitsRecord(r, false);
      case EMR_EXTTEXTOUTW:
        return Text(r, true);
      case EMR_EXTTEXTOUTA:
        return Text(r, false);
      default:
        // Comments (EMF+ among them), palettes, colour management and the records nobody
        // uses draw nothing.
        return true;
    }
  }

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

}  // namespace

EmfPlayResult PlayEnhMetaFile(QPainter& painter, std::span<const uint8_t> emf, const Rect& dest) {
  EmfHeader header;
  if (!ReadEmfHeader(emf, &header)) return EmfPlayResult::NotAMetafile;
  painter.save();
  EmfPlayResult result;
  try {
    Player player(painter, header, dest);
    result = player.Run(emf);
  } catch (const std::bad_alloc&) {
    // What was drawn stays; the rest of the picture is lost.
    result = EmfPlayResult::Damaged;
  }
  painter.restore();
  return result;
}

}  // namespace kov
