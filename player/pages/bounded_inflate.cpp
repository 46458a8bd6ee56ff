#include "player/pages/bounded_inflate.h"

#include <zlib.h>

#include <algorithm>

namespace kov {

InflateStreamResult InflateBoundedTo(std::span<const uint8_t> packed, uint64_t limit, const InflateSink& sink,
                                     size_t chunk) {
  InflateStreamResult result;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return result;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(limit, std::max<size_t>(chunk, 1))));

  // zlib's avail_in is 32 bits; record sizes are too, so one pass covers the input.
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
  int rc = Z_OK;
  for (;;) {
    if (result.produced == limit) {
      // Full: the stream either ends exactly here or holds more than the limit.
      uint8_t probe = 0;
      zs.next_out = &probe;
      zs.avail_out = 1;
      rc = inflate(&zs, Z_NO_FLUSH);
      if (rc == Z_STREAM_END && zs.avail_out == 1) result.complete = true;
      break;
    }
    const size_t room = static_cast<size_t>(
        std::min<uint64_t>({buffer.size(), limit - result.produced, uint64_t{UINT32_MAX}}));
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    const size_t got = room - zs.avail_out;
    if (got > 0 && !sink(std::span<const uint8_t>(buffer.data(), got))) {
      result.refused = true;
      break;
    }
    result.produced += got;
    if (rc == Z_STREAM_END) {
      result.complete = true;
      break;
    }
    if (rc != Z_OK) break;  // data error, or input ran out (Z_BUF_ERROR) before the end
    if (zs.avail_out != 0 && zs.avail_in == 0) break;  // needs input that is not there
  }
  inflateEnd(&zs);
  return result;
}

InflateResult InflateBounded(std::span<const uint8_t> packed, size_t limit) {
  InflateResult result;
  // A first room small enough that bytes which are no zlib stream cost nothing; once the
  // stream has filled it, the room grows at once to what the input can produce at most
  // (deflate never expands by more than 1032:1), or to the limit when that is smaller, so
  // a picture that fills its stated size is copied only once more.
  constexpr size_t kFirstChunk = 64 * 1024;
  constexpr size_t kMaxInflateRatio = 1032;
  const size_t bound = packed.size() > limit / kMaxInflateRatio ? limit : packed.size() * kMaxInflateRatio;
  result.bytes.reserve(std::min(limit, kFirstChunk));
  const InflateStreamResult streamed = InflateBoundedTo(packed, limit, [&](std::span<const uint8_t> piece) {
    const size_t needed = result.bytes.size() + piece.size();
    if (needed > result.bytes.capacity())
      result.bytes.reserve(std::max(needed, std::max(bound, std::min(limit, result.bytes.capacity() * 2))));
    result.bytes.insert(result.bytes.end(), piece.begin(), piece.end());
    return true;
  });
  result.complete = streamed.complete;
  // A stream that ended short gives back the room it did not fill.
  if (result.bytes.capacity() - result.bytes.size() > kFirstChunk) result.bytes.shrink_to_fit();
  return result;
}

}  // namespace kov
