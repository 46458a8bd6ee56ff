// EMF records of the device-context state (modes, colours, saved states) and of the pens,
// brushes and fonts, and the painter set up from that state.
#include <string>

#include "imaging/draw/internal/emf_player_impl.h"

namespace kov::emf {

// Keeps the drawing state and the table of pens, brushes and fonts, and sets the painter up from
// them. Create records fill a slot of m_objects, and a select record copies the slot's content
// into m_state, so deleting or refilling the slot later doesn't affect what is selected. Most
// records only store values; PreparePainter turns them into a Qt pen, brush and background just
// before a shape is drawn. Restoring a saved state also has to reapply the clip, which the painter
// holds itself. A record for an unusable slot is skipped and playing goes on.
bool Player::PlayStateRecord(uint32_t type, const Rec& r) {
  auto need = [&](uint32_t n) { return r.size >= n; };
  switch (type) {
    case EMR_SETBKMODE:
      if (!need(12)) return false;
      // Values other than 1 and 2 leave the mode as it was, and the record still counts as played.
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
      // A limit of 0 is raised to 1.
      m_state.miterLimit = std::clamp<double>(r.U32(8), 1, 1000);
      return true;
    case EMR_SAVEDC:
      // Each entry is a full copy of the state, so the depth is bounded and saves beyond it are
      // ignored.
      if (m_saved.size() < kMaxSavedStates) m_saved.push_back(m_state);
      return true;
    case EMR_RESTOREDC: {
      if (!need(12)) return false;
      const int32_t n = r.I32(8);
      // Negative numbers count back from the latest save, positive ones from the first. With three
      // saved states, -1 gives index 2 and 1 gives index 0. Zero or a number out of range changes
      // nothing.
      int64_t target = n < 0 ? int64_t(m_saved.size()) + n : int64_t{n} - 1;
      if (n == 0 || target < 0 || target >= int64_t(m_saved.size())) return true;
      m_state = m_saved[static_cast<size_t>(target)];
      // The restored state and those saved after it are dropped. This must follow the copy above,
      // which reads from the same vector.
      m_saved.resize(static_cast<size_t>(target));
      ApplyClip();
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
    default:
      return true;
  }
}

// `deviceScale` only serves to limit the width; the returned width is still in logical units.
// Cosmetic pens skip the cap, join and miter settings.
QPen Player::MakePen(double deviceScale) const {
  const PenObj& p = m_state.pen;
  if (p.null) return Qt::NoPen;
  QPen pen(p.color);
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine};
  pen.setStyle(p.dash >= 0 && p.dash < 5 ? kStyles[p.dash] : Qt::SolidLine);
  // Written as a negation so that a NaN width also ends up here. Such a pen is one pixel wide
  // under any transform.
  if (p.cosmetic || !(p.width > 0)) {
    pen.setCosmetic(true);
    pen.setWidth(1);
  } else {
    double w = p.width;
    // With a limit of 1000, say, and a scale of 4, a width of 600 would draw 2400 wide, so it is
    // cut to 250.
    if (deviceScale > 0 && w * deviceScale > kMaxDevicePenWidth) w = kMaxDevicePenWidth / deviceScale;
    pen.setWidthF(w);
    pen.setCapStyle(p.cap);
    pen.setJoinStyle(p.join);
    pen.setMiterLimit(m_state.miterLimit);
  }
  return pen;
}

// A hatch number outside the table gives a solid fill, and a pattern brush without an image falls
// back to its colour.
QBrush Player::MakeBrush() const {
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

// Sets transform, pen, brush, background and composition together, because other drawing leaves
// its own values in the painter. The clip isn't touched. In `t * m_base` the point goes through t
// first and m_base second.
void Player::PreparePainter(const QTransform& t, bool stroke, bool fill, double penScale) {
  m_painter.setTransform(t * m_base);
  m_painter.setPen(stroke ? MakePen(penScale) : QPen(Qt::NoPen));
  m_painter.setBrush(fill ? MakeBrush() : QBrush(Qt::NoBrush));
  m_painter.setBackground(m_state.bkColor);
  // In opaque mode the gaps of dashed lines and hatched brushes are filled with the background
  // colour.
  m_painter.setBackgroundMode(m_state.bkMode == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
  m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Index 0 isn't usable and the table isn't grown here, so callers must handle null. The pointer
// goes straight into m_objects and is valid only until that is resized.
GdiObject* Player::Slot(uint32_t index) {
  if (index == 0 || index >= m_objects.size()) return nullptr;
  return &m_objects[index];
}

// Stock objects take up no slot: their values are written straight into m_state. The id comes
// without the high bit that Select tests.
void Player::SelectStock(uint32_t id) {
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
      // These ids share the default font; other unlisted ids leave the state unchanged.
      if (id >= 10 && id <= 17) m_state.font = FontObj{};
      break;
  }
}

bool Player::CreatePen(const Rec& r) {
  if (r.size < 28) return false;
  GdiObject* slot = Slot(r.U32(8));
  if (!slot) return true;
  PenObj pen;
  const uint32_t style = r.U32(12);
  // A negative width becomes 0 and so gives a cosmetic pen.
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

bool Player::ExtCreatePen(const Rec& r) {
  if (r.size < 52) return false;
  GdiObject* slot = Slot(r.U32(8));
  if (!slot) return true;
  PenObj pen;
  // One word holds the dash in its lowest four bits, then the cap, the join and the geometric
  // flag. 0x12201 reads as dash 1, flat cap, miter join and geometric.
  const uint32_t style = r.U32(28);
  pen.width = std::clamp<int64_t>(r.I32(32), 0, 1 << 20);
  pen.null = (style & 0xF) == 5 || r.U32(36) == 1;  // PS_NULL or a BS_NULL brush
  // Without the geometric flag the pen is cosmetic whatever width is given.
  pen.cosmetic = (style & 0x10000) == 0 || pen.width == 0;
  // Styles above 4 have no entry in MakePen's table and are drawn solid.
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

bool Player::CreateBrush(const Rec& r) {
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

bool Player::CreatePatternBrush(const Rec& r) {
  if (r.size < 32) return false;
  GdiObject* slot = Slot(r.U32(8));
  if (!slot) return true;
  BrushObj b;
  b.style = BrushObj::Pattern;
  // The slot is written only after the image has been read, so a failure leaves the old object in
  // place.
  if (!RecordDib(r, 16, r.U32(12), &b.pattern)) return false;
  *slot = GdiObject{GdiObject::Brush, {}, b, {}};
  return true;
}

bool Player::CreateFont(const Rec& r) {
  // This check covers the raw byte reads below: the last one is at 41 + 2 * 31 = 103, within the
  // 104 bytes.
  if (r.size < 12 + 92) return false;
  GdiObject* slot = Slot(r.U32(8));
  if (!slot) return true;
  FontObj f;
  // The sign is kept, since text drawing takes a positive height as the cell height and a negative
  // one as the character size.
  f.height = std::clamp<int32_t>(r.I32(12), -(1 << 24), 1 << 24);
  f.width = std::clamp<int32_t>(r.I32(16), -(1 << 24), 1 << 24);
  // In tenths of a degree, with whole turns removed: 4500 becomes 900, and -450 stays -450.
  f.escapement = r.I32(20) % 3600;
  f.weight = r.I32(28);
  f.italic = r.p[32] != 0;
  f.underline = r.p[33] != 0;
  f.strikeOut = r.p[34] != 0;
  f.charset = r.p[35];
  std::u16string face;
  // The name ends at the first zero or after 32 units, so it needs no terminator.
  for (size_t i = 0; i < 32; ++i) {
    const char16_t c = static_cast<char16_t>(r.p[40 + 2 * i] | (r.p[41 + 2 * i] << 8));
    if (c == 0) break;
    face.push_back(c);
  }
  f.face = QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()));
  *slot = GdiObject{GdiObject::Font, {}, {}, f};
  return true;
}

void Player::Select(uint32_t index) {
  // The high bit marks a stock object; without it the number is a slot index.
  if (index & 0x80000000u) {
    SelectStock(index & 0x7FFFFFFFu);
    return;
  }
  const GdiObject* o = Slot(index);
  if (!o) return;
  // The content is copied, not referenced. An emptied slot matches no case and leaves the
  // selection alone.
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

}  // namespace kov::emf
