// "low" and "upp": case mapping of code-page bytes. A byte changes only when the
// Unicode simple case mapping of its character is again one byte of the same code page
// (in 1252: A and a, À and à, Š and š, Ÿ and ÿ; ß has no single upper-case partner and
// stays). The tables come from the code page's codec and the C library's Unicode case
// mapping of a private C.UTF-8 locale, so the process locale plays no part.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace kov {

class TextCaseTables {
 public:
  explicit TextCaseTables(const CodePage& codePage);

  std::string ToLower(std::string_view text) const { return Map(m_lower, text); }
  std::string ToUpper(std::string_view text) const { return Map(m_upper, text); }

 private:
  using Table = std::array<uint8_t, 256>;
  static std::string Map(const Table& table, std::string_view text);

  Table m_lower{};
  Table m_upper{};
};

}  // namespace kov
