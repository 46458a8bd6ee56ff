// Surface pixels four at a time, for the paths that pack or blend rows with the vector
// instructions the processor has (chosen at run time; other processors keep the scalar
// code). Only on x86-64 with GCC or Clang: KOV_SURFACE_SIMD says whether it is there.
#pragma once
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KOV_SURFACE_SIMD 1
#include <immintrin.h>

#include "platform/base/surface_pixel.h"

namespace kov {

inline bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The four R, G, B pixels in the first 12 of the 16 bytes at src (all 16 are read) as
// surface words, as SurfacePixel makes them.
__attribute__((target("ssse3"))) inline __m128i FourSurfacePixels(const uint8_t* src) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  return _mm_or_si128(_mm_shuffle_epi8(bytes, order), _mm_set1_epi32(static_cast<int>(kSurfaceOpaque)));
}

}  // namespace kov
#endif
