/*
 * Checks ArchiveReader on numbers, strings, truncated input and oversized counts, with most of the
 * bytes produced by ArchiveWriter. The string cases form one table that two tests share: one reads
 * each case whole, the other cuts it short. The reader moves forward through the bytes, so a read
 * that takes too many or too few shows up in the value after it. Failures arrive as
 * ArchiveException, whose cause tells running out of bytes (EndOfFile) from a count that cannot
 * fit (BadLength).
 */
#include "platform/base/archive_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "writers/archive_writer.h"

namespace kov {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ArchiveReader, ReadsLittleEndianValues) {
  ArchiveWriter w;
  w.WriteInt(-2).WriteU32(0xCAFEBABE).WriteU16(0xFFFE).WriteU16(0x8001).WriteByte(0x7F).WriteDouble(-1.5);
  w.WriteDouble(std::numeric_limits<double>::infinity());
  ArchiveReader ar(w.Bytes());
  EXPECT_EQ(ar.ReadInt(), -2);
  EXPECT_EQ(ar.ReadU32(), 0xCAFEBABEu);
  EXPECT_EQ(ar.ReadU16(), 0xFFFE);
  // 0x8001 is 32769, and as a signed 16-bit value 32769 - 65536 = -32767.
  EXPECT_EQ(ar.ReadI16(), -32767);
  EXPECT_EQ(ar.ReadByte(), 0x7F);
  EXPECT_EQ(ar.ReadDouble(), -1.5);
  EXPECT_TRUE(std::isinf(ar.ReadDouble()));
  EXPECT_TRUE(ar.AtEnd());
}

TEST(ArchiveReader, ReadsExactHandWrittenBytes) {
  // Written out by hand so that the writer's byte order is not what is being checked.
  const Bytes bytes = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0xF0, 0x3F, 0x03, 'a',  'b',  'c'};
  ArchiveReader ar(bytes);
  EXPECT_EQ(ar.ReadInt(), 0x12345678);
  EXPECT_EQ(ar.ReadDouble(), 1.0);
  EXPECT_EQ(ar.ReadString(), "abc");
  EXPECT_TRUE(ar.AtEnd());
}

struct StringCase {
  const char* name;
  // Puts one string into the archive; `expected` is the text that ReadString must give back for
  // it, byte for byte.
  std::function<void(ArchiveWriter&)> write;
  std::string expected;
};

