#include "imaging/blend_row.h"

#include <algorithm>
#include <cstring>

#include "platform/base/surface_pixel.h"
#include "platform/base/surface_pixel_simd.h"

namespace kov {

namespace {

// Bytes as doubles, looked up rather than converted in the inner loop.
constexpr std::array<double, 256> kByteValue = [] {
  std::array<double, 256> values{};
  for (int v = 0; v < 256; ++v) values[static_cast<size_t>(v)] = v;
  return values;
}();

// R, G, B bytes.
struct Rgb24 {
  static constexpr int kStep = 3;
  static void Load(const uint8_t* p, uint32_t out[3]) { out[0] = p[0], out[1] = p[1], out[2] = p[2]; }
  static void Store(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) {
    p[0] = static_cast<uint8_t>(r), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(b);
  }
};

// Surface words.
struct Surface32 {
  static constexpr int kStep = 1;
  static void Load(const uint32_t* p, uint32_t out[3]) {
    out[0] = SurfaceRed(*p), out[1] = SurfaceGreen(*p), out[2] = SurfaceBlue(*p);
  }
  static void Store(uint32_t* p, uint32_t r, uint32_t g, uint32_t b) {
    *p = SurfacePixel(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
  }
};

constexpr uint64_t kInexact = uint64_t{1} << 62;

#ifdef KOV_SURFACE_SIMD
// The blend into surface words in vectors of doubles: the same IEEE products and sum as
// the scalar formula, in the same precision and without fused multiply-adds (the target
// enables none), so every byte comes out the same. Four pixels at a time, one channel in
// each vector, while a 16-byte load of the overlay stays inside the row (six pixels or
// more remain); then a pixel at a time, its three channels in one vector. `weights` (mask
// byte to weight) with `maskRow`, or the one weight `uniform`.
__attribute__((target("avx2"))) void BlendSurfaceAvx2(uint32_t* dst, const uint8_t* overlay, int64_t count,
                                                      const double* weights, double uniform,
                                                      const uint8_t* maskRow, int64_t maskWidth,
                                                      int64_t maskColumn, const uint8_t* key) {
  const uint32_t keyWord = key ? SurfacePixel(key[0], key[1], key[2]) : 0;
  __m256d a = _mm256_set1_pd(uniform);
  __m256d keep = _mm256_set1_pd(1.0 - uniform);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kSurfaceOpaque));
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  const __m128i keyWords = _mm_set1_epi32(static_cast<int>(keyWord));
  const __m256d one = _mm256_set1_pd(1.0);
  int64_t c = 0;
  for (; c + 6 <= count; c += 4, overlay += 12) {
    // Pixels the scalar blend leaves as they are: weight 0, and the key colour.
    __m128i untouched = _mm_setzero_si128();
    if (weights) {
      double w[4];
      for (double& weight : w) {
        weight = weights[maskRow[maskColumn * 3]];
        if (++maskColumn == maskWidth) maskColumn = 0;
      }
      a = _mm256_setr_pd(w[0], w[1], w[2], w[3]);
      keep = _mm256_sub_pd(one, a);
      untouched = _mm_setr_epi32(w[0] == 0.0 ? -1 : 0, w[1] == 0.0 ? -1 : 0, w[2] == 0.0 ? -1 : 0,
                                 w[3] == 0.0 ? -1 : 0);
    }
    const __m128i over = FourSurfacePixels(overlay);
    auto* out = reinterpret_cast<__m128i*>(dst + c);
    const __m128i under = _mm_loadu_si128(out);
    __m128i blended = opaque;
    for (int shift = 0; shift < 24; shift += 8) {
      const __m256d u = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(under, shift), lowByte));
      const __m256d o = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(over, shift), lowByte));
      // Truncated toward zero; every lane lies in [0, 256).
      const __m128i channel = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(keep, u), _mm256_mul_pd(a, o)));
      blended = _mm_or_si128(blended, _mm_slli_epi32(channel, shift));
    }
    if (key) untouched = _mm_or_si128(untouched, _mm_cmpeq_epi32(over, keyWords));
    _mm_storeu_si128(out,
                     _mm_or_si128(_mm_and_si128(untouched, under), _mm_andnot_si128(untouched, blended)));
  }
  for (; c < count; ++c, overlay += 3) {
    // The overlay in the surface word's byte order, its fourth byte opaque.
    const uint32_t over = SurfacePixel(overlay[0], overlay[1], overlay[2]);
    if (weights) {
      const double w = weights[maskRow[maskColumn * 3]];
      if (++maskColumn == maskWidth) maskColumn = 0;
      if (key && over == keyWord) continue;
      if (w == 0.0) continue;
      if (w == 1.0) {
        dst[c] = over;
        continue;
      }
      a = _mm256_set1_pd(w);
      keep = _mm256_set1_pd(1.0 - w);
    } else if (key && over == keyWord) {
      continue;
    }
    const __m256d under = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(dst[c]))));
    const __m256d top = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(over))));
    const __m256d sum = _mm256_add_pd(_mm256_mul_pd(keep, under), _mm256_mul_pd(a, top));
    // Truncated toward zero; every lane lies in [0, 256).
    const __m128i lanes = _mm256_cvttpd_epi32(sum);
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(lanes, lanes), lanes);
    dst[c] = kSurfaceOpaque | static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
  }
}
#endif

uint64_t Fixed(double v) {
  const double scaled = v * 4294967296.0;  // exact: a power of two
  const double whole = static_cast<double>(static_cast<uint64_t>(scaled));
  return static_cast<uint64_t>(whole) | (whole == scaled ? 0 : kInexact);
}

}  // namespace

