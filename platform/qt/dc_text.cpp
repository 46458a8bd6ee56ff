// Text output and measuring: TextOut, ExtTextOut, DrawText, extents and metrics. Text is
// bytes in the selected font's code page; glyphs are never antialiased.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/qt/dc.h"
#include "platform/qt/internal/dc_painter.h"

namespace kov {

namespace {

// text and underline must keep the same length, because DrawText uses a flag's index as its
// character's position in text; every helper that adds to or cuts one does the same to the other.
struct TextLine {
  QString text;
  std::vector<bool> underline;  // per character: the & prefix marked it
};

int Ascent(const QFontMetrics& fm) {
  return fm.ascent();
}

// Leaves out the leading; DrawText adds that itself, and only for DT_EXTERNALLEADING.
int CellHeight(const QFontMetrics& fm) {
  return fm.ascent() + fm.descent();
}

// Removes the & prefixes: "&x" underlines x, "&&" is one "&".
TextLine StripPrefixes(const QString& text) {
  TextLine out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      // Stepping over the prefix here keeps the second & of a pair from being read as a new
      // prefix: "A&&B &C" becomes "A&B C" with only the C marked.
      ++i;
      out.text += text[i];
      out.underline.push_back(text[i] != u'&');
      continue;
    }
    if (text[i] == u'&') continue;  // a lone trailing prefix
    out.text += text[i];
    out.underline.push_back(false);
  }
  return out;
}

// mid() stops at the end of the text, so the flags are counted from the text really cut and not
// from count. from must not lie past the end.
TextLine Slice(const TextLine& line, qsizetype from, qsizetype count) {
  TextLine out;
  out.text = line.text.mid(from, count);
  const auto first = line.underline.begin() + from;
  out.underline.assign(first, first + out.text.size());
  return out;
}

// Cuts at CR LF, CR and LF.
std::vector<TextLine> SplitLines(const TextLine& text) {
  std::vector<TextLine> lines;
  qsizetype start = 0;
  // Runs one step past the last character so that the end of the text closes the last line too.
  // Empty text gives one empty line, and "a\n" gives "a" and an empty line.
  for (qsizetype i = 0; i <= text.text.size(); ++i) {
    if (i < text.text.size() && text.text[i] != u'\r' && text.text[i] != u'\n') continue;
    lines.push_back(Slice(text, start, i - start));
    if (i < text.text.size() && text.text[i] == u'\r' && i + 1 < text.text.size() &&
        text.text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  return lines;
}

// Breaks a line between words so that each piece fits width; a word wider than width
// stays whole on its own piece. The blanks at a break are dropped.
void WrapLine(const TextLine& line, const QFontMetrics& fm, int width, std::vector<TextLine>& out) {
  const QString& s = line.text;
  const qsizetype n = s.size();
  // The loop below adds nothing for an empty line, so without this a blank line would vanish and
  // the text after it would move up.
  if (n == 0) {
    out.push_back(line);
    return;
  }
  qsizetype pos = 0;
  while (pos < n) {
    // fit is the end of the longest piece accepted so far, -1 until the first word is taken. Each
    // try adds the next blanks and word and measures the whole piece from pos again. With room for
    // "one two" but not more, "one two three" gives "one two" and "three".
    qsizetype fit = -1;
    qsizetype i = pos;
    while (i < n) {
      qsizetype j = i;
      while (j < n && s[j] == u' ') ++j;
      while (j < n && s[j] != u' ') ++j;
      const bool fits = fm.horizontalAdvance(s.mid(pos, j - pos)) <= width;
      // The first word is accepted even when it is too wide, so fit always ends up beyond pos and
      // the outer loop moves on.
      if (!fits && fit >= 0) break;
      fit = j;
      i = j;
      if (!fits) break;
    }
    out.push_back(Slice(line, pos, fit - pos));
    pos = fit;
    while (pos < n && s[pos] == u' ') ++pos;
  }
}

// Where the text's cell starts relative to the reference point, by the alignment.
Point AlignmentShift(unsigned align, int width, int ascent, int height) {
  Point shift;
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), and TA_BASELINE (24) that of TA_BOTTOM (8), so
  // each field is masked whole and compared rather than tested bit by bit. A centred width of 41
  // shifts by -20.
  if ((align & TA_CENTER) == TA_CENTER) {
    shift.x = -width / 2;
  } else if ((align & TA_CENTER) == TA_RIGHT) {
    shift.x = -width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    shift.y = -ascent;
  } else if ((align & TA_BASELINE) == TA_BOTTOM) {
    shift.y = -height;
  }
  return shift;
}

}  // namespace

