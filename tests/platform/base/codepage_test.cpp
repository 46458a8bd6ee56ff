/*
 * Checks conversions between code page bytes, UTF-16 and UTF-8, first for the default object, then
 * for numbered pages and last for the system page shared by the whole process. The tables compare
 * exact output, so they also fix what becomes of text without a counterpart: on the way to bytes
 * it turns into a question mark, and a byte without a character turns into U+FFFD. A page number
 * that cannot be used still gives a working object, which converts as 1252.
 */
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace kov {
namespace {

// Index and byte value are equal in the result, zero byte included, which lets a test look up the
// character for byte b at position b.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

TEST(CodePage, Windows1252IsBuiltIn) {
  CodePage cp;
  EXPECT_EQ(cp.Number(), 1252);
  EXPECT_TRUE(cp.Valid());

  std::u16string u = cp.ToUtf16(AllBytes());
  ASSERT_EQ(u.size(), 256u);
  struct Case {
    int byte;
    char16_t ch;
  };
  // In 1252 only 0x80 to 0x9F differ from Latin-1. The five undefined bytes there, such as 0x81,
  // become the control character of the same number, so they can be turned back.
  const Case cases[] = {{0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
                        {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x99, 0x2122},
                        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const Case& c : cases) EXPECT_EQ(u[c.byte], c.ch) << c.byte;

  // Every byte survives the trip through Unicode, the undefined ones included.
  EXPECT_EQ(cp.FromUtf16(u), AllBytes());
  EXPECT_EQ(cp.FromUtf8(cp.ToUtf8(AllBytes())), AllBytes());
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  CodePage cp;
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  // A hex escape swallows every hex digit after it, so "\x80" and "5" are separate literals. The
  // last case passes a length because its text holds a zero.
  const Case cases[] = {
      {u"caf\u00E9 \u20AC5",
       "caf\xE9 \x80"
       "5"},
      {u"a\u0100b", "a?b"},
      {u"\U0001F600", "?"},  // a surrogate pair is one character
      {u"x\xD800y", "x?y"},  // lone high surrogate
      {u"x\xDC00", "x?"},    // lone low surrogate
      {u"\xD800", "?"},
      {u"\x0440\x0443\x0441", "???"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(cp.FromUtf16(c.text), c.bytes) << c.bytes;
}

TEST(CodePage, Utf8EdgesAreConverted) {
  CodePage cp;
  EXPECT_EQ(cp.ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // Malformed input costs one question mark per byte, so four bytes beyond U+10FFFF give four; a
  // well-formed character without a counterpart gives just one.
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC", "\x80"},
      {"\xF0\x9F\x98\x80!", "?!"},   // outside the BMP
      {"a\xC3", "a?"},               // truncated sequence
      {"\x80z", "?z"},               // stray continuation byte
      {"\xC0\xAF", "??"},            // overlong form
      {"\xED\xA0\x80", "???"},       // encoded surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(cp.FromUtf8(c.utf8), c.bytes) << c.utf8;
}

TEST(CodePage, SingleByteCodePagesComeFromIconv) {
  CodePage cyrillic(1251);
  ASSERT_TRUE(cyrillic.Valid());
  EXPECT_EQ(cyrillic.Number(), 1251);
  EXPECT_EQ(cyrillic.ToUtf16("\xC0\xE6"), u"\u0410\u0436");
  EXPECT_EQ(cyrillic.FromUtf16(u"\u0416a\u00E9"),
            "\xC6"
            "a?");
  EXPECT_EQ(cyrillic.ToUtf8("\xC0"), "\xD0\x90");

  CodePage greek(1253);
  ASSERT_TRUE(greek.Valid());
  // 0xAA is a hole in 1253.
  EXPECT_EQ(greek.ToUtf16("\xC1\xAA"), u"\u0391\uFFFD");
  EXPECT_EQ(greek.FromUtf16(u"\u03A9"), "\xD9");
}

TEST(CodePage, MultiByteCodePagesComeFromIconv) {
  CodePage japanese(932);
  ASSERT_TRUE(japanese.Valid());
  EXPECT_EQ(japanese.Number(), 932);
  EXPECT_EQ(japanese.ToUtf16("a\x82\xA0"
                             "b"),
            u"a\u3042b");
  EXPECT_EQ(japanese.FromUtf16(u"\u3042a\u0E01\U0001F600\xD800z"),
            "\x82\xA0"
            "a???z");
  // A lead byte at the end has no character to finish.
  EXPECT_EQ(japanese.ToUtf16("a\x82"), u"a\uFFFD");
  std::string big;
  // 6000 bytes in all: no character may be lost or split in a long conversion.
  for (int i = 0; i < 3000; ++i) big += "\x82\xA0";
  EXPECT_EQ(japanese.ToUtf16(big), std::u16string(3000, u'\u3042'));
  EXPECT_EQ(japanese.FromUtf16(std::u16string(3000, u'\u3042')), big);

  CodePage utf8(65001);
  ASSERT_TRUE(utf8.Valid());
  EXPECT_EQ(utf8.ToUtf16("\xE2\x82\xAC"), u"\u20AC");
  EXPECT_EQ(utf8.FromUtf16(u"\u20AC\xDC00"), "\xE2\x82\xAC?");
}

TEST(CodePage, UnknownNumbersFallBackTo1252) {
  for (int number : {0, -5, 4, 99999}) {
    CodePage cp(number);
    EXPECT_FALSE(cp.Valid()) << number;
    EXPECT_EQ(cp.Number(), 1252) << number;
    EXPECT_EQ(cp.ToUtf16("\x80"), u"\u20AC") << number;
  }
}

TEST(CodePage, SystemCodePageDefaultsTo1252) {
  EXPECT_EQ(SystemCodePage().Number(), 1252);
  SetSystemCodePage(CodePage(1250));
  EXPECT_EQ(SystemCodePage().Number(), 1250);
  EXPECT_EQ(SystemCodePage().ToUtf16("\x8A"), u"\u0160");
  // The setting outlives the test; without this, a second run in the same process would fail at
  // its first expectation.
  SetSystemCodePage(CodePage());
  EXPECT_EQ(SystemCodePage().Number(), 1252);
}

}  // namespace
}  // namespace kov
