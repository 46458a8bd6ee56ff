// EMF blit records: BitBlt, StretchBlt, StretchDIBits and SetDIBitsToDevice, their raster
// operations and pattern fills.
#include <cmath>

#include "imaging/draw/emf_dib.h"
#include "imaging/draw/internal/emf_player_impl.h"

namespace kov::emf {

// Four integers start at `at`: offset and size of the header, then offset and size of the pixels,
// both offsets from the record's start. False is returned only when one of these ranges leaves the
// record. A DIB the decoder refuses gives a null image and true, so that picture is skipped and
// the playback goes on.
bool Player::RecordDib(const Rec& r, size_t at, uint32_t usage, QImage* image, bool* bottomUp) {
  const uint32_t offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8), cbBits = r.U32(at + 12);
  if (!r.Fits(offBmi, cbBmi, 1) || !r.Fits(offBits, cbBits, 1)) return false;
  *image = DecodeEmfDib(r.p + offBmi, cbBmi, r.p + offBits, cbBits, usage, bottomUp);
  return true;
}

void Player::FixAlpha(const QRectF& logical, const QTransform& t) {
  if (!m_fixAlpha) return;
  m_painter.setTransform(t * m_base);
  // OR with opaque black changes no colour bit and sets the fourth byte: 0x00123456 becomes
  // 0xFF123456.
  m_painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  m_painter.fillRect(logical, QColor(0, 0, 0));
  m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The modes that leave the switch by break are those whose operation, worked over all 32 bits,
// turns two fourth bytes of 255 into 0, as 255 ^ 255 does. AND, OR and MERGEPAINT keep 255 and
// need no repair.
bool Player::RasterOpMode(uint32_t rop, QPainter::CompositionMode* mode, bool* needsAlphaFix) {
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
    // An operation that is not listed is drawn as a plain copy.
    default:
      *mode = QPainter::CompositionMode_SourceOver;
      return true;
  }
  *needsAlphaFix = true;
  return true;
}

void Player::PatternBlit(const QRectF& dest, uint32_t rop) {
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
      // Black only marks the area here: this mode inverts the destination and takes nothing from
      // the source colour.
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
      // Pattern copy and the operations not listed above end here; a null brush paints nothing.
      if (m_state.brush.style != BrushObj::Null) m_painter.fillRect(dest, MakeBrush());
      break;
  }
  // Put back after each case, so a raster mode does not carry over into the next record.
  m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Player::ImageBlit(double x, double y, double w, double h, const QImage& image, QRectF src,
                       uint32_t rop) {
  // A source extent of 0 would be a divisor in place below.
  if (image.isNull() || w == 0 || h == 0 || !(src.width() != 0) || !(src.height() != 0)) return;
  for (double v : {x, y, w, h, src.x(), src.y(), src.width(), src.height()})
    if (!std::isfinite(v)) return;
  const QTransform t = Full();
  // Maps source units to the target: a source 50 wide onto w = 100 at x = 10 is scaled by 2 and
  // moved by 10. The draw lambda therefore works in source units counted from (0, 0).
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
    // A source from -10 to 90 on a picture 64 wide leaves the part from 0 to 64, drawn 10 units
    // in; the rest of the target is not touched.
    const QRectF part = s & QRectF(picture.rect());
    if (part.isValid()) m_painter.drawImage(QRectF(part.topLeft() - s.topLeft(), part.size()), picture, part);
  };
  if (src.width() < 0 || src.height() < 0) {
    // With a negative source extent, place has its sign turned and would draw on the wrong side of
    // x or y. The extra scale of -1 below turns it back, and the mirroring is done on the pixels
    // instead.
    picture = image.mirrored(src.width() < 0, src.height() < 0);
    QRectF s = source;
    // Finds the same area in the mirrored picture: columns 10 to 30 of 64 become 34 to 54.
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

bool Player::BitBlt(const Rec& r, bool stretch) {
  // The fixed part must be there before any field is read; the stretch form adds the source extent
  // at 100 and 104.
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
  // A form that cannot be inverted, such as one of all zeros, or that has infinite parts is passed
  // over, and the source rectangle is used as read.
  if (srcForm.isInvertible() && std::isfinite(srcForm.m11()) && std::isfinite(srcForm.m12()) &&
      std::isfinite(srcForm.m21()) && std::isfinite(srcForm.m22()) && std::isfinite(srcForm.dx()) &&
      std::isfinite(srcForm.dy()))
    src = srcForm.mapRect(QRectF(xs, ys, ws, hs));
  ImageBlit(x, y, w, h, image, src, rop);
  return true;
}

bool Player::DibitsRecord(const Rec& r, bool stretch) {
  if (r.size < (stretch ? 80u : 76u)) return false;
  const double x = r.Coord(24), y = r.Coord(28), xs = r.Coord(32), ys = r.Coord(36), ws = r.Coord(40),
               hs = r.Coord(44);
  // SetDIBitsToDevice carries neither a raster operation nor a target size, so it is a copy at the
  // size of the source.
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
  // For a bottom-up picture of 100 rows, ys = 0 and hs = 30 give a top of 70, the lowest 30 rows
  // of the decoded image.
  ImageBlit(x, y, w, h, image, QRectF(xs, top, ws, hs), rop);
  return true;
}

}  // namespace kov::emf