BlendRow BlendRow::Uniform(double t, const COLORREF* key) {
  if (!(t < 1.0)) t = 1.0;
  if (t < 0.0) t = 0.0;
  BlendRow row;
  row.m_weight = t;
  const double keep = 1.0 - t;
  // Every product the blend takes, worked out once: the same doubles, summed the same way.
  for (int v = 0; v < 256; ++v) {
    row.m_kept[static_cast<size_t>(v)] = v * keep;
    row.m_taken[static_cast<size_t>(v)] = v * t;
    row.m_keptFixed[static_cast<size_t>(v)] = Fixed(row.m_kept[static_cast<size_t>(v)]);
    row.m_takenFixed[static_cast<size_t>(v)] = Fixed(row.m_taken[static_cast<size_t>(v)]);
  }
  if (key) {
    row.m_keyed = true;
    row.m_key[0] = GetRValue(*key), row.m_key[1] = GetGValue(*key), row.m_key[2] = GetBValue(*key);
  }
  return row;
}

BlendRow BlendRow::Masked(double opacity, const COLORREF* key) {
  if (!(opacity >= 0.0)) opacity = 0.0;
  opacity = std::min(opacity, 1.0);
  BlendRow row;
  row.m_masked = true;
  for (int m = 0; m < 256; ++m) row.m_byMask[static_cast<size_t>(m)] = std::min(opacity * m / 255.0, 1.0);
  if (key) {
    row.m_keyed = true;
    row.m_key[0] = GetRValue(*key), row.m_key[1] = GetGValue(*key), row.m_key[2] = GetBValue(*key);
  }
  return row;
}

template <typename Pixel, typename Dst>
void BlendRow::Run(Dst* dst, const uint8_t* overlay, int64_t count, const uint8_t* maskRow, int64_t maskWidth,
                   int64_t maskColumn) const {
  const uint8_t kr = m_key[0], kg = m_key[1], kb = m_key[2];
  auto isKey = [&](const uint8_t* o) { return m_keyed && o[0] == kr && o[1] == kg && o[2] == kb; };
  if (m_masked && maskRow && maskWidth > 0) {
    for (int64_t c = 0; c < count; ++c, overlay += 3, dst += Pixel::kStep) {
      const double a = m_byMask[maskRow[maskColumn * 3]];
      if (++maskColumn == maskWidth) maskColumn = 0;
      if (isKey(overlay)) continue;
      // The formula gives the pixel under at weight 0 and the overlay at 1, exactly.
      if (a == 0.0) continue;
      if (a == 1.0) {
        Pixel::Store(dst, overlay[0], overlay[1], overlay[2]);
        continue;
      }
      uint32_t under[3];
      Pixel::Load(dst, under);
      const double keep = 1.0 - a;
      Pixel::Store(dst, static_cast<uint8_t>(keep * kByteValue[under[0]] + a * kByteValue[overlay[0]]),
                   static_cast<uint8_t>(keep * kByteValue[under[1]] + a * kByteValue[overlay[1]]),
                   static_cast<uint8_t>(keep * kByteValue[under[2]] + a * kByteValue[overlay[2]]));
    }
    return;
  }
  const double a = m_masked ? 1.0 : m_weight;
  if (a == 0.0) return;
  if (a == 1.0) {
    for (int64_t c = 0; c < count; ++c, overlay += 3, dst += Pixel::kStep)
      if (!isKey(overlay)) Pixel::Store(dst, overlay[0], overlay[1], overlay[2]);
    return;
  }
  // (uint8_t)(kept[u] + taken[o]) in doubles, through the fixed-point tables.
  auto channel = [this](uint32_t u, uint8_t o) -> uint32_t {
    const uint64_t sum = m_keptFixed[u] + m_takenFixed[o];
    if ((sum >> 62) != 0 && (sum & 0xFFFFFFFFu) >= 0xFFFFFFFEu)
      return static_cast<uint8_t>(m_kept[u] + m_taken[o]);
    return static_cast<uint8_t>(sum >> 32);
  };
  for (int64_t c = 0; c < count; ++c, overlay += 3, dst += Pixel::kStep) {
    if (isKey(overlay)) continue;
    uint32_t under[3];
    Pixel::Load(dst, under);
    Pixel::Store(dst, channel(under[0], overlay[0]), channel(under[1], overlay[1]),
                 channel(under[2], overlay[2]));
  }
}

void BlendRow::Blend(uint8_t* dst, const uint8_t* overlay, int64_t count, const uint8_t* maskRow,
                     int64_t maskWidth, int64_t maskColumn) const {
  if (count <= 0) return;
  if (!m_keyed && (m_masked ? !(maskRow && maskWidth > 0) : m_weight == 1.0)) {
    std::memcpy(dst, overlay, static_cast<size_t>(count) * 3);
    return;
  }
  Run<Rgb24>(dst, overlay, count, maskRow, maskWidth, maskColumn);
}

void BlendRow::Blend(uint32_t* dst, const uint8_t* overlay, int64_t count, const uint8_t* maskRow,
                     int64_t maskWidth, int64_t maskColumn) const {
  if (count <= 0) return;
#ifdef KOV_SURFACE_SIMD
  const bool weighed = m_masked ? maskRow && maskWidth > 0 : m_weight != 0.0 && m_weight != 1.0;
  if (weighed && HasAvx2()) {
    BlendSurfaceAvx2(dst, overlay, count, m_masked ? m_byMask.data() : nullptr, m_weight, maskRow, maskWidth,
                     maskColumn, m_keyed ? m_key : nullptr);
    return;
  }
#endif
  Run<Surface32>(dst, overlay, count, maskRow, maskWidth, maskColumn);
}

}  // namespace kov
