// EMF records of lines, shapes and poly-shapes, of paths and of clipping.
#include <cmath>

#include "imaging/draw/internal/emf_player_impl.h"

namespace kov::emf {

// Turns figure, path and clip records into Qt paths and regions. Figures are built in logical
// coordinates and go to Emit, or to Continue when they start at the current position; these either
// draw at once or, between the begin and end of a path, map the figure and add it to m_path. The
// collected path is in destination coordinates and stays there until a fill, stroke or clip record
// takes it and empties it. Clip records change m_state.clip, also in destination coordinates, and
// ApplyClip hands it to the painter. A false result means that the record is too short for what it
// claims to hold.
bool Player::PlayFigureRecord(uint32_t type, const Rec& r) {
  auto need = [&](uint32_t n) { return r.size >= n; };
  switch (type) {
    case EMR_SETPIXELV: {
      if (!need(20)) return false;
      // The point is mapped first and the painter then gets m_base alone, so the mark is one
      // destination unit square at any page scale: (3.7, 5.2) fills the square from (3, 5) to (4,
      // 6).
      const QPointF p = Full().map(r.Point(8));
      m_painter.setTransform(m_base);
      m_painter.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), ColorOf(r.U32(16)));
      return true;
    }
    case EMR_MOVETOEX:
      if (!need(16)) return false;
      m_state.position = r.Point(8);
      // Path points are mapped as they arrive, so a later change of the transform doesn't move
      // what is already recorded.
      if (m_inPath) m_path.moveTo(Full().map(m_state.position));
      return true;
    case EMR_LINETO: {
      if (!need(16)) return false;
      QPainterPath seg;
      seg.moveTo(m_state.position);
      seg.lineTo(r.Point(8));
      // Drawn before the position is updated, because the segment starts at the old one.
      Continue(seg);
      m_state.position = r.Point(8);
      return true;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: {
      // Only the rounded rectangle has the corner width and height at offsets 24 and 28. They are
      // full ellipse sizes, so a corner of 20 by 10 gives radii of 10 and 5.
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
      // The close kinds ArcPath expects: 0 leaves the arc open, 1 joins its ends, 2 joins them
      // through the centre.
      const int close = type == EMR_CHORD ? 1 : type == EMR_PIE ? 2 : 0;
      QPointF end, start;
      QPainterPath arc =
          ArcPath(r.Box(8), r.Point(24), r.Point(32), ArcClockwiseInLogical(), close, &end, &start);
      if (type == EMR_ARCTO) {
        QPainterPath seg;
        seg.moveTo(m_state.position);
        // The current position is joined to the arc's computed start, not to the record's point,
        // which may lie off the ellipse.
        seg.lineTo(start);
        seg.connectPath(arc);
        Continue(seg);
        m_state.position = end;
      } else {
        Emit(arc, close != 0, true);
      }
      return true;
    }
    case EMR_BEGINPATH:
      m_inPath = true;
      m_path = QPainterPath();
      return true;
    case EMR_ENDPATH:
      // Recording stops but m_path is kept, since the record that fills, strokes or clips with it
      // comes later.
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
      // The path is used up here, as in StrokeFillPath. Its points are already mapped, so they go
      // to PolygonRegion without another transform.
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
      // With no clip of its own the state has nothing to shift, and m_baseClip stays where it is.
      if (!m_state.clip) return true;
      QTransform t = Full();
      // An offset is a vector, so the mapped origin is subtracted to cancel the translation. At
      // scale 2 with a translation of 50, an offset of 10 maps to 70 - 50 = 20.
      const QPointF d = t.map(r.Point(8)) - t.map(QPointF(0, 0));
      // Larger shifts are dropped before the rounding to int and leave the clip as it was.
      if (std::fabs(d.x()) > (1 << 24) || std::fabs(d.y()) > (1 << 24)) return true;
      m_state.clip->translate(static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y())));
      ApplyClip();
      return true;
    }
    default:
      return true;
  }
}