// A long run of x with another letter at every 97th place, so that a shifted text differs from the
// expected one where a uniform run might still match. The letters follow i % 26: a at 0, t at 97
// (19), m at 194 (12).
std::string Repeat(size_t n) {
  std::string s(n, 'x');
  for (size_t i = 0; i < n; i += 97) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

// The lengths lie on both sides of the points where the form changes: 254 is the last for the byte
// form and 0xFFFD the last for the 16-bit form. Texts with zero bytes inside are built with an
// explicit length, since a plain literal would end at the first zero.
std::vector<StringCase> StringCases() {
  return {
      {"byte form, empty", [](ArchiveWriter& w) { w.WriteString("", StringForm::Byte); }, ""},
      {"byte form, 254 characters", [](ArchiveWriter& w) { w.WriteString(Repeat(254), StringForm::Byte); },
       Repeat(254)},
      {"16-bit form, 255 characters", [](ArchiveWriter& w) { w.WriteString(Repeat(255)); }, Repeat(255)},
      {"16-bit form, forced for a short text",
       [](ArchiveWriter& w) { w.WriteString("abc", StringForm::Word); }, "abc"},
      {"16-bit form, its largest length 0xFFFD",
       [](ArchiveWriter& w) { w.WriteString(Repeat(0xFFFD), StringForm::Word); }, Repeat(0xFFFD)},
      {"32-bit form, 0xFFFE characters", [](ArchiveWriter& w) { w.WriteString(Repeat(0xFFFE)); },
       Repeat(0xFFFE)},
      {"32-bit form, forced for an empty text", [](ArchiveWriter& w) { w.WriteString("", StringForm::Long); },
       ""},
      {"32-bit form, 70000 characters", [](ArchiveWriter& w) { w.WriteString(Repeat(70000)); },
       Repeat(70000)},
      {"bytes above 0x7F pass unchanged",
       [](ArchiveWriter& w) { w.WriteString(std::string_view("\xE9\x80\x00z", 4), StringForm::Byte); },
       std::string("\xE9\x80\x00z", 4)},
      {"16-bit characters, byte length", [](ArchiveWriter& w) { w.WriteWideString(u"abc"); }, "abc"},
      {"16-bit characters, empty", [](ArchiveWriter& w) { w.WriteWideString(u""); }, ""},
      {"16-bit characters, 16-bit length",
       [](ArchiveWriter& w) { w.WriteWideString(u"hello", StringForm::Word); }, "hello"},
      {"16-bit characters, 32-bit length",
       [](ArchiveWriter& w) { w.WriteWideString(u"hello", StringForm::Long); }, "hello"},
      // After the 16-bit marker the length is read from its byte form again, and there
      // 0xFFFE is an ordinary length.
      {"16-bit characters, 16-bit length 0xFFFE",
       [](ArchiveWriter& w) { w.WriteWideString(std::u16string(0xFFFE, u'q'), StringForm::Word); },
       std::string(0xFFFE, 'q')},
      {"16-bit characters into Windows-1252",
       [](ArchiveWriter& w) { w.WriteWideString(u"\u00e9\u20ac\u00ff"); }, "\xE9\x80\xFF"},
      {"16-bit characters without a Windows-1252 form become ?",
       [](ArchiveWriter& w) { w.WriteWideString(u"a\u03a9\u4e2d"); }, "a??"},
  };
}

TEST(ArchiveReader, ReadsEveryStringForm) {
  for (const auto& c : StringCases()) {
    SCOPED_TRACE(c.name);
    ArchiveWriter w;
    c.write(w);
    // A known integer behind the string: it reads back correctly only if ReadString stopped
    // exactly at the end of the string.
    w.WriteInt(0x0BADF00D);
    ArchiveReader ar(w.Bytes(), CodePage());
    EXPECT_EQ(ar.ReadString(), c.expected);
    EXPECT_EQ(ar.ReadInt(), 0x0BADF00D) << "the string consumed the wrong number of bytes";
  }
}

TEST(ArchiveReader, EveryTruncationOfEveryStringFormRaisesEndOfFile) {
  for (const auto& c : StringCases()) {
    SCOPED_TRACE(c.name);
    ArchiveWriter w;
    c.write(w);
    const Bytes& full = w.Bytes();
    // Long strings are cut at the prefix points and near the end; the middle adds nothing.
    for (size_t cut = 0; cut < full.size(); ++cut) {
      // Cuts 0 to 16 and the last 16 are tried, so an archive of up to 33 bytes is cut at every
      // point. The 254-character byte form takes 255 bytes: cuts 17 to 238 are skipped, 239 to 254
      // tried.
      if (cut > 16 && cut + 16 < full.size()) continue;
      ArchiveReader ar(std::span(full.data(), cut), CodePage());
      try {
        ar.ReadString();
        ADD_FAILURE() << "no error when cut after " << cut << " of " << full.size() << " bytes";
      } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::Cause::EndOfFile) << "cut " << cut;
        // The reported offset may lie before the cut, at the start of the read that failed, but
        // not beyond the bytes given.
        EXPECT_LE(e.Offset(), cut);
      }
    }
  }
}

