#include "platform/base/numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace kov {

namespace {

// The C locale's isspace set; the runtime's atof/atoi skip exactly these.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsExponentLetter(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Far beyond any exponent a double can take; capping keeps the accumulation from
// overflowing on absurdly long exponents.
constexpr long kExponentCap = 100000000;

}  // namespace

size_t ScanDouble(std::string_view text, double* value) {
  if (value) *value = 0.0;
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // The number is copied in the form std::from_chars reads ('e' for the exponent, no '+'),
  // which reads the same in every locale.
  std::string number = negative ? "-" : "";
  size_t mantissaDigits = 0;
  long intSignificant = 0;  // integer digits from the first non-zero one
  long fracLeadingZeros = 0;
  bool seenNonZero = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
    seenNonZero = seenNonZero || text[i] != '0';
    if (seenNonZero) ++intSignificant;
    number.push_back(text[i]);
  }
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1;
    std::string fraction = ".";
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      if (!seenNonZero && text[j] == '0') ++fracLeadingZeros;
      seenNonZero = seenNonZero || text[j] != '0';
      fraction.push_back(text[j]);
    }
    // "1." and ".5" are numbers, a lone "." is not.
    if (mantissaDigits + fraction.size() - 1 > 0) {
      mantissaDigits += fraction.size() - 1;
      number += fraction;
      i = j;
    }
  }
  if (mantissaDigits == 0) return 0;

  long exponent = 0;
  if (i < text.size() && IsExponentLetter(text[i])) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    // Without a digit the letter is not part of the number.
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (text[j] - '0');
      }
      if (expNegative) exponent = -exponent;
      number += 'e';
      number += std::to_string(exponent);
      i = j;
    }
  }

  if (value) {
    double v = 0.0;
    auto result =
        std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
      // Where the first significant digit stands tells overflow from underflow.
      long magnitude = intSignificant > 0 ? exponent + intSignificant : exponent - fracLeadingZeros;
      v = magnitude > 0 ? HUGE_VAL : 0.0;
      if (negative) v = -v;
    }
    *value = v;
  }
  return i;
}

double ParseDouble(std::string_view text) {
  double v = 0.0;
  ScanDouble(text, &v);
  return v;
}

int ParseInt(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a negative number so that INT_MIN itself needs no special case.
  long long v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 - (text[i] - '0');
    if (v < INT_MIN) return negative ? INT_MIN : INT_MAX;
  }
  if (negative) return static_cast<int>(v);
  return v < -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-v);
}

std::string FormatG12(double value) {
  // std::to_chars with a precision is defined as printf in the C locale, and never looks
  // at the process locale.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 12);
  return std::string(buf, result.ptr);
}

std::string FormatInt(int value) {
  char buf[16];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

int32_t TruncateToInt(double value) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!std::isfinite(value) || std::fabs(value) >= kTwoTo63) return 0;
  auto wide = static_cast<uint64_t>(static_cast<int64_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

}  // namespace kov
