/*
 * Checks the conversion between QFont and LOGFONT in both directions, without showing a dialog.
 * Sizes go from points to negative pixel heights and back at 96 pixels to the inch.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "platform/qt/services/qt_dialog_service.h"

namespace kov {
namespace {

TEST(FontDialogConversion, ChosenFontBecomesALogFontWithTheStartingCharset) {
  QFont font("DejaVu Sans");
  font.setPointSize(14);
  font.setBold(true);
  font.setItalic(true);
  font.setUnderline(true);
  const LOGFONT lf = LogFontFromChosenFont(font, 161, SystemCodePage());
  EXPECT_EQ(lf.FaceName(), "DejaVu Sans");
  // 14 points are 14 × 96 / 72 = 18.67 pixels, rounded to 19; the minus sign marks a character
  // height.
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, 161);

  // A long family is cut to the face field.
  font.setFamily(QString(40, QChar('F')));
  font.setBold(false);
  font.setPointSize(12);
  const LOGFONT cut = LogFontFromChosenFont(font, ANSI_CHARSET, SystemCodePage());
  // The face field has room for 31 characters and a closing zero, so 40 are cut to 31.
  EXPECT_EQ(cut.FaceName(), std::string(31, 'F'));
  EXPECT_EQ(cut.lfWeight, 400);
  EXPECT_EQ(cut.lfHeight, -16);
}

TEST(FontDialogConversion, StartingFontKeepsSizeAndEffects) {
  LOGFONT lf;
  lf.SetFaceName("Liberation Serif");
  lf.lfHeight = -19;
  lf.lfWeight = 700;
  lf.lfStrikeOut = 1;
  const QFont font = QFontFromLogFont(lf, SystemCodePage());
  EXPECT_EQ(font.family(), "Liberation Serif");
  // Back again, 19 × 72 / 96 = 14.25, which gives 14: the rounding does not make the size drift.
  EXPECT_EQ(font.pointSize(), 14);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.strikeOut());
  EXPECT_FALSE(font.italic());
}

}  // namespace
}  // namespace kov