TEST(ArchiveReader, HugeStatedLengthsFailBeforeAnythingIsRead) {
  struct Case {
    const char* name;
    uint64_t length;
    StringForm form;
    bool wide;
  };
  const Case cases[] = {
      {"32-bit length 0xFFFFFFFF", 0xFFFFFFFF, StringForm::Long, false},
      {"16-bit characters, 32-bit length 0x80000000 (twice it wraps 32 bits)", 0x80000000, StringForm::Long,
       true},
      {"16-bit characters, 32-bit length 0xFFFFFFFF", 0xFFFFFFFF, StringForm::Long, true},
      {"16-bit length 0xFFFD with 8 bytes", 0xFFFD, StringForm::Word, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveWriter w;
    // Eight bytes follow a far larger stated length. Twice 0x80000000 is 0x100000000, which is 0
    // in 32 bits, so a byte count kept in 32 bits would pass for an empty string and raise
    // nothing.
    w.WriteStringLength(c.length, c.form, c.wide).WriteRaw("12345678");
    ArchiveReader ar(w.Bytes());
    EXPECT_THROW(ar.ReadString(), ArchiveException);
  }
}

TEST(ArchiveReader, ValuesPastTheEndRaiseEndOfFile) {
  const Bytes three = {1, 2, 3};
  const std::vector<std::pair<const char*, std::function<void(ArchiveReader&)>>> reads = {
      {"int", [](ArchiveReader& ar) { ar.ReadInt(); }},
      {"u32", [](ArchiveReader& ar) { ar.ReadU32(); }},
      {"double", [](ArchiveReader& ar) { ar.ReadDouble(); }},
      {"4 bytes", [](ArchiveReader& ar) { ar.ReadBytes(4); }},
      {"span of SIZE_MAX", [](ArchiveReader& ar) { ar.ReadSpan(SIZE_MAX); }},
      {"skip 4", [](ArchiveReader& ar) { ar.Skip(4); }},
  };
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    ArchiveReader ar(three);
    // Two bytes remain at offset 1, fewer than each read in the table asks for. SIZE_MAX added to
    // position 1 wraps to 0, so the bounds check must compare with the bytes left and not with a
    // sum.
    ar.ReadByte();
    try {
      read(ar);
      ADD_FAILURE() << "no error";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.GetCause(), ArchiveException::Cause::EndOfFile);
      // The offset is where the failed read began, not the end of the data at 3.
      EXPECT_EQ(e.Offset(), 1u);
    }
  }
  ArchiveReader ar(three);
  // Reading exactly up to the end is allowed; the next byte is the first to fail.
  EXPECT_EQ(ar.ReadBytes(3), three);
  EXPECT_THROW(ar.ReadByte(), ArchiveException);
  ArchiveReader empty(std::span<const uint8_t>{});
  EXPECT_THROW(empty.ReadU16(), ArchiveException);
}

TEST(ArchiveReader, RequireItemsRefusesCountsTheRemainingBytesCannotHold) {
  const Bytes sixteen(16);
  ArchiveReader ar(sixteen);
  // Leaves 12 of the 16 bytes, so three items of 4 just fit and four do not.
  ar.ReadInt();
  EXPECT_NO_THROW(ar.RequireItems(3, 4));
  EXPECT_NO_THROW(ar.RequireItems(0, 1000));
  // Items of size 0 need no bytes, so even this count passes; a check that divides by the item
  // size has to treat zero apart.
  EXPECT_NO_THROW(ar.RequireItems(1u << 31, 0));
  // Counts whose product with 4 can wrap: 2^62 times 4 is 2^64, which is 0 in 64 bits, and
  // 0x80000000 times 4 is 0 in 32 bits. A test of the wrapped product would accept them.
  for (uint64_t count : {uint64_t{4}, uint64_t{0x80000000}, UINT64_MAX, uint64_t{1} << 62}) {
    SCOPED_TRACE(count);
    try {
      ar.RequireItems(count, 4);
      ADD_FAILURE() << "no error";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.GetCause(), ArchiveException::Cause::BadLength);
    }
  }
  // RequireItems consumes nothing, whether it accepts or refuses: the position is still the 4 that
  // ReadInt left.
  EXPECT_EQ(ar.Position(), 4u);
}

}  // namespace
}  // namespace kov
