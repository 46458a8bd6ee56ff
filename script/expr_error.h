// The evaluator's error codes and their texts. An error's text is the code's text, a
// blank and a detail, so codes with an empty text give texts that begin with a blank.
#pragma once
#include <array>
#include <string_view>

namespace kov {

enum ExprError : int {
  kExprNoError = 0,
  kExprSyntaxError = 1,  // a primary starts with an unexpected character
  kExprArgumentCount = 2,
  kExprSquareBrackets = 3,
  kExprUnmatchedBraces = 4,  // a ")" or "]" missing, or a ")" left over
  kExprOperandMissing = 5,   // a name or "(" directly after a number, ")" or "]"
  kExprDivisionByZero = 6,
  kExprFunctionEnd = 7,
  kExprVariableNotFound = 8,
  kExprVariableNotFound2 = 9,
  kExprString = 10,        // string misuse, literals, argument lists: the detail says it all
  kExprParameters = 11,    // a function's arguments cannot be split
  kExprTrailingText = 12,  // text left over after the expression
  kExprDefinedFunctionEmpty = 18,
  kExprUserAborted = 19,
  kExprPolynomialDegree = 20,
  kExprBesselArgument = 21,
  kExprFactorialNegative = 22,
  kExprOverflow = 23,  // a term above 1e301
};

inline constexpr std::array<std::string_view, 24> ExprErrorTexts = {
    " -- no error --",
    "Syntax Error",
    "Invalid number of arguments",
    "Unmatch brackets '[]'",
    "Unmatched braces '()'",
    "Syntax Error - Operand missing",
    "Division by zero",
    "Expected end of Function arguments ')'",
    "Variable not found :",
    "Variable not found :",
    "",
    "",
    "Syntax error",
    "",
    "",
    "",
    "",
    "",
    "Defined function is empty",
    "User Aborted",
    "Error, degree of the polynomial must be n>=0",
    "Error, argument in Bessel function must be x>0",
    "fact(): Error, negative argument",
    "Overflow ",
};

}  // namespace kov
