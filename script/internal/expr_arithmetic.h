// What the scanner and the parsed-once form of expressions share, so that both compute
// every operator and classify every character alike.
#pragma once
#include <cmath>

#include "script/expr_evaluator.h"

namespace kov::expr_internal {

inline constexpr double kTermLimit = 1e301;
inline constexpr double kEqualTolerance = 1e-10;
// Up to this exponent the power is the repeated multiplication the language has always
// done (so results keep their rounding); beyond it the same value comes from std::pow
// instead of a loop that could run for billions of steps.
inline constexpr double kMaxLoopExponent = 1024;

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

inline bool IsPlainWordChar(char c) {
  return c != '\0' && !CExprEvaluator::IsOperatorChar(c);
}

inline bool IsNameChar(char c) {
  return IsPlainWordChar(c) || IsDigit(c);
}

inline bool IsExponentLetter(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

inline double IntegerPower(double base, double exponent) {
  // The count of whole multiplications: an exponent below 1 (NaN included) gives 1.
  if (!(exponent >= 1)) return 1;
  if (exponent > kMaxLoopExponent) return std::pow(base, std::trunc(exponent));
  double result = 1;
  for (int i = 1; i <= exponent; ++i) result *= base;
  return result;
}

}  // namespace kov::expr_internal
