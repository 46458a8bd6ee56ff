// zlib one-shot decompression as the records use it, but with the output grown as zlib
// produces it rather than allocated at the size a record claims: a few stored bytes can
// never make the reader reserve a large buffer for data that is not there.
#pragma once
#include <cstddef>
#include <cstdint>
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

}  // namespace kov