// x and y are the reference point, which the text alignment relates to the cell; clip is in
// logical coordinates and may be null.
void Dc::DrawTextLine(int x, int y, const QString& line, const Rect* clip) {
  const FontMapping& mapping = m_state.font.Mapping();
  const QFontMetrics fm(mapping.font);
  const int width = fm.horizontalAdvance(line);
  const int ascent = Ascent(fm);
  const int height = CellHeight(fm);

  const Point shift = AlignmentShift(m_state.textAlign, width, ascent, height);
  const int dx = shift.x;
  const int top = shift.y;

  DcPainter painter(*this);
  // Set before the translation and rotation, so the rectangle stays upright where the caller gave
  // it. Intersecting keeps the painter's own clip to the visible region.
  if (clip) painter->setClipRect(ToQRect(NormalizeRect(*clip)), Qt::IntersectClip);
  // With the origin at the reference point, the rotation turns the text about that point. Qt's
  // angles run clockwise and the escapement counter-clockwise in tenths of a degree, so 900
  // becomes rotate(-90).
  painter->translate(x, y);
  if (mapping.escapement != 0) painter->rotate(-mapping.escapement / 10.0);
  // The background goes down before the glyphs, and under the same transform, so it turns with
  // them.
  if (m_state.bkMode == OPAQUE)
    painter->fillRect(QRect(dx, top, width, height), painter.Color(m_state.bkColor));
  painter->setFont(mapping.font);
  painter->setPen(painter.Color(m_state.textColor));
  // drawText takes the baseline, not the top of the cell; with TA_BASELINE top is -ascent and the
  // baseline falls exactly on y.
  painter->drawText(QPoint(dx, top + ascent), line);
}

bool Dc::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return true;
  DrawTextLine(x, y, m_state.font.Decode(text), nullptr);
  return true;
}

bool Dc::ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text) {
  // Done before the check for empty text, so a call with no text still fills the rectangle. The
  // background mode plays no part here.
  if (rect && (options & ETO_OPAQUE)) FillSolidRect(NormalizeRect(*rect), m_state.bkColor);
  if (text.empty()) return true;
  DrawTextLine(x, y, m_state.font.Decode(text), rect && (options & ETO_CLIPPED) ? rect : nullptr);
  return true;
}

// Measures the text unrotated, whatever the escapement. Empty text is 0 by 0, without the cell
// height.
Size Dc::GetTextExtentPoint32(std::string_view text) const {
  if (text.empty()) return Size{0, 0};
  const QFontMetrics fm(m_state.font.QtFont());
  return Size{fm.horizontalAdvance(m_state.font.Decode(text)), CellHeight(fm)};
}

TEXTMETRIC Dc::GetTextMetrics() const {
  const LOGFONT& lf = m_state.font.LogFont();
  const QFont& font = m_state.font.QtFont();
  const QFontMetrics fm(font);
  TEXTMETRIC tm;
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // MapLogFont sets every font's size in pixels, so pixelSize() is the em height here: a cell of
  // 16 with an em of 14 gives 2.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  tm.tmMaxCharWidth = fm.maxWidth();
  tm.tmWeight = lf.lfWeight <= 0 ? 400 : lf.lfWeight;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // GDI's low bit means variable pitch; 4 says TrueType.
  tm.tmPitchAndFamily = static_cast<uint8_t>((lf.lfPitchAndFamily & 0xF0) | (font.fixedPitch() ? 0 : 1) | 4);
  tm.tmCharSet = lf.lfCharSet;
  return tm;
}

