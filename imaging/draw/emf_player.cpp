// EMF record player over QPainter: the playback loop and the dispatch of each record to
// its family.
#include "imaging/draw/emf_player.h"

#include <new>

#include "imaging/draw/internal/emf_player_impl.h"

namespace kov::emf {

// The painter's transform and clip are taken as the base first, before SetUpPlayback and the
// records work on the painter.
Player::Player(QPainter& painter, const EmfHeader& header, const Rect& dest)
    : m_painter(painter), m_header(header), m_objects(header.handleCount) {
  m_base = painter.transform();
  if (painter.hasClipping()) m_baseClip = painter.clipRegion();
  // Stays in use when there is no device or the base transform cannot be inverted: a square from
  // -2^24 to 2^24 each way. Otherwise the device's rectangle is brought back through the inverse
  // transform and widened by 16 on each side.
  m_regionBounds = QRectF(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
  if (painter.device() && m_base.isInvertible())
    m_regionBounds = m_base.inverted()
                         .mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()))
                         .adjusted(-16, -16, 16, 16);
  SetUpPlayback(dest);
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::TextAntialiasing, false);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The device type is tested before the cast, which holds only for a QImage. FixAlpha does
  // nothing unless this is set.
  m_fixAlpha = m_painter.device() && m_painter.device()->devType() == QInternal::Image &&
               !static_cast<QImage*>(m_painter.device())->hasAlphaChannel();
}

EmfPlayResult Player::Run(std::span<const uint8_t> data) {
  size_t pos = 0;
  while (data.size() - pos >= 8) {
    Rec head{data.data() + pos, 8};
    const uint32_t type = head.U32(0);
    const uint32_t size = head.U32(4);
    // A size of 0 would keep pos where it is forever, and one past the end would let a record read
    // outside the data. Because size never exceeds the rest, pos stays within data.size() and the
    // subtraction in the loop cannot wrap. Sizes are whole 4-byte units: 108 passes, 110 does not.
    if (size < 8 || size % 4 != 0 || size > data.size() - pos) return EmfPlayResult::Damaged;
    // The end record is taken here and does not reach Play; it is the one way to Complete.
    if (type == EMR_EOF) return EmfPlayResult::Complete;
    if (!Play(type, Rec{data.data() + pos, size})) return EmfPlayResult::Damaged;
    pos += size;
  }
  // The data ran out without an end record, so even a picture whose records all played counts as
  // damaged.
  return EmfPlayResult::Damaged;
}

// False means a damaged record and ends the playback; true means go on, also for records that draw
// nothing. The family methods get the whole record with its 8-byte head, so their offsets count
// from the record's start.
bool Player::Play(uint32_t type, const Rec& r) {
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
      // The first flag asks for polygons instead of polylines, the second for 16-bit points.
      return PolyPolyRecord(false, false, r);
    case EMR_POLYPOLYGON:
      return PolyPolyRecord(true, false, r);
    case EMR_POLYPOLYLINE16:
      return PolyPolyRecord(false, true, r);
    case EMR_POLYPOLYGON16:
      return PolyPolyRecord(true, true, r);
    case EMR_SETPIXELV:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO:
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_ABORTPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_SELECTCLIPPATH:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
    case EMR_OFFSETCLIPRGN:
      return PlayFigureRecord(type, r);
    case EMR_EXTSELECTCLIPRGN:
      return ExtSelectClipRgn(r);
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETMAPMODE:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
      return PlayTransformRecord(type, r);
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
      return PlayStateRecord(type, r);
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
    case EMR_EXTTEXTOUTW:
      return Text(r, true);
    case EMR_EXTTEXTOUTA:
      return Text(r, false);
    case EMR_BITBLT:
      return BitBlt(r, false);
    case EMR_STRETCHBLT:
      return BitBlt(r, true);
    case EMR_STRETCHDIBITS:
      return DibitsRecord(r, true);
    case EMR_SETDIBITSTODEVICE:
      return DibitsRecord(r, false);
    default:
      // Comments (EMF+ among them), palettes, colour management and the records nobody
      // uses draw nothing.
      return true;
  }
}

}  // namespace kov::emf

namespace kov {

EmfPlayResult PlayEnhMetaFile(QPainter& painter, std::span<const uint8_t> emf, const Rect& dest) {
  EmfHeader header;
  // Tested before save, so a refusal leaves the painter untouched.
  if (!ReadEmfHeader(emf, &header)) return EmfPlayResult::NotAMetafile;
  painter.save();
  EmfPlayResult result;
  try {
    // The player lives inside the try, so running out of memory while it is built or while a
    // record plays is caught here, and the player is gone before restore runs.
    emf::Player player(painter, header, dest);
    result = player.Run(emf);
  } catch (const std::bad_alloc&) {
    // What was drawn stays; the rest of the picture is lost.
    result = EmfPlayResult::Damaged;
  }
  painter.restore();
  return result;
}

}  // namespace kov
