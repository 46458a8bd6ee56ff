// Effect 1, the grey-level mask wipe: as the threshold falls from 255 to 0, the pixels
// whose mask level lies above it show the new page (below it with the invert flag). The
// mask either repeats over the page from its bottom-left corner or is stretched over it.
#include <algorithm>
#include <cstring>

#include "player/pages/transition_engine.h"

namespace kov {

namespace {

constexpr uint32_t kColourBytes = 0x00FFFFFF;

// One run of pixels against one run of mask bytes: the colour bytes from the new or the
// old page, the fourth byte as the output held it.
template <bool kInverted>
void WipeRun(uint32_t* __restrict out, const uint32_t* __restrict oldRow, const uint32_t* __restrict newRow,
             const uint8_t* __restrict mask, size_t count, int32_t threshold) {
  for (size_t x = 0; x < count; ++x) {
    const int32_t m = mask[x];
    const uint32_t reveal = 0u - static_cast<uint32_t>(kInverted ? m < threshold : m > threshold);
    const uint32_t source = (newRow[x] & reveal) | (oldRow[x] & ~reveal);
    out[x] = (out[x] & ~kColourBytes) | (source & kColourBytes);
  }
}

// A span of 4 bytes or more: spans are short and many, so they are copied in fixed-size
// moves, the last one overlapping the one before where the length is no multiple of 8.
inline void CopySpan(uint8_t* to, const uint8_t* from, size_t count) {
  if (count < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
    return;
  }
  size_t i = 0;
  for (; i + 8 <= count; i += 8) std::memcpy(to + i, from + i, 8);
  if (i < count) std::memcpy(to + count - 8, from + count - 8, 8);
}

}  // namespace

void CTransitionEngine::MaskWipeTiled(int32_t threshold) {
  if (!HasMask() || m_output.IsEmpty()) return;
  const bool inverted = m_invert != 0;
  if (inverted) threshold = 255 - threshold;
  const size_t maskWidth = static_cast<size_t>(m_maskWidth);
  const size_t w = static_cast<size_t>(m_width);
  for (int32_t y = 0; y < m_height; ++y) {
    const uint8_t* maskRow = m_mask.data() + static_cast<size_t>(y % m_maskHeight) * maskWidth;
    uint32_t* out = m_output.Row(y);
    const uint32_t* oldRow = m_old.Row(y);
    const uint32_t* newRow = m_new.Row(y);
    for (size_t x = 0; x < w; x += maskWidth) {
      const size_t count = std::min(maskWidth, w - x);
      if (inverted) {
        WipeRun<true>(out + x, oldRow + x, newRow + x, maskRow, count, threshold);
      } else {
        WipeRun<false>(out + x, oldRow + x, newRow + x, maskRow, count, threshold);
      }
    }
  }
}

void CTransitionEngine::MaskWipeStretched(int32_t threshold) {
  if (!HasMask() || m_output.IsEmpty()) return;
  const bool inverted = m_invert != 0;
  if (inverted) threshold = 255 - threshold;
  const double columnScale = static_cast<double>(m_width) / m_maskWidth;
  const double rowScale = static_cast<double>(m_maskHeight) / m_height;
  const int64_t span =
      m_maskWidth == m_width ? 4 : std::max<int64_t>(static_cast<int64_t>((columnScale + 1) * 4.0), 4);
  const int64_t size = static_cast<int64_t>(m_output.ByteSize());
  const int64_t rowBytes = int64_t{m_width} * 4;
  uint8_t* out = m_output.Bits();
  const uint8_t* oldBits = m_old.Bits();
  const uint8_t* newBits = m_new.Bits();
  for (int32_t y = 0; y < m_height; ++y) {
    const int64_t maskRow =
        y == 0 ? 0 : std::min<int64_t>(static_cast<int64_t>((y - 1) * rowScale), m_maskHeight - 1);
    const uint8_t* maskBytes = m_mask.data() + maskRow * m_maskWidth;
    const double rowStart = static_cast<double>(y * rowBytes);
    for (int32_t j = 0; j < m_maskWidth; ++j) {
      const auto offset = static_cast<int64_t>(j * columnScale * 4.0 + rowStart);
      if (offset + span > size) continue;
      const uint8_t m = maskBytes[j];
      const bool reveal = inverted ? m < threshold : m > threshold;
      CopySpan(out + offset, (reveal ? newBits : oldBits) + offset, static_cast<size_t>(span));
    }
  }
}

}  // namespace kov
