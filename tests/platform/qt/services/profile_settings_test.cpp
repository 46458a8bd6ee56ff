#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/qt/services/qt_profile_settings.h"

namespace kov {
namespace {

class ProfileSettingsTest : public ::testing::Test {
 protected:
  QString Path() const { return m_dir.filePath("profile.ini"); }
  QTemporaryDir m_dir;
};

TEST_F(ProfileSettingsTest, ValuesSurviveAnotherInstance) {
  {
    QtProfileSettings settings(Path(), CodePage());
    settings.WriteProfileInt("My Project", "X", -12);
    settings.WriteProfileInt("My Project", "Y", 300);
    settings.WriteProfileString("My Project", "Name$", "Caf\xE9 \x80");  // Windows-1252 bytes
    settings.WriteProfileString("a/b\\c%d", "k/ey", "slash");
    settings.WriteProfileString("Font", "Face", "12abc");
  }
  QtProfileSettings settings(Path(), CodePage());
  EXPECT_EQ(settings.GetProfileInt("My Project", "X", -1), -12);
  EXPECT_EQ(settings.GetProfileInt("My Project", "Y", -1), 300);
  EXPECT_EQ(settings.GetProfileString("My Project", "Name$", ""), "Caf\xE9 \x80");
  // Separators stay part of the names; no group "a" or "b" appears.
  EXPECT_EQ(settings.GetProfileString("a/b\\c%d", "k/ey", ""), "slash");
  EXPECT_EQ(settings.GetProfileString("a", "b", "none"), "none");
  // Missing keys and texts that are no numbers give the default; a number prefix counts.
  EXPECT_EQ(settings.GetProfileInt("My Project", "Z", -1), -1);
  EXPECT_EQ(settings.GetProfileInt("My Project", "Name$", 7), 7);
  EXPECT_EQ(settings.GetProfileInt("Font", "Face", 7), 12);
  EXPECT_EQ(settings.GetProfileString("Other", "X", "dflt"), "dflt");
}

}  // namespace
}  // namespace kov
