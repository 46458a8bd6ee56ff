// The byte layout of one fuzz input of the effect target, shared by the target and the
// program that writes its seeds: a fixed header of settings, then the source's pixels.
#pragma once
#include <cstddef>

namespace kov::fuzz {

struct EffectInputLayout {
  static constexpr size_t kKind = 0;      // int8: the kind, taken modulo 9 minus 1 (-1..7)
  static constexpr size_t kType = 1;      // int8
  static constexpr size_t kWidth = 2;     // int32 little-endian
  static constexpr size_t kHeight = 6;    // int32
  static constexpr size_t kColor1 = 10;   // uint32
  static constexpr size_t kColor2 = 14;   // uint32
  static constexpr size_t kColor3 = 18;   // uint32: p1 to p3
  static constexpr size_t kHover = 22;    // uint32: p4 to p6
  static constexpr size_t kClick = 26;    // uint32: p7 to p9
  static constexpr size_t kSourceW = 30;  // byte, modulo 17
  static constexpr size_t kSourceH = 31;  // byte, modulo 17
  static constexpr size_t kSteps = 32;    // byte, modulo 8, plus 1
  static constexpr size_t kSeed = 33;     // uint32
  static constexpr size_t kTargetW = 37;  // byte, modulo 40
  static constexpr size_t kTargetH = 38;  // byte, modulo 40
  static constexpr size_t kHeaderSize = 39;
};

}  // namespace kov::fuzz
