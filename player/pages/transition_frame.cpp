#include "player/pages/transition_frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/image_limits.h"

namespace kov {

bool TransitionFrame::Create(int32_t width, int32_t height) {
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
    const uint8_t* src = bits + static_cast<size_t>(height - 1 - r) * static_cast<size_t>(width) * 4;
    std::memcpy(Row(m_height - 1 - r), src, rowBytes);
  }
}

void TransitionFrame::CrossFade(const TransitionFrame& a, const TransitionFrame& b, int32_t weight) {
  const auto w = static_cast<uint16_t>(std::clamp(weight, 0, 255));
  const auto v = static_cast<uint16_t>(255 - w);
  const int32_t rows = std::min({a.m_height, b.m_height, m_height});
  const size_t cols = static_cast<size_t>(std::min({a.m_width, b.m_width, m_width}));
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a.Row(y));
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b.Row(y));
    uint8_t* out = reinterpret_cast<uint8_t*>(Row(y));
    // 255 × 255 fits 16 bits, so the mix runs in 16-bit lanes; the fourth byte keeps
    // what the output held.
    for (size_t i = 0; i < cols * 4; ++i) {
      const auto mixed = static_cast<uint8_t>((pa[i] * v + pb[i] * w) >> 8);
      out[i] = (i & 3) == 3 ? out[i] : mixed;
    }
  }
}

}  // namespace kov
