// One variable of the script language: a name (case-sensitive; array elements carry
// their index in it) with a number slot and a text slot, each written separately.
#pragma once
#include <string>

namespace kov {

class CScriptVariable {
 public:
  std::string m_name;
  double m_number = 0.0;
  std::string m_text;
};

// The number a variable made by writing a text holds, so that a string variable read as
// a number is recognisably "no number".
inline constexpr double kStringVariableNumber = 1e-99;

}  // namespace kov
