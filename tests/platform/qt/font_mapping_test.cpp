// The LOGFONT to QFont mapping and the face-name table.
#include "platform/qt/font_mapping.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

namespace kov {
namespace {

// Leaves the weight at its default of 0, which the last check of the style test relies on.
LOGFONT Face(const char* name, int height) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.SetFaceName(name);
  return lf;
}

// QFontInfo reports the family that was really found, not the one asked for, so the Liberation
// fonts must be installed for this to pass. The cases cover lower case, an unknown face and an
// empty one, which all end at the sans family.
TEST(FontMapping, WindowsFacesResolveToMetricCompatibleFamilies) {
  const struct {
    const char* face;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"No Such Face Anywhere", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const FontMapping m = MapLogFont(Face(c.face, -12));
    EXPECT_EQ(QFontInfo(m.font).family().toStdString(), c.family);
  }
  // A name without a substitute comes back unchanged; the fallback to another family happens
  // later, in the mapping.
  EXPECT_EQ(SubstituteFaceName("Comic Sans MS"), "Comic Sans MS");
  LOGFONT modern = Face("", -12);
  modern.lfPitchAndFamily = 0x31;  // fixed pitch, modern
  EXPECT_EQ(QFontInfo(MapLogFont(modern).font).family().toStdString(), "Liberation Mono");
}

// A cell holds ascent and descent, so a positive height must give a smaller pixel size than its
// number. Pixel sizes are whole, so the cell cannot always be met exactly: it may fall up to two
// pixels short but must not exceed n. INT32_MIN is tried because it has no positive counterpart in
// 32 bits.
TEST(FontMapping, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  for (int n : {8, 12, 16, 20, 33}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(MapLogFont(Face("Arial", -n)).font.pixelSize(), n);
    const FontMapping cell = MapLogFont(Face("Arial", n));
    const int height = QFontMetrics(cell.font).height();
    EXPECT_LE(height, n);
    EXPECT_GE(height, n - 2);
    EXPECT_LT(cell.font.pixelSize(), n);
  }
  // Absurd sizes from a damaged record stay bounded.
  EXPECT_LE(MapLogFont(Face("Arial", INT32_MIN)).font.pixelSize(), 4096);
  EXPECT_GE(MapLogFont(Face("Arial", INT32_MAX)).font.pixelSize(), 1);
}

TEST(FontMapping, StyleFieldsCarryOverAndTextIsNeverAntialiased) {
  LOGFONT lf = Face("Arial", -12);
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  // In tenths of a degree, so 900 is a quarter turn. QFont has no rotation, which is why the angle
  // is returned beside the font.
  lf.lfEscapement = 900;
  lf.lfQuality = 4;  // antialiased quality is asked for and not given
  const FontMapping m = MapLogFont(lf);
  EXPECT_EQ(m.font.weight(), QFont::Bold);
  EXPECT_TRUE(m.font.italic());
  EXPECT_TRUE(m.font.underline());
  EXPECT_TRUE(m.font.strikeOut());
  EXPECT_FALSE(m.font.kerning());
  EXPECT_TRUE(m.font.styleStrategy() & QFont::NoAntialias);
  EXPECT_EQ(m.escapement, 900);
  EXPECT_EQ(MapLogFont(Face("Arial", -12)).font.weight(), QFont::Normal);  // weight 0
}

// QFont's stretch is a percentage of the natural width, so asking for twice the average character
// width must give 200.
TEST(FontMapping, WidthStretchesTowardsTheAverageCharacterWidth) {
  LOGFONT lf = Face("Arial", -20);
  const int natural = QFontMetrics(MapLogFont(lf).font).averageCharWidth();
  lf.lfWidth = natural * 2;
  const FontMapping wide = MapLogFont(lf);
  EXPECT_EQ(wide.font.stretch(), 200);
}

TEST(FontMapping, CharsetsMapToCodePages) {
  const struct {
    uint8_t charset;
    int codePage;
  } cases[] = {{ANSI_CHARSET, 1252},
               {EASTEUROPE_CHARSET, 1250},
               {RUSSIAN_CHARSET, 1251},
               {GREEK_CHARSET, 1253},
               {TURKISH_CHARSET, 1254},
               {HEBREW_CHARSET, 1255},
               {ARABIC_CHARSET, 1256},
               {BALTIC_CHARSET, 1257},
               {SHIFTJIS_CHARSET, 932},
               {SYMBOL_CHARSET, 28591},
               {DEFAULT_CHARSET, SystemCodePage().Number()}};
  // The charset is cast to int because a uint8_t would be printed as a character.
  for (const auto& c : cases) EXPECT_EQ(CodePageForCharset(c.charset).Number(), c.codePage) << int(c.charset);
}

}  // namespace
}  // namespace kov
