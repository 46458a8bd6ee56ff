/*
 * Checks the row converters that turn packed DIB pixels into red, green, blue bytes. ConvertDibRow
 * is tested first against bytes worked out by hand, and then serves as the reference for the
 * quicker ConvertIndexedRow and FillPixelRun, which use a DibPixelWords made from the same colour
 * table. Guard bytes behind the output show a write past the row. SwapRedBlue is checked for its
 * result, its error code and the thread state it leaves.
 */
#include "imaging/dib_row.h"

#include <gtest/gtest.h>

#include "imaging/image_thread_state.h"

namespace kov {
namespace {

TEST(ConvertDibRow, EveryBitCount) {
  // Table: entry i is (red 10 + i, green 100 + i, blue 200 + i); only 3 entries given.
  const uint8_t packed[] = {200, 100, 10, 0, 201, 101, 11, 0, 202, 102, 12, 0};
  // An entry is four bytes, blue, green, red and one unused, so the 12 bytes make 3 entries.
  const DibColorTable table = MakeDibColorTable(packed, 3);
  struct Case {
    const char* name;
    int bits;
    std::vector<uint8_t> src;
    int32_t count;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"1 bit, high bit first", 1, {0b10100000}, 3, {11, 101, 201, 10, 100, 200, 11, 101, 201}},
      {"4 bits", 4, {0x21, 0x00}, 3, {12, 102, 202, 11, 101, 201, 10, 100, 200}},
      {"8 bits, index past the table is black", 8, {2, 3, 255}, 3, {12, 102, 202, 0, 0, 0, 0, 0, 0}},
      {"16 bits 5-5-5", 16, {0x00, 0x00, 0xFF, 0x7F, 0x1F, 0x80}, 3, {7, 7, 7, 255, 255, 255, 7, 7, 255}},
      {"24 bits", 24, {1, 2, 3, 4, 5, 6}, 2, {3, 2, 1, 6, 5, 4}},
      {"32 bits", 32, {1, 2, 3, 99, 4, 5, 6, 99}, 2, {3, 2, 1, 6, 5, 4}},
      {"unknown bit count leaves the row", 2, {0xFF}, 2, {42, 42, 42, 42, 42, 42}},
  };
  for (const Case& c : cases) {
    // Filled with 42, so that a row the converter leaves alone can be told from one it turned
    // black.
    std::vector<uint8_t> dst(static_cast<size_t>(c.count) * 3, 42);
    ConvertDibRow(c.src.data(), dst.data(), c.count, c.bits, &table);
    EXPECT_EQ(dst, c.expected) << c.name;
  }
}

TEST(ConvertDibRow, PaletteRowsWithoutTableAreLeft) {
  const uint8_t src[] = {1, 2};
  std::vector<uint8_t> dst(6, 42);
  // Unlike an index past the table, which gives black, a missing table means nothing is written.
  ConvertDibRow(src, dst.data(), 2, 8, nullptr);
  EXPECT_EQ(dst, std::vector<uint8_t>(6, 42));
}

// The pixel-word path must write exactly what the plain per-pixel path writes, and never a
// byte past the row, for every indexed depth and row length.
TEST(ConvertIndexedRow, MatchesThePlainPathAndStopsAtTheRowEnd) {
  uint8_t packed[256 * 4];
  uint32_t seed = 7;
  for (uint8_t& b : packed) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  // With 2, 16 or 200 entries, 8-bit indices also fall outside the table, so both paths must agree
  // on those as well.
  for (int64_t entries : {2, 16, 200, 256}) {
    const DibColorTable table = MakeDibColorTable(packed, entries);
    const DibPixelWords words = MakeDibPixelWords(table);
    for (int bits : {1, 4, 8})
      for (int32_t count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 63, 64, 65, 1601}) {
        // One byte per pixel is what 8 bits need; at 1 and 4 bits just the front of it is used.
        std::vector<uint8_t> src(static_cast<size_t>(count));
        for (uint8_t& b : src) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        // The four extra bytes are the guard: both buffers start as 0xA5, and the comparison
        // covers them.
        std::vector<uint8_t> plain(static_cast<size_t>(count) * 3 + 4, 0xA5), fast = plain;
        ConvertDibRow(src.data(), plain.data(), count, bits, &table);
        ConvertIndexedRow(src.data(), fast.data(), count, bits, words);
        EXPECT_EQ(fast, plain) << entries << " entries, " << bits << " bits, " << count << " pixels";
      }
  }
}

// A run-length picture's repeated run equals the index bytes repeated and converted.
TEST(FillPixelRun, MatchesARepeatedIndexConvertedThePlainWay) {
  uint8_t packed[256 * 4];
  // 37 is odd, so any 256 neighbouring bytes differ from one another and a mixed-up entry is
  // noticed.
  for (int i = 0; i < 1024; ++i) packed[i] = static_cast<uint8_t>(i * 37 + 11);
  const DibColorTable table = MakeDibColorTable(packed, 256);
  const DibPixelWords words = MakeDibPixelWords(table);
  for (int bits : {4, 8})
    for (uint8_t value : {0x00, 0x3C, 0xF1})
      for (int32_t count : {1, 2, 4, 5, 8, 9, 254, 255}) {
        const std::vector<uint8_t> index(256, value);
        std::vector<uint8_t> plain(static_cast<size_t>(count) * 3 + 4, 0xA5), fast = plain;
        ConvertDibRow(index.data(), plain.data(), count, bits, &table);
        // At 4 bits the two halves of the byte alternate: 0x3C gives entry 3 first, then entry 12.
        // At 8 bits both words are the same entry.
        const uint32_t first = words.words[bits == 8 ? value : value >> 4];
        const uint32_t second = words.words[bits == 8 ? value : value & 0x0F];
        FillPixelRun(fast.data(), count, first, second);
        EXPECT_EQ(fast, plain) << bits << " bits, value " << int{value} << ", " << count << " pixels";
      }
}

TEST(SwapRedBlue, SwapsInPlaceAndRefusesNull) {
  std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ImageEngine engine;
  EXPECT_EQ(SwapRedBlue(engine, px.data(), 2, 2), 1);
  EXPECT_EQ(px, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
  EXPECT_EQ(engine.code, IMAGE_OK);
  EXPECT_EQ(SwapRedBlue(engine, nullptr, 2, 2), 0);
  EXPECT_EQ(engine.code, IMAGE_ERR_ARGUMENT);
  // The refused call has to bring the depth back to 0 just as the successful one does.
  EXPECT_EQ(GetImageThreadState().depth, 0);
}

}  // namespace
}  // namespace kov
