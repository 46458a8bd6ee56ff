/*
 * Checks the string helpers with tables of inputs and expected results, one test per family:
 * substrings, searching, case, replacing and trimming. Most tables hold ordinary calls beside the
 * edges, such as empty text, starts past the end and INT_MIN or INT_MAX. Each case stands alone,
 * and a failing table row prints its inputs.
 */
#include "platform/base/strings.h"

#include <gtest/gtest.h>

#include <climits>

namespace kov {
namespace {

TEST(Strings, SubstringsClampLikeTheFrameworkString) {
  struct Case {
    int first;
    int count;
    const char* mid;
  };
  // A negative start becomes 0 and leaves the count alone, so (-3, 2) gives "ab". For (1, INT_MAX)
  // the sum of start and count does not fit an int, yet the rest of the text must come back.
  const Case cases[] = {
      {0, 3, "abc"},    {1, 2, "bc"},          {4, 10, "ef"},        {6, 1, ""},
      {7, 1, ""},       {-3, 2, "ab"},         {2, -1, ""},          {2, 0, ""},
      {INT_MAX, 5, ""}, {1, INT_MAX, "bcdef"}, {INT_MIN, 4, "abcd"}, {3, INT_MIN, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Mid("abcdef", c.first, c.count), c.mid) << c.first << " " << c.count;

  struct OneCase {
    int n;
    const char* mid;
    const char* left;
    const char* right;
  };
  const OneCase ones[] = {
      {0, "abcdef", "", ""},
      {2, "cdef", "ab", "ef"},
      {6, "", "abcdef", "abcdef"},
      {9, "", "abcdef", "abcdef"},
      {-1, "abcdef", "", ""},
      {INT_MIN, "abcdef", "", ""},
      {INT_MAX, "", "abcdef", "abcdef"},
  };
  for (const OneCase& c : ones) {
    EXPECT_EQ(Mid("abcdef", c.n), c.mid) << c.n;
    EXPECT_EQ(Left("abcdef", c.n), c.left) << c.n;
    EXPECT_EQ(Right("abcdef", c.n), c.right) << c.n;
  }
  EXPECT_EQ(Mid("", 0, 1), "");
  EXPECT_EQ(Right("", 3), "");
}

TEST(Strings, FindClampsItsStart) {
  struct Case {
    const char* what;
    int start;
    int pos;
  };
  // The end of the text is a valid start for an empty search string: "" is found at 5 in "abcab"
  // but not at 6.
  const Case cases[] = {
      {"b", 0, 1}, {"b", 2, 4}, {"b", 5, -1}, {"b", -7, 1},    {"ab", 1, 3},      {"x", 0, -1},
      {"", 0, 0},  {"", 5, 5},  {"", 6, -1},  {"abcab", 0, 0}, {"abcabc", 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Find("abcab", c.what, c.start), c.pos) << c.what << " " << c.start;
  EXPECT_EQ(Find("a\\b/c", "/"), 3);
  EXPECT_EQ(ReverseFind("a\\b\\c", '\\'), 3);
  EXPECT_EQ(ReverseFind("abc", '\\'), -1);
  EXPECT_EQ(ReverseFind("", 'a'), -1);
}

TEST(Strings, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(ToUpperAscii("aZ_9\xE9\xFF"), "AZ_9\xE9\xFF");
  EXPECT_EQ(ToLowerAscii("Az_9\xC9"), "az_9\xC9");
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // "_" (0x5F) sorts before "A" only because letters compare in lower case ("a" is 0x61). Bytes
  // from 0x80 compare unsigned, so 0xE9 follows "z".
  const Case cases[] = {
      {"Page1", "PAGE1", 0}, {"", "", 0},    {"abc", "abd", -1},  {"ab", "abc", -1},
      {"B", "a", 1},         {"_", "A", -1}, {"\xE9", "\xC9", 1}, {"\xE9", "z", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(CompareNoCase(c.b, c.a), -c.order) << c.a << " " << c.b;
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.order == 0) << c.a << " " << c.b;
  }
}

TEST(Strings, ReplaceAllScansLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
    int count;
  };
  // Replaced text is not searched again: "aaaa" gives "aa", not "a", and replacing "a" by "aa"
  // comes to an end.
  const Case cases[] = {
      {"a.b.c", ".", "\\", "a\\b\\c", 2},
      {"aaaa", "aa", "a", "aa", 2},
      {"aaa", "a", "aa", "aaaaaa", 3},
      {"abc", "x", "y", "abc", 0},
      {"abc", "", "y", "abc", 0},
      {"abcabc", "abc", "", "", 2},
      {"", "a", "b", "", 0},
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(ReplaceAll(s, c.from, c.to), c.count) << c.text;
    EXPECT_EQ(s, c.result) << c.text;
  }
}

TEST(Strings, TrimRemovesCLocaleWhiteSpace) {
  // The byte 0xA0 does not count as white space, so trimming from the right stops at it.
  const std::string padded = " \t\r\n\v\fa b\xA0 \t";
  EXPECT_EQ(TrimLeft(padded), "a b\xA0 \t");
  EXPECT_EQ(TrimRight(padded), " \t\r\n\v\fa b\xA0");
  EXPECT_EQ(Trim(padded), "a b\xA0");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim(""), "");
}

}  // namespace
}  // namespace kov
