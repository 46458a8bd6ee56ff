// The registry of the player (the profile calls of the application object) as an INI file
// through QSettings: $XDG_CONFIG_HOME/KOVRAN/<application>.ini by default. A section is an
// INI group, a key an entry in it. Section and key names are escaped so that the "/" and
// "\" that QSettings reads as group separators stay part of the name. Values are code-page
// bytes and are stored as their UTF-8 form.
#pragma once
#include <QString>
#include <memory>

#include "platform/base/codepage.h"
#include "platform/base/profile_settings.h"

class QSettings;

namespace kov {

inline constexpr const char* kSettingsOrganisation = "KOVRAN";
inline constexpr const char* kSettingsApplication = "kovplayer";

class QtProfileSettings : public IProfileSettings {
 public:
  // The user's settings of the player.
  explicit QtProfileSettings(CodePage codePage = SystemCodePage());
  // Settings kept in the INI file `iniPath` (tests, other profiles).
  QtProfileSettings(const QString& iniPath, CodePage codePage);
  ~QtProfileSettings() override;

  int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const override;
  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const override;
  void WriteProfileInt(std::string_view section, std::string_view key, int value) override;
  void WriteProfileString(std::string_view section, std::string_view key, std::string_view value) override;

  // Writes what is pending to the file.
  void Sync();
  QString FileName() const;

 private:
  QString KeyOf(std::string_view section, std::string_view key) const;

  std::unique_ptr<QSettings> m_settings;
  CodePage m_codePage;
};

// A section or key name with "%", "/" and "\" written as "%25", "%2F" and "%5C".
QString EscapeSettingsName(const QString& name);

}  // namespace kov
