// The comma-list splitter every command uses to take its argument apart. Parts are
// written unchanged (no trimming): two commas in a row give an empty part, a leading comma
// an empty first part, a trailing comma no last part, and whatever follows the n-th part
// is dropped.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kov {

// Writes at most outputs.size() parts and returns how many it wrote; the outputs past the
// count keep what they held, so callers pass fresh texts for every record.
int SplitArguments(std::string_view text, std::span<std::string> outputs);

template <size_t N>
struct SplitParts {
  int count = 0;
  std::array<std::string, N> parts;  // empty past the count
};

// The same into fresh texts.
template <size_t N>
SplitParts<N> SplitArguments(std::string_view text) {
  SplitParts<N> result;
  result.count = SplitArguments(text, result.parts);
  return result;
}

}  // namespace kov
