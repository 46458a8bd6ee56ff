/*
 * Blends one 3-byte-per-pixel picture over another in place, at a given position and opacity.
 * Blend and BlendKeyed both end in BlendOverlay, which checks the arguments, clips the overlay to
 * the destination and hands each visible row to a BlendRow. The result is 1, or 0 with the reason
 * in engine.code.
 */
#include <algorithm>

#include "imaging/blend_row.h"
#include "imaging/image_limits.h"
#include "imaging/image_pixel_ops.h"
#include "imaging/image_thread_state.h"

namespace kov {

namespace {

// Both blends in one: a keyed blend skips key-coloured overlay pixels.
int32_t BlendOverlay(ImageEngine& engine, uint8_t* dst, int32_t dstWidth, int32_t dstHeight,
                     const uint8_t* overlay, int32_t overlayWidth, int32_t overlayHeight, int32_t x,
                     int32_t y, double opacity, const COLORREF* key) {
  ImageDepthGuard depth;
  if (!dst || !overlay || dst == overlay || !ImageSizeAllowed(dstWidth, dstHeight) ||
      !ImageSizeAllowed(overlayWidth, overlayHeight)) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return 0;
  }
  // A null key means no pixel is skipped; this is how Blend and BlendKeyed share the code.
  const BlendRow blend = BlendRow::Uniform(opacity, key);

  // Placements in 64-bit: x + overlay width must not wrap.
  const int64_t x0 = std::clamp<int64_t>(x, 0, dstWidth);
  // With x = -2, an overlay 5 wide and a destination 10 wide, x0 is 0 and x1 is 3, and each
  // overlay row is read from column x0 - x = 2. An overlay wholly outside gives an empty range and
  // still returns 1.
  const int64_t x1 = std::clamp<int64_t>(int64_t{x} + overlayWidth, 0, dstWidth);
  const int64_t y0 = std::clamp<int64_t>(y, 0, dstHeight);
  const int64_t y1 = std::clamp<int64_t>(int64_t{y} + overlayHeight, 0, dstHeight);
  const size_t dstRowBytes = static_cast<size_t>(dstWidth) * 3;
  const size_t overlayRowBytes = static_cast<size_t>(overlayWidth) * 3;

  for (int64_t r = y0; r < y1; ++r) {
    uint8_t* d = dst + static_cast<size_t>(r) * dstRowBytes + static_cast<size_t>(x0) * 3;
    const uint8_t* o =
        overlay + static_cast<size_t>(r - y) * overlayRowBytes + static_cast<size_t>(x0 - x) * 3;
    blend.Blend(d, o, x1 - x0);
    // Progress counts only the clipped rows. Cancelling does not roll back: rows blended so far
    // stay in dst.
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
