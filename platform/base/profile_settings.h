// The player's settings store as the record readers and commands see it: the Windows
// profile calls GetProfileInt, GetProfileString and their Write counterparts, one section
// and key at a time. The Qt layer implements it over QSettings; tests hand in a fake.
#pragma once
#include <string>
#include <string_view>

namespace kov {

class IProfileSettings {
 public:
  virtual ~IProfileSettings() = default;
  // The stored value, or `defaultValue` when the key is missing or not a number.
  virtual int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const = 0;
  // The stored text, or `defaultValue` when the key is missing.
  virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const = 0;
  // Stores the value; an int is kept as its decimal text, as the profile keeps it.
  virtual void WriteProfileInt(std::string_view section, std::string_view key, int value) = 0;
  virtual void WriteProfileString(std::string_view section, std::string_view key, std::string_view value) = 0;
};

}  // namespace kov
