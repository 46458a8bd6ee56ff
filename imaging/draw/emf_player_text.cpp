// EMF text records: ANSI and wide ExtTextOut with the selected font.
#include <QFontMetricsF>
#include <cmath>
#include <string>

#include "imaging/draw/internal/emf_player_impl.h"
#include "platform/base/codepage.h"
#include "platform/qt/font_mapping.h"

namespace kov::emf {

QFont Player::MakeFont(int pixelSize) const {
  const FontObj& f = m_state.font;
  // Windows face names become the metric-compatible fonts installed here.
  const std::string face = SubstituteFaceName(f.face.isEmpty() ? std::string("Arial") : f.face.toStdString());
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

bool Player::Text(const Rec& r, bool wide) {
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

}  // namespace kov::emf
