#include <algorithm>
#include <cstring>

#include "imaging/image_limits.h"
#include "imaging/image_pixel_ops.h"
#include "imaging/image_thread_state.h"

namespace kov {

namespace {

// Both blends in one: a keyed blend skips key-coloured overlay pixels and always uses the
// formula; the plain blend copies rows at full opacity.
int32_t BlendOverlay(ImageEngine& engine, uint8_t* dst, int32_t dstWidth, int32_t dstHeight,
                     const uint8_t* overlay, int32_t overlayWidth, int32_t overlayHeight, int32_t x,
                     int32_t y, double opacity, const COLORREF* key) {
  ImageDepthGuard depth;
  if (!dst || !overlay || dst == overlay || !ImageSizeAllowed(dstWidth, dstHeight) ||
      !ImageSizeAllowed(overlayWidth, overlayHeight)) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return 0;
  }
  double t = opacity;
  if (!(t < 1.0)) t = 1.0;
  if (t < 0.0) t = 0.0;

  // Placements in 64-bit: x + overlay width must not wrap.
  const int64_t x0 = std::clamp<int64_t>(x, 0, dstWidth);
  const int64_t x1 = std::clamp<int64_t>(int64_t{x} + overlayWidth, 0, dstWidth);
  const int64_t y0 = std::clamp<int64_t>(y, 0, dstHeight);
  const int64_t y1 = std::clamp<int64_t>(int64_t{y} + overlayHeight, 0, dstHeight);
  const size_t dstRowBytes = static_cast<size_t>(dstWidth) * 3;
  const size_t overlayRowBytes = static_cast<size_t>(overlayWidth) * 3;
  const double keep = 1.0 - t;
  // Every product the blend takes, worked out once: the same doubles, summed the same way.
  double kept[256];
  double taken[256];
  for (int v = 0; v < 256; ++v) {
    kept[v] = v * keep;
    taken[v] = v * t;
  }
  uint8_t keyR = 0, keyG = 0, keyB = 0;
  if (key) {
    keyR = GetRValue(*key);
    keyG = GetGValue(*key);
    keyB = GetBValue(*key);
  }

  for (int64_t r = y0; r < y1; ++r) {
    uint8_t* d = dst + static_cast<size_t>(r) * dstRowBytes + static_cast<size_t>(x0) * 3;
    const uint8_t* o =
        overlay + static_cast<size_t>(r - y) * overlayRowBytes + static_cast<size_t>(x0 - x) * 3;
    const size_t n = static_cast<size_t>(x1 - x0);
    if (!key && t == 1.0) {
      std::memcpy(d, o, n * 3);
    } else {
      for (size_t c = 0; c < n; ++c, d += 3, o += 3) {
        if (key && o[0] == keyR && o[1] == keyG && o[2] == keyB) continue;
        for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<uint8_t>(kept[d[ch]] + taken[o[ch]]);
      }
    }
    if (!ImageReportProgress(static_cast<int32_t>(r - y0), static_cast<int32_t>(y1 - y0))) {
      engine.code = IMAGE_ERR_CANCELLED;
      return 0;
    }
  }
  return 1;
}

}  // namespace

int32_t Blend(ImageEngine& engine, uint8_t* dst, int32_t dstWidth, int32_t dstHeight, const uint8_t* overlay,
              int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y, double opacity) {
  return BlendOverlay(engine, dst, dstWidth, dstHeight, overlay, overlayWidth, overlayHeight, x, y, opacity,
                      nullptr);
}

int32_t BlendKeyed(ImageEngine& engine, uint8_t* dst, int32_t dstWidth, int32_t dstHeight,
                   const uint8_t* overlay, int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y,
                   double opacity, COLORREF key) {
  return BlendOverlay(engine, dst, dstWidth, dstHeight, overlay, overlayWidth, overlayHeight, x, y, opacity,
                      &key);
}

}  // namespace kov
