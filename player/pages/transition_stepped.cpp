// Stepped effects 2 to 12: wipes and slides, blinds, sliding blinds and the cross-fade,
// for N frames counted down to 0. All of them but the cross-fade are block copies of byte
// ranges from the new page into the output; a byte range at the start of a buffer is the
// bottom of the page.
#include <algorithm>
#include <cstring>

#include "player/pages/transition_engine.h"

namespace kov {

void CTransitionEngine::StepBuiltIn(int32_t framesLeft) {
  if (m_output.IsEmpty() || m_frameCount < 1) return;
  const int64_t n = m_frameCount;
  const int64_t l = framesLeft;
  const int64_t w = m_width;
  const int64_t h = m_height;
  const int64_t size = w * h * 4;
  const int64_t rowBytes = w * 4;
  uint8_t* out = m_output.Bits();
  const uint8_t* in = m_new.Bits();
  // Vertical wipes and slides count one band more than the horizontal ones.
  const int64_t rows = std::min((n - l + 2) * (h / n) * rowBytes, size);
  const int64_t cols = std::clamp((n - l + 1) * (w / n) * 4, int64_t{0}, rowBytes);
  auto copy = [&](int64_t to, int64_t from, int64_t count) {
    if (count > 0) std::memcpy(out + to, in + from, static_cast<size_t>(count));
  };
  auto eachRow = [&](int64_t to, int64_t from) {
    for (int64_t y = 0; y < h; ++y) copy(y * rowBytes + to, y * rowBytes + from, cols);
  };
  switch (m_type) {
    case 1: {
      const auto threshold = static_cast<int32_t>(255.0 / static_cast<double>(n) * static_cast<double>(l));
      if (m_subType == 0) {
        MaskWipeTiled(threshold);
      } else {
        MaskWipeStretched(threshold);
      }
      break;
    }
    case 2:
      if (rows > 0) copy(size - rows, size - rows, rows);
      break;
    case 3:
      copy(0, 0, rows);
      break;
    case 4:
      eachRow(0, 0);
      break;
    case 5:
      eachRow(rowBytes - cols, rowBytes - cols);
      break;
    case 6:
      if (rows > 0) copy(size - rows, 0, rows);
      break;
    case 7:
      if (rows > 0) copy(0, size - rows, rows);
      break;
    case 8:
      eachRow(0, rowBytes - cols);
      break;
    case 9:
      eachRow(rowBytes - cols, 0);
      break;
    case 10:
    case 11: {
      const int64_t band = (n - l) * rowBytes;
      if (band <= 0) break;
      for (int64_t i = 0; i <= h / n; ++i) {
        const int64_t b = i * n * rowBytes;
        int64_t shift = 0;
        if (m_type == 11) {
          shift = std::max(n * rowBytes - band, int64_t{0});
          if (b + shift + band > size) shift = std::max(size - b - band, int64_t{0});
        }
        if (b + shift + band > size) continue;
        copy(b, b + shift, band);
      }
      break;
    }
    case 12: {
      const auto weight = static_cast<int32_t>(255.0 / static_cast<double>(n) * static_cast<double>(n - l));
      m_output.CrossFade(m_old, m_new, std::min(weight, 255));
      break;
    }
    default:
      break;
  }
}

}  // namespace kov
