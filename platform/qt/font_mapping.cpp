/*
 * Turns a LOGFONT into a QFont, an escapement and a code page. MapLogFont leads: it picks the code
 * page from the charset, decodes the face name with it, and lists the substitute family before a
 * fallback chosen by pitch and family. Style comes next, then the pixel size, and the stretch
 * last, since each measurement depends on what was set before it. Without a QGuiApplication the
 * measuring steps are skipped and the requested height serves as the em size.
 */
#include "platform/qt/font_mapping.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/strings.h"

namespace kov {

namespace {

struct FaceSubstitute {
  std::string_view windowsFace;
  std::string_view installedFamily;
};

// Windows faces and the installed families with the same advance widths (Liberation), or
// the nearest in look where none has them (DejaVu).
constexpr std::array<FaceSubstitute, 18> kFaceSubstitutes = {{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
}};

// The pitch is in the low two bits of the pitch and family byte, the family in the high four, so
// the two are masked apart before comparing.
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilyModern = 0x30;
constexpr uint8_t kFamilyScript = 0x40;
constexpr uint8_t kFamilyDecorative = 0x50;

// Sizes from a project are bounded so that a corrupt record cannot ask the glyph cache for
// glyphs of millions of pixels.
constexpr int kMaxPixelHeight = 4096;
constexpr int kDefaultCellHeight = 16;

// The family used when the face name is empty or not installed, chosen by the LOGFONT's
// pitch and family byte.
const char* FallbackFamily(uint8_t pitchAndFamily) {
  const uint8_t family = pitchAndFamily & 0xF0;
  if (family == kFamilyModern || (pitchAndFamily & 3) == kFixedPitch) return "Liberation Mono";
  if (family == kFamilyRoman) return "Liberation Serif";
  return "Liberation Sans";
}

QFont::StyleHint StyleHintFor(uint8_t pitchAndFamily) {
  switch (pitchAndFamily & 0xF0) {
    case kFamilyRoman:
      return QFont::Serif;
    case kFamilyModern:
      return QFont::TypeWriter;
    case kFamilyScript:
      return QFont::Cursive;
    case kFamilyDecorative:
      return QFont::Decorative;
    default:
      return QFont::SansSerif;
  }
}

// False with no application object and with a plain QCoreApplication; font metrics need the GUI
// one.
bool HaveFontDatabase() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Takes 64 bits so that a negated or scaled height is bounded before it is narrowed to int.
int ClampPixels(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 1, kMaxPixelHeight));
}

// The em size whose cell (ascent + descent) is at most cellHeight pixels and as near to it
// as the font allows.
int EmForCellHeight(QFont font, int cellHeight) {
  if (!HaveFontDatabase()) return cellHeight;
  // Measuring at 1000 pixels makes rounding small against the cell, and the size is then scaled
  // down. If the cell is 1150 there, a height of 16 gives 16000 / 1150, rounded to 14.
  font.setPixelSize(1000);
  const QFontMetricsF large(font);
  const double cell = large.ascent() + large.descent();
  int em = cell > 0 ? static_cast<int>(std::lround(cellHeight * 1000.0 / cell)) : cellHeight;
  em = ClampPixels(em);
  // Real metrics at small sizes are rounded and can come out taller than the scaled estimate, so
  // the em is lowered a pixel at a time, at most three times and never below 1.
  for (int step = 0; step < 3 && em > 1; ++step) {
    font.setPixelSize(em);
    if (QFontMetrics(font).height() <= cellHeight) break;
    --em;
  }
  return em;
}

}  // namespace

std::string SubstituteFaceName(std::string_view face) {
  for (const FaceSubstitute& s : kFaceSubstitutes) {
    if (EqualsNoCase(face, s.windowsFace)) return std::string(s.installedFamily);
  }
  return std::string(face);
}

// Charsets without a case of their own are treated like DEFAULT_CHARSET.
CodePage CodePageForCharset(uint8_t charset) {
  switch (charset) {
    case ANSI_CHARSET:
      return CodePage(1252);
    case DEFAULT_CHARSET:
      return SystemCodePage();
    case SYMBOL_CHARSET:
      return CodePage(28591);
    case SHIFTJIS_CHARSET:
      return CodePage(932);
    case HANGUL_CHARSET:
      return CodePage(949);
    case JOHAB_CHARSET:
      return CodePage(1361);
    case GB2312_CHARSET:
      return CodePage(936);
    case CHINESEBIG5_CHARSET:
      return CodePage(950);
    case GREEK_CHARSET:
      return CodePage(1253);
    case TURKISH_CHARSET:
      return CodePage(1254);
    case VIETNAMESE_CHARSET:
      return CodePage(1258);
    case HEBREW_CHARSET:
      return CodePage(1255);
    case ARABIC_CHARSET:
      return CodePage(1256);
    case BALTIC_CHARSET:
      return CodePage(1257);
    case RUSSIAN_CHARSET:
      return CodePage(1251);
    case THAI_CHARSET:
      return CodePage(874);
    case EASTEUROPE_CHARSET:
      return CodePage(1250);
    case OEM_CHARSET:
      return CodePage(437);
    default:
      return SystemCodePage();
  }
}

FontMapping MapLogFont(const LOGFONT& lf) {
  FontMapping m;
  m.codePage = CodePageForCharset(lf.lfCharSet);
  m.escapement = lf.lfEscapement;

  // The face name is itself bytes in the charset's code page, so the code page must be chosen
  // first.
  const std::string face = m.codePage.ToUtf8(lf.FaceName());
  QStringList families;
  if (!face.empty()) families << QString::fromStdString(SubstituteFaceName(face));
  // Qt tries the families in order, so this one serves when the face is empty or not installed.
  families << QString::fromLatin1(FallbackFamily(lf.lfPitchAndFamily));
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(StyleHintFor(lf.lfPitchAndFamily), QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setFixedPitch((lf.lfPitchAndFamily & 3) == kFixedPitch);
  // GDI's TextOut and GetTextExtentPoint32 place glyphs by their advances alone.
  font.setKerning(false);
  // Qt accepts weights from 1 to 1000.
  font.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= 0 ? 400 : std::min(lf.lfWeight, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);

  if (lf.lfHeight < 0) {
    // Widened before the sign changes, since negating the lowest int would overflow.
    font.setPixelSize(ClampPixels(-int64_t{lf.lfHeight}));
  } else {
    // The font is measured as it stands, so family, weight and italic must be set by now.
    font.setPixelSize(EmForCellHeight(font, lf.lfHeight > 0 ? ClampPixels(lf.lfHeight) : kDefaultCellHeight));
  }

  if (lf.lfWidth > 0 && HaveFontDatabase()) {
    const int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0) {
      // Stretch is a percentage of the natural average width at the size just set: lfWidth 10 over
      // a natural 8 gives 125. The bounds are the range setStretch accepts.
      const int64_t stretch = std::llround(100.0 * lf.lfWidth / natural);
      font.setStretch(static_cast<int>(std::clamp<int64_t>(stretch, 1, 4000)));
    }
  }
  m.font = font;
  return m;
}

}  // namespace kov
