/*
 * Checks number parsing, formatting and truncation that must not depend on the locale of the
 * process. The parameterised tests run once in the C locale and once under a decimal comma, with
 * SetUp installing the locale and TearDown restoring the classic one. Parsing is checked for the
 * value and for how much text it uses up, formatting against fixed texts and against printf. A
 * last pair of properties ties the two together: formatted values must parse back, and conversion
 * to int keeps low bits where ParseInt saturates.
 */
#include "platform/base/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace kov {
namespace {

// Every table runs once in the C locale and once in a locale whose decimal separator is
// a comma: the results must not differ.
class NumbersTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "C") return;
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
      // A locale that loads but has no decimal comma would prove nothing, so the separator is
      // checked before the name is accepted.
      if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
        // Sets the C++ global locale as well, which setlocale alone leaves unchanged.
        std::locale::global(std::locale(name));
        return;
      }
    }
    // The loop may have left a locale without a comma in force, so the C locale is restored before
    // the skip.
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no decimal-comma locale installed (scripts/install-deps generates de_DE.UTF-8)";
  }
  // Setting a named global locale also calls setlocale, so this one call resets both the C++ and
  // the C side.
  void TearDown() override { std::locale::global(std::locale::classic()); }
};

INSTANTIATE_TEST_SUITE_P(Locales, NumbersTest, ::testing::Values("C", "DecimalComma"), [](const auto& info) {
  return std::string(info.param) == "C" ? "C" : "DecimalComma";
});

TEST_P(NumbersTest, ParseDoubleReadsTheRuntimeSyntax) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
    // Counts from the start of the text, leading blanks included: six blanks and "12.5" give 10.
    // Without a number it is 0, even if blanks were passed.
    size_t consumed;
  };
  // An exponent without digits is given back, so "1e+" uses up one character. Overflow is judged
  // on the final value, not on the exponent alone: 0.000001e305 is 1e299, but 100000e305 is
  // infinite. 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even
  // one.
  const Case cases[] = {
      {"", 0, 0},
      {"   ", 0, 0},
      {"42", 42, 2},
      {" \t\n\v\f\r12.5xyz", 12.5, 10},
      {"-3", -3, 2},
      {"+.5", 0.5, 3},
      {".5", 0.5, 2},
      {"1.", 1, 2},
      {".", 0, 0},
      {"-", 0, 0},
      {"-.", 0, 0},
      {"- 1", 0, 0},
      {"1.2.3", 1.2, 3},
      {"1,5", 1, 1},
      {"1e3", 1000, 3},
      {"1E3", 1000, 3},
      {"1d3", 1000, 3},
      {"1D-3", 0.001, 4},
      {"2.5e+2", 250, 6},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"1e-x", 1, 1},
      {"1ee3", 1, 1},
      {"0x1A", 0, 1},
      {"inf", 0, 0},
      {"-infinity", 0, 0},
      {"nan", 0, 0},
      {"00012", 12, 5},
      {"0.1", 0.1, 3},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
      {"1e0000000000000000000003", 1000, 24},
      {"1e400", kInf, 5},
      {"-1e400", -kInf, 6},
      {"0.000001e305", 1e299, 12},
      {"100000e305", kInf, 10},
      {"1e99999999999999999999", kInf, 22},
      {"0e99999999999999999999", 0, 22},
      {"1e-400", 0, 6},
      {"4.9406564584124654e-324", 4.9406564584124654e-324, 23},
      {"2.2250738585072011e-308", 2.2250738585072011e-308, 23},
      {"9007199254740993", 9007199254740992.0, 16},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a scan that fails to store its zero is noticed.
    double v = -1;
    EXPECT_EQ(ScanDouble(c.text, &v), c.consumed) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(ParseDouble(c.text), c.value) << c.text;
  }
  // The sign bit is tested because -0.0 and 0.0 compare equal.
  EXPECT_TRUE(std::signbit(ParseDouble("-0")));
  EXPECT_TRUE(std::signbit(ParseDouble("-1e-400")));
  EXPECT_EQ(ScanDouble("7.25", nullptr), 4u);
  // The view's end is the number's end, wherever the bytes behind it are.
  EXPECT_EQ(ParseDouble(std::string_view("123", 2)), 12);
}

TEST_P(NumbersTest, ParseIntSaturates) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading zeros do not count towards overflow, and a sign must touch its digits. Unlike
  // ParseDouble, "1e3" stops at the e and gives 1.
  const Case cases[] = {
      {"", 0},
      {"42", 42},
      {"  -17abc", -17},
      {"\v\f\r 7", 7},
      {"+5", 5},
      {"- 5", 0},
      {"3.9", 3},
      {"1e3", 1},
      {"0x10", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"000000000000000000000000123", 123},
      {"99999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

TEST_P(NumbersTest, FormatG12MatchesTheCLocalePrintf) {
  struct Case {
    double value;
    const char* text;
  };
  // Twelve significant digits are kept. 999999999999.5 rounds up to a 13-digit number and so moves
  // to exponent form; at the small end 0.0001 is the last power of ten written out.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333"},
      {123456789012.0, "123456789012"},
      {1234567890123.0, "1.23456789012e+12"},
      {999999999999.5, "1e+12"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e301, "1e+301"},
      {4.9406564584124654e-324, "4.94065645841e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatG12(c.value), c.text) << c.text;

  struct IntCase {
    int value;
    const char* text;
  };
  const IntCase ints[] = {{0, "0"}, {-1, "-1"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const IntCase& c : ints) EXPECT_EQ(FormatInt(c.value), c.text);
}

TEST(Numbers, FormatG12AgreesWithPrintfOverManyValues) {
  // snprintf writes the decimal separator of the current locale, so the reference text needs the C
  // locale.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::vector<double> values;
  for (int e = -320; e <= 308; e += 7) {
    // The two factors just below 10 round up at twelve digits, which also raises the printed
    // exponent by one.
    for (double m : {1.0, 1.5, 9.99999999999949, 9.9999999999995, 3.14159265358979, 7.0 / 9}) {
      values.push_back(m * std::pow(10.0, e));
      values.push_back(-m * std::pow(10.0, e));
    }
  }
  for (double v : values) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    EXPECT_EQ(FormatG12(v), buf);
  }
}

TEST_P(NumbersTest, FormattedNumbersParseBack) {
  // Each value has at most twelve significant digits; 1.0 / 3 would not come back equal.
  for (double v : {0.1, -2.5, 1e-05, 1.23456789012e+12, 1e301, 4.94065645841e-324}) {
    EXPECT_EQ(ParseDouble(FormatG12(v)), v) << FormatG12(v);
  }
}

TEST(Numbers, TruncateToIntKeepsTheLow32BitsOf64) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  struct Case {
    double value;
    int32_t result;
  };
  // The fraction is dropped towards zero, then the low 32 bits of the 64-bit integer are kept:
  // 4294967295 is all ones and gives -1, and 2^32 + 5 gives 5. Values outside the 64-bit range,
  // infinities and NaN give 0.
  const Case cases[] = {
      {0, 0},
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.9, INT_MAX},
      {2147483648.0, INT_MIN},
      {4294967295.0, -1},
      {4294967296.0 + 5, 5},
      {-2147483649.0, INT_MAX},
      {kTwoTo63 - 1024, -1024},
      {-(kTwoTo63 - 1024), 1024},
      {kTwoTo63, 0},
      {-kTwoTo63, 0},
      {1e300, 0},
      {std::numeric_limits<double>::infinity(), 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt(c.value), c.result) << c.value;
}

}  // namespace
}  // namespace kov
