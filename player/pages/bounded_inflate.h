// zlib one-shot decompression as the records use it, but with the output grown as zlib
// produces it rather than allocated at the size a record claims: a few stored bytes can
// never make the reader reserve a large buffer for data that is not there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kov {

struct InflateResult {
  // The stream ended within `limit` bytes of output, as uncompress() reports Z_OK.
  bool complete = false;
  // What was inflated, at most `limit` bytes, also when the stream failed.
  std::vector<uint8_t> bytes;
};

InflateResult InflateBounded(std::span<const uint8_t> packed, size_t limit);

// Takes each piece of output as it is inflated; false stops the inflation.
using InflateSink = std::function<bool(std::span<const uint8_t>)>;

struct InflateStreamResult {
  bool complete = false;  // as InflateResult's
  bool refused = false;   // the sink stopped the inflation
  uint64_t produced = 0;  // bytes handed to the sink
};

// The same inflation, handing the output to `sink` in pieces of at most `chunk` bytes
// instead of keeping it, so that large data need memory of the order of a piece.
InflateStreamResult InflateBoundedTo(std::span<const uint8_t> packed, uint64_t limit, const InflateSink& sink,
                                     size_t chunk = 256 * 1024);

}  // namespace kov
