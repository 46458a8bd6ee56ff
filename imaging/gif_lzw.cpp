#include "imaging/gif_lzw.h"

#include <array>
#include <cstring>

namespace kov {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
constexpr size_t kShortString = 16;

}  // namespace

bool DecodeGifLzw(int minimumCodeSize, std::vector<uint8_t>& data, uint8_t* output, size_t outputSize) {
  if (minimumCodeSize > 8) return false;
  const uint64_t dataBits = uint64_t{data.size()} * 8;
  // A 32-bit read at any byte of the data stays inside the buffer.
  data.insert(data.end(), 3, 0);

  // The string of code c is suffix[c] after the string of prefix[c]; length[c] bytes long.
  // Only the roots are set up front: every other entry is written when it is added, before
  // any code can name it, so the tables stay uninitialised (they are made for every frame).
  std::array<uint16_t, kTableSize> prefix;
  std::array<uint8_t, kTableSize> suffix;
  std::array<uint8_t, kTableSize> first;
  std::array<uint16_t, kTableSize> length;
  // Where in the output a copy of each code's string stands (-1: none), so that a string is
  // copied in one go instead of walked back through its prefixes.
  std::array<int32_t, kTableSize> where;
  int64_t previousAt = -1;

  const int clearCode = 1 << minimumCodeSize;
  const int endCode = clearCode + 1;
  for (int i = 0; i < clearCode + 2; ++i) {
    prefix[i] = 0;
    suffix[i] = static_cast<uint8_t>(i);
    first[i] = static_cast<uint8_t>(i);
    length[i] = 1;
    where[i] = -1;
  }
  int codeSize = minimumCodeSize + 1;
  int limit = 1 << codeSize;
  int nextFree = clearCode + 2;
  int previous = -1;
  uint64_t bitPos = 0;
  size_t outPos = 0;

  while (bitPos < dataBits) {
    const uint8_t* p = &data[bitPos / 8];
    uint32_t word = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    int code = static_cast<int>((word >> (bitPos % 8)) & static_cast<uint32_t>(limit - 1));
    bitPos += static_cast<uint64_t>(codeSize);

    if (code == clearCode) {
      codeSize = minimumCodeSize + 1;
      limit = 1 << codeSize;
      nextFree = clearCode + 2;
      previous = -1;
      previousAt = -1;
      continue;
    }
    if (code == endCode) break;

    // A full table takes no new entries until the encoder clears it (a deferred clear).
    const bool tableFull = nextFree >= kTableSize;
    int added = -1;
    if (code < nextFree) {
      if (previous >= 0 && !tableFull) {
        added = nextFree++;
        prefix[added] = static_cast<uint16_t>(previous);
        suffix[added] = first[code];
        first[added] = first[previous];
        length[added] = static_cast<uint16_t>(length[previous] + 1);
      }
    } else {
      if (previous < 0) return false;
      added = nextFree++;
      prefix[added] = static_cast<uint16_t>(previous);
      suffix[added] = first[previous];
      first[added] = first[previous];
      length[added] = static_cast<uint16_t>(length[previous] + 1);
      if (code >= nextFree) return false;
    }

    const size_t n = length[code];
    const bool fits = outPos + n <= outputSize;
    if (fits && code < clearCode) {
      // A root is its own one byte.
      output[outPos] = static_cast<uint8_t>(code);
    } else if (fits) {
      // A string copied earlier lies wholly before outPos; the entry made just now ends
      // with the byte about to be written, so it is walked.
      if (where[code] >= 0 && code != added) {
        if (n <= kShortString && outPos + kShortString <= outputSize) {
          // A fixed-size copy through a local: the bytes past the string are written over
          // by the next strings, or cleared at the end.
          uint8_t bytes[kShortString];
          std::memcpy(bytes, output + where[code], kShortString);
          std::memcpy(output + outPos, bytes, kShortString);
        } else {
          std::memcpy(output + outPos, output + where[code], n);
        }
      } else {
        int c = code;
        for (size_t k = n; k-- > 0;) {
          output[outPos + k] = suffix[c];
          c = prefix[c];
        }
      }
    }
    // The new entry is the previous string followed by this one's first byte: written
    // back to back, they stand where the previous string was written.
    if (added >= 0) where[added] = fits && previousAt >= 0 ? static_cast<int32_t>(previousAt) : -1;
    previousAt = fits ? static_cast<int64_t>(outPos) : -1;
    if (fits) outPos += n;

    if (nextFree > limit) return false;
    if (nextFree == limit && codeSize < kMaxCodeBits) {
      ++codeSize;
      limit <<= 1;
    }
    previous = code;
  }
  // Pixels no code reached are 0, also where a short copy ran past the last string.
  if (outPos < outputSize) std::memset(output + outPos, 0, outputSize - outPos);
  return true;
}

}  // namespace kov
