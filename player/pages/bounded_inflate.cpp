#include "player/pages/bounded_inflate.h"

#include <zlib.h>

#include <algorithm>

namespace kov {

InflateResult InflateBounded(std::span<const uint8_t> packed, size_t limit) {
  InflateResult result;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return result;

  // A first chunk small enough that bytes which are no zlib stream cost nothing; once the
  // stream has filled it, the buffer grows at once to what the input can produce at most
  // (deflate never expands by more than 1032:1), or to the limit when that is smaller, so
  // a picture that fills its stated size is inflated with one copy of the first chunk.
  constexpr size_t kFirstChunk = 64 * 1024;
  constexpr size_t kMaxInflateRatio = 1032;
  const size_t bound = packed.size() > limit / kMaxInflateRatio ? limit : packed.size() * kMaxInflateRatio;
  size_t capacity = std::min(limit, kFirstChunk);
  result.bytes.resize(capacity);

  // zlib's avail_in is 32 bits; record sizes are too, so one pass covers the input.
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
  size_t produced = 0;
  int rc = Z_OK;
  for (;;) {
    if (produced == capacity) {
      if (capacity == limit) {
        // Full: the stream either ends exactly here or holds more than the limit.
        uint8_t probe = 0;
        zs.next_out = &probe;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END && zs.avail_out == 1) result.complete = true;
        break;
      }
      capacity = std::max(bound, std::min(limit, capacity * 2));
      result.bytes.resize(capacity);
    }
    const size_t room = std::min<size_t>(capacity - produced, UINT32_MAX);
    zs.next_out = result.bytes.data() + produced;
    zs.avail_out = static_cast<uInt>(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) {
      result.complete = true;
      break;
    }
    if (rc != Z_OK) break;  // data error, or input ran out (Z_BUF_ERROR) before the end
    if (zs.avail_out != 0 && zs.avail_in == 0) break;  // needs input that is not there
  }
  inflateEnd(&zs);
  if (produced < result.bytes.size()) {
    // A stream that ended short gives back the room it did not fill.
    result.bytes.resize(produced);
    result.bytes.shrink_to_fit();
  }
  return result;
}

}  // namespace kov