// Lays the text out into lines first, then either reports their size (DT_CALCRECT) or draws them.
// The result is a height in pixels, not a count of lines.
int Dc::DrawText(std::string_view bytes, Rect& r, unsigned format) {
  const QString decoded = m_state.font.Decode(bytes);
  TextLine all;
  if (format & DT_NOPREFIX) {
    all.text = decoded;
    all.underline.assign(static_cast<size_t>(decoded.size()), false);
  } else {
    all = StripPrefixes(decoded);
  }
  const QFontMetrics fm(m_state.font.QtFont());
  const int lineHeight = CellHeight(fm) + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);

  std::vector<TextLine> lines;
  if (format & DT_SINGLELINE) {
    // No splitting or wrapping: DT_WORDBREAK has no effect here, and CR and LF stay in the text.
    lines.push_back(all);
  } else {
    for (const TextLine& line : SplitLines(all)) {
      if (format & DT_WORDBREAK) {
        WrapLine(line, fm, r.Width(), lines);
      } else {
        lines.push_back(line);
      }
    }
  }

  int widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, fm.horizontalAdvance(line.text));
  const int total = lineHeight * static_cast<int>(lines.size());
  // Only right and bottom change, and nothing is drawn. With DT_WORDBREAK the lines were wrapped
  // to the width r came in with, so the caller must set that first; a word wider than it makes r
  // wider.
  if (format & DT_CALCRECT) {
    r.right = r.left + widest;
    r.bottom = r.top + total;
    return total;
  }

  int y = r.top;
  // Vertical placement applies to single lines only; other text starts at the top. For a rectangle
  // from 0 to 40 and a line of 16, DT_VCENTER gives y = 12.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      y = (r.top + r.bottom - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      y = r.bottom - lineHeight;
    }
  }
  const int firstY = y;
  const Rect* clip = (format & DT_NOCLIP) ? nullptr : &r;
  for (const TextLine& line : lines) {
    const int width = fm.horizontalAdvance(line.text);
    int x = r.left;
    if (format & DT_CENTER) {
      x = (r.left + r.right - width) / 2;
    } else if (format & DT_RIGHT) {
      x = r.right - width;
    }
    // An empty line draws nothing but still moves y down below.
    if (!line.text.isEmpty()) {
      DrawTextLine(x, y, line.text, clip);
      // The underline of a prefixed character: one pixel under the baseline, as wide as
      // the character, moved with the text by the alignment.
      const Point shift = AlignmentShift(m_state.textAlign, width, Ascent(fm), CellHeight(fm));
      const int baseline = y + shift.y + Ascent(fm) + 1;
      for (size_t i = 0; i < line.underline.size(); ++i) {
        if (!line.underline[i]) continue;
        const int x0 = x + shift.x + fm.horizontalAdvance(line.text.left(static_cast<qsizetype>(i)));
        const int x1 = x0 + fm.horizontalAdvance(line.text.at(static_cast<qsizetype>(i)));
        Rect bar{x0, baseline, x1, baseline + 1};
        // The bar is filled outside DrawTextLine, so its clip does not apply and the bar is cut to
        // the rectangle here; one wholly outside is skipped.
        if (!clip || IntersectRect(bar, bar, *clip)) FillSolidRect(bar, m_state.textColor);
      }
    }
    y += lineHeight;
  }
  // For a line moved down, the height runs from r.top to the line's bottom: 12 + 16 = 28 in the
  // centred case above.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return firstY - r.top + lineHeight;
  return total;
}

}  // namespace kov
