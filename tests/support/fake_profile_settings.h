// Test-only settings store: values set by the test, looked up by section and key.
#pragma once
#include <map>
#include <string>
#include <utility>

#include "platform/base/profile_settings.h"

namespace kov {

class FakeProfileSettings : public IProfileSettings {
 public:
  FakeProfileSettings& Set(std::string section, std::string key, std::string value);

  int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const override;
  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const override;
  void WriteProfileInt(std::string_view section, std::string_view key, int value) override;
  void WriteProfileString(std::string_view section, std::string_view key, std::string_view value) override;

  // How many lookups were made, to see that a reader asks once per load.
  int Lookups() const { return m_lookups; }

 private:
  const std::string* Find(std::string_view section, std::string_view key) const;
  std::map<std::pair<std::string, std::string>, std::string> m_values;
  mutable int m_lookups = 0;
};

}  // namespace kov
