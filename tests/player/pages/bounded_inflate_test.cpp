#include "player/pages/bounded_inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "writers/kov_writer.h"

namespace kov {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return b;
}

// The buffer starts small and grows past the first chunk in one step: streams below,
// at and above the limit, streams far more packed than pictures are, and bytes that are
// no stream or break off.
TEST(InflateBounded, GivesWhatTheStreamHoldsUpToTheLimit) {
  const Bytes small = Counting(1000);
  const Bytes large = Counting(300'000);  // well past the first chunk
  const Bytes zeros(5'000'000, 0);        // about 1000:1
  const Bytes packedLarge = ZlibCompress(large);
  const Bytes cut(packedLarge.begin(), packedLarge.begin() + static_cast<long>(packedLarge.size() / 2));
  struct Case {
    const char* what;
    Bytes packed;
    size_t limit;
    bool complete;
    Bytes expected;  // a prefix of it when not complete: what zlib produced
  };
  const Case cases[] = {
      {"shorter than the limit", ZlibCompress(small), 5000, true, small},
      {"exactly the limit", packedLarge, large.size(), true, large},
      {"more than the limit", packedLarge, 200'000, false, Bytes(large.begin(), large.begin() + 200'000)},
      {"packed a thousandfold", ZlibCompress(zeros), zeros.size(), true, zeros},
      {"an empty stream into no room", ZlibCompress({}), 0, true, {}},
      {"no zlib stream", Bytes(100, 0x55), 1000, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const InflateResult r = InflateBounded(c.packed, c.limit);
    EXPECT_EQ(r.complete, c.complete);
    EXPECT_TRUE(r.bytes == c.expected);
  }
  const InflateResult partial = InflateBounded(cut, large.size());
  EXPECT_FALSE(partial.complete);
  ASSERT_GT(partial.bytes.size(), 0u);
  ASSERT_LT(partial.bytes.size(), large.size());
  EXPECT_TRUE(std::equal(partial.bytes.begin(), partial.bytes.end(), large.begin()));
}

}  // namespace
}  // namespace kov