// Copies the clip of the state to the painter, so it has to run after each change of m_state.clip.
// The painter reads a region through its current transform, hence m_base is set first. An absent
// clip means unrestricted, while an empty region hides everything; m_baseClip limits the result in
// both cases.
void Player::ApplyClip() {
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

// Takes a figure in logical coordinates. While a path is recorded, the fill and stroke flags are
// ignored, as the record that later uses the path decides them. Otherwise the painter does the
// mapping, so that the pen width scales along with the figure.
void Player::Emit(QPainterPath figure, bool fill, bool stroke) {
  const QTransform t = Full();
  if (m_inPath) {
    m_path.addPath(t.map(figure));
    return;
  }
  figure.setFillRule(FillRule());
  PreparePainter(t, stroke, fill, LinearScale(t));
  m_painter.drawPath(figure);
}

// Unlike Emit, it extends the open figure instead of starting a new one, so that a later close or
// fill sees one outline. The segment must begin with a move to the current position.
void Player::Continue(const QPainterPath& segment) {
  const QTransform t = Full();
  if (m_inPath) {
    const QPainterPath mapped = t.map(segment);
    // An empty path has no end to connect to, so it starts at the first point of the segment.
    if (m_path.elementCount() == 0) m_path.moveTo(mapped.elementAt(0).x, mapped.elementAt(0).y);
    m_path.connectPath(mapped);
    return;
  }
  PreparePainter(t, true, false, LinearScale(t));
  m_painter.drawPath(segment);
}

// Ends the recording even if no end-of-path record came, and empties m_path so that the same path
// isn't painted twice. The fill rule, pen and brush are those in force now, not those at the time
// of recording.
void Player::StrokeFillPath(bool stroke, bool fill) {
  m_inPath = false;
  QPainterPath path = m_path;
  m_path = QPainterPath();
  path.setFillRule(FillRule());
  // The path is in destination coordinates; a geometric pen keeps its logical width.
  const QTransform t = Full();
  PreparePainter(QTransform(), stroke, fill, 1);
  if (stroke && !m_state.pen.cosmetic && !m_state.pen.null) {
    QPen pen = MakePen(LinearScale(t));
    // The painter has no logical scale here, so the width is multiplied by hand: a pen of 3 at
    // scale 2 becomes 6. MakePen got the same scale, so its width limit still holds after the
    // multiplication.
    pen.setWidthF(pen.widthF() * LinearScale(t));
    m_painter.setPen(pen);
  }
  m_painter.drawPath(path);
}

// The start and end points only give directions from the centre. Dividing by the radii turns them
// into the ellipse angles arcTo uses, counter-clockwise with y up. For a box of 200 by 100 at the
// origin, start (200, 50) is 0 degrees and end (100, 0) is 90, so the sweep is 90, or -270
// clockwise.
QPainterPath Player::ArcPath(const QRectF& box, QPointF start, QPointF end, bool clockwiseOnScreen,
                             int closeKind, QPointF* endPoint, QPointF* startPoint) {
  const QRectF r = box.normalized();
  const QPointF c = r.center();
  const double rx = r.width() / 2, ry = r.height() / 2;
  auto angleOf = [&](QPointF p) {
    // A box without width or height gives 0 here instead of a division by zero.
    const double dx = rx > 0 ? (p.x() - c.x()) / rx : 0;
    const double dy = ry > 0 ? (p.y() - c.y()) / ry : 0;
    return std::atan2(-dy, dx) * 180 / M_PI;
  };
  const double a0 = angleOf(start), a1 = angleOf(end);
  double sweep = a1 - a0;
  // Equal angles leave a sweep of 0, which the loops turn into a full ellipse of 360 degrees
  // either way.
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
  // The end on the ellipse, which becomes the current position after an arc-to record.
  if (endPoint) *endPoint = pointAt(a0 + sweep);
  if (startPoint) *startPoint = pointAt(a0);
  return path;
}

// A negative determinant means the mapping mirrors the figure, which reverses its turning sense.
// The requested direction is inverted in that case, so it comes out as asked once mapped.
bool Player::ArcClockwiseInLogical() const {
  const bool flipped = Full().determinant() < 0;
  const bool clockwise = m_state.arcDirection == 2;
  return clockwise != flipped;
}

bool Player::ReadPoints(const Rec& r, bool small, size_t countOff, size_t pointsOff,
                        std::vector<QPointF>& pts) {
  if (!r.Fits(countOff, 1, 4)) return false;
  const uint32_t n = r.U32(countOff);
  const size_t each = small ? 4 : 8;
  // The count is checked against the record before the resize, so a false count can't cause a huge
  // allocation.
  if (!r.Fits(pointsOff, n, each)) return false;
  pts.resize(n);
  for (uint32_t i = 0; i < n; ++i)
    pts[i] = small ? r.Point16(pointsOff + i * each) : r.Point(pointsOff + i * each);
  return true;
}

// Uses points in threes, and one or two left over are dropped. `from` is 1 when the first point is
// the start of the curve and 0 when the current position is.
void Player::AddBeziers(QPainterPath& path, const std::vector<QPointF>& pts, size_t from) {
  for (size_t i = from; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
}

bool Player::PolyRecord(uint32_t type, const Rec& r) {
  const bool small = type >= EMR_POLYBEZIER16;
  std::vector<QPointF> pts;
  if (!ReadPoints(r, small, 24, 28, pts)) return false;
  // The 16-bit records are numbered in the same order as the 32-bit ones, so a shift maps one to
  // the other: EMR_POLYGON16 is 86 - 85 + 2 = 3, EMR_POLYGON.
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
      // The position moves to the end of the last whole curve: of 7 points, 6 are used and it
      // becomes pts[5].
      if (pts.size() >= 3) m_state.position = pts[(pts.size() / 3) * 3 - 1];
      break;
  }
  return true;
}

bool Player::PolyPolyRecord(bool polygon, bool small, const Rec& r) {
  if (!r.Fits(24, 2, 4)) return false;
  const uint32_t polys = r.U32(24);
  const uint32_t total = r.U32(28);
  const size_t each = small ? 4 : 8;
  // The per-figure counts start at 32 and the points follow them. The offset is computed in 64
  // bits so that a large `polys` can't wrap past the check.
  if (!r.Fits(32, polys, 4) || !r.Fits(32 + uint64_t{polys} * 4, total, each)) return false;
  QPainterPath path;
  uint64_t used = 0;
  const size_t pointsOff = 32 + size_t{polys} * 4;
  for (uint32_t k = 0; k < polys; ++k) {
    const uint32_t n = r.U32(32 + k * 4);
    // `used` stays at or below `total`, so the subtraction can't wrap, and the points read stay
    // within the range checked above.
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
  // The figures are emitted as one path so that the fill rule works across them and inner ones can
  // cut holes.
  Emit(path, polygon, true);
  return true;
}

// Cutting to m_regionBounds comes before the rounding, which keeps far-off coordinates within the
// integers of a region.
QRegion Player::RectRegion(const QRectF& r) const {
  return QRegion(r.normalized().intersected(m_regionBounds).toRect());
}

QRegion Player::PolygonRegion(const QPolygonF& polygon, Qt::FillRule rule) const {
  QPainterPath path;
  path.addPolygon(polygon);
  path.setFillRule(rule);
  QPainterPath bounds;
  bounds.addRect(m_regionBounds);
  const QPainterPath cut = path.intersected(bounds);
  return QRegion(cut.toFillPolygon().toPolygon(), cut.fillRule());
}

// A rectangle stays one under scaling and translation. Under rotation or shear its four corners
// are mapped and become a polygon region, as a bounding box would let too much through.
QRegion Player::LogicalRectRegion(const QRectF& box) const {
  const QTransform t = Full();
  const QRectF r = box.normalized();
  if (t.type() <= QTransform::TxScale) return RectRegion(t.mapRect(r));
  return PolygonRegion(t.map(QPolygonF(r)), Qt::OddEvenFill);
}

// An absent clip counts as Everything(), so excluding a rectangle from an unclipped state leaves
// all but that rectangle. An unknown mode changes nothing.
void Player::CombineClip(const QRegion& region, int mode) {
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

bool Player::ExtSelectClipRgn(const Rec& r) {
  if (!r.Fits(8, 2, 4)) return false;
  const uint32_t cb = r.U32(8);
  const int mode = r.I32(12);
  if (!r.Fits(16, cb, 1)) return false;
  // A copy without data removes the clip, which differs from a copy of a region with no
  // rectangles: that one hides everything.
  if (mode == 5 && cb == 0) {
    m_state.clip.reset();
    ApplyClip();
    return true;
  }
  if (cb < 32) return true;
  const uint32_t count = r.U32(16 + 8);
  // The rectangles start at 16 + 32 = 48 and must fit both the record and its declared data size.
  // The product is taken in 64 bits, and cb is at least 32 here.
  if (!r.Fits(48, count, 16) || uint64_t{count} * 16 > cb - 32) return false;
  std::vector<QRegion> parts;
  parts.reserve(count);
  // These rectangles are in device units, so only m_playback applies, not the page or world
  // transform.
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

}  // namespace kov::emf
