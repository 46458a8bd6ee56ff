/*
 * Keeps settings in memory as text, in one map keyed by the pair of section and key. Both writers
 * go through Set, so numbers are stored as decimal text and a later write replaces the earlier
 * value. Both readers go through Find, which counts the lookup whether or not the key exists.
 */
#include "tests/support/fake_profile_settings.h"

#include <cstdlib>
#include <string>

namespace kov {

FakeProfileSettings& FakeProfileSettings::Set(std::string section, std::string key, std::string value) {
  m_values[{std::move(section), std::move(key)}] = std::move(value);
  return *this;
}

const std::string* FakeProfileSettings::Find(std::string_view section, std::string_view key) const {
  ++m_lookups;
  auto it = m_values.find({std::string(section), std::string(key)});
  return it == m_values.end() ? nullptr : &it->second;
}

int FakeProfileSettings::GetProfileInt(std::string_view section, std::string_view key,
                                       int defaultValue) const {
  const std::string* value = Find(section, key);
  // The default serves only a missing key: a stored "abc" reads as 0, and "12abc" as 12.
  return value ? std::atoi(value->c_str()) : defaultValue;
}

std::string FakeProfileSettings::GetProfileString(std::string_view section, std::string_view key,
                                                  std::string_view defaultValue) const {
  const std::string* value = Find(section, key);
  return value ? *value : std::string(defaultValue);
}

void FakeProfileSettings::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  Set(std::string(section), std::string(key), std::to_string(value));
}

void FakeProfileSettings::WriteProfileString(std::string_view section, std::string_view key,
                                             std::string_view value) {
  Set(std::string(section), std::string(key), std::string(value));
}

}  // namespace kov
