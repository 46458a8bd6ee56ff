/*
 * Keeps integers and strings as text entries of one QSettings object. Reads and writes build their
 * path with the same KeyOf, so a value is found again under the section and key it was written
 * with. An entry that does not exist gives the caller's default.
 */
#include "platform/qt/services/qt_profile_settings.h"

#include <QSettings>
#include <string>

#include "platform/base/numbers.h"

namespace kov {

namespace {

// A profile int is a decimal text with an optional sign, as GetProfileInt reads it; other
// texts are not numbers.
bool LooksLikeInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // One digit after the blanks and the sign is enough: "-5" and " 12ab" pass and go on to
  // ParseInt, while "-" and an empty text do not.
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

QString EscapeSettingsName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (QChar c : name) {
    // The escape sign is escaped too, so different names stay different: "a/b" becomes "a%2Fb",
    // while a name that already reads "a%2Fb" becomes "a%252Fb".
    if (c == u'%') {
      out += QStringLiteral("%25");
    } else if (c == u'/') {
      out += QStringLiteral("%2F");
    } else if (c == u'\\') {
      out += QStringLiteral("%5C");
    } else {
      out += c;
    }
  }
  return out;
}

QtProfileSettings::QtProfileSettings(CodePage codePage)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             kSettingsOrganisation, kSettingsApplication)),
      m_codePage(std::move(codePage)) {}

QtProfileSettings::QtProfileSettings(const QString& iniPath, CodePage codePage)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)),
      m_codePage(std::move(codePage)) {}

// Defined here because unique_ptr needs the complete QSettings to delete it, and the header only
// declares that class.
QtProfileSettings::~QtProfileSettings() = default;

QString QtProfileSettings::KeyOf(std::string_view section, std::string_view key) const {
  const QString s = EscapeSettingsName(QString::fromStdString(m_codePage.ToUtf8(section)));
  const QString k = EscapeSettingsName(QString::fromStdString(m_codePage.ToUtf8(key)));
  // This slash is the one real separator: section "A/B" with key "C" gives "A%2FB/C".
  return s + u'/' + k;
}

int QtProfileSettings::GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const {
  const QVariant value = m_settings->value(KeyOf(section, key));
  if (!value.isValid()) return defaultValue;
  const std::string text = value.toString().toStdString();
  // An entry that exists but does not start like a number gives the default, not 0.
  return LooksLikeInt(text) ? ParseInt(text) : defaultValue;
}

std::string QtProfileSettings::GetProfileString(std::string_view section, std::string_view key,
                                                std::string_view defaultValue) const {
  const QVariant value = m_settings->value(KeyOf(section, key));
  if (!value.isValid()) return std::string(defaultValue);
  return m_codePage.FromUtf8(value.toString().toStdString());
}

void QtProfileSettings::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  m_settings->setValue(KeyOf(section, key), QString::fromStdString(FormatInt(value)));
}

void QtProfileSettings::WriteProfileString(std::string_view section, std::string_view key,
                                           std::string_view value) {
  m_settings->setValue(KeyOf(section, key), QString::fromStdString(m_codePage.ToUtf8(value)));
}

// QSettings also writes on its own from the event loop and when destroyed; call this when the file
// must be current at once.
void QtProfileSettings::Sync() {
  m_settings->sync();
}

QString QtProfileSettings::FileName() const {
  return m_settings->fileName();
}

}  // namespace kov
