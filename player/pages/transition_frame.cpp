/*
 * Keeps a picture's pixel buffer and its two sides in step, and copies or blends whole pictures
 * into it. Create and Clear are the only functions here that change the size; the copies and the
 * cross-fade write into the buffer as it stands, so Create must have succeeded first. On an empty
 * picture they do nothing.
 */
#include "player/pages/transition_frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/image_limits.h"

namespace kov {

bool TransitionFrame::Create(int32_t width, int32_t height) {
  // Emptying first means that each failure below leaves a 0 × 0 picture, not the old one; the
  // sides are set only once the memory is there.
  Clear();
  if (!ImageSizeAllowed(width, height)) return false;
  try {
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

void TransitionFrame::Clear() {
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_width = 0;
  m_height = 0;
}

void TransitionFrame::CopyFrom(const TransitionFrame& other) {
  if (other.m_width != m_width || other.m_height != m_height || IsEmpty()) return;
  std::memcpy(Bits(), other.Bits(), ByteSize());
}

void TransitionFrame::CopyTopLeft(const uint8_t* bits, int32_t width, int32_t height) {
  if (IsEmpty()) return;
  std::fill(m_pixels.begin(), m_pixels.end(), 0);
  if (!bits || width <= 0 || height <= 0) return;
  const int32_t rows = std::min(height, m_height);
  const size_t rowBytes = static_cast<size_t>(std::min(width, m_width)) * 4;
  // Row r from the top is buffer row height - 1 - r in either picture.
  for (int32_t r = 0; r < rows; ++r) {
    // Counting from the top keeps the top edges aligned when the heights differ. With a source 2
    // rows high and a picture of 3, source row 1 goes to row 2 and row 0 to row 1, while row 0
    // stays black.
    const uint8_t* src = bits + static_cast<size_t>(height - 1 - r) * static_cast<size_t>(width) * 4;
    std::memcpy(Row(m_height - 1 - r), src, rowBytes);
  }
}

void TransitionFrame::CrossFade(const TransitionFrame& a, const TransitionFrame& b, int32_t weight) {
  const auto w = static_cast<uint16_t>(std::clamp(weight, 0, 255));
  // The weights add up to 255 but the shift divides by 256, so full white comes out as 254 even at
  // weight 0 or 255: 255 × 255 >> 8 = 254.
  const auto v = static_cast<uint16_t>(255 - w);
  const int32_t rows = std::min({a.m_height, b.m_height, m_height});
  const size_t bytes = static_cast<size_t>(std::min({a.m_width, b.m_width, m_width})) * 4;
  // Per byte lane: (a × v + b × w + out × keep) >> 8, where keep is 256 for the fourth
  // byte (so it stays) and 0 for the colours. No lane passes 65280, so 16 bits hold it.
  using Bytes16 = uint8_t __attribute__((vector_size(16)));
  using Words16 = uint16_t __attribute__((vector_size(32)));
  const Words16 first = {v, v, v, 0, v, v, v, 0, v, v, v, 0, v, v, v, 0};
  const Words16 second = {w, w, w, 0, w, w, w, 0, w, w, w, 0, w, w, w, 0};
  const Words16 keep = {0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256};
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a.Row(y));
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b.Row(y));
    uint8_t* out = reinterpret_cast<uint8_t*>(Row(y));
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
      Bytes16 va, vb, vo;
      std::memcpy(&va, pa + i, 16);
      std::memcpy(&vb, pb + i, 16);
      std::memcpy(&vo, out + i, 16);
      const Words16 mixed =
          (__builtin_convertvector(va, Words16) * first + __builtin_convertvector(vb, Words16) * second +
           __builtin_convertvector(vo, Words16) * keep) >>
          8;
      const Bytes16 result = __builtin_convertvector(mixed, Bytes16);
      std::memcpy(out + i, &result, 16);
    }
    // Takes the pixels left after the last full group of four: at 6 shared columns, 16 of 24 bytes
    // go through the vectors and 8 through here.
    for (; i < bytes; ++i) {
      if ((i & 3) != 3) out[i] = static_cast<uint8_t>((pa[i] * v + pb[i] * w) >> 8);
    }
  }
}

}  // namespace kov
