/*
 * Cuts a rectangle out of packed three-byte pixels into a new picture. Checks run before the
 * allocation, and the loop then walks every source row, copying only those inside the rectangle,
 * so progress counts over the full source height.
 */
#include <cstring>

#include "imaging/image_limits.h"
#include "imaging/image_pixel_ops.h"
#include "imaging/image_thread_state.h"

namespace kov {

RgbImageHandle Crop(ImageEngine& engine, const uint8_t* pixels, int32_t width, int32_t height, int32_t left,
                    int32_t top, int32_t right, int32_t bottom) {
  ImageDepthGuard depth;
  if (!pixels || !ImageSizeAllowed(width, height)) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  // Unsigned, so that a negative coordinate counts as far beyond the picture.
  const auto l = static_cast<uint32_t>(left), t = static_cast<uint32_t>(top);
  // A right of -1 becomes 4294967295, passes the order test and fails the bounds test.
  const auto r = static_cast<uint32_t>(right), b = static_cast<uint32_t>(bottom);
  if (l > r || t > b) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  // Tested before the bounds, so left = right = 500 in a picture 100 wide is empty, not an error.
  if (l == r || t == b) return nullptr;
  if (r > static_cast<uint32_t>(width) || b > static_cast<uint32_t>(height)) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  RgbImageHandle picture = RgbImage::Create(r - l, b - t);
  if (!picture) {
    engine.code = IMAGE_ERR_MEMORY;
    return nullptr;
  }
  const size_t srcRowBytes = static_cast<size_t>(width) * 3;
  int32_t next = 0;
  for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
    // With top 2 and bottom 5, source rows 2, 3 and 4 land in rows 0, 1 and 2.
    if (y >= t && y < b)
      std::memcpy(picture->Row(next++), pixels + y * srcRowBytes + l * size_t{3}, picture->RowBytes());
    if (!ImageReportProgress(static_cast<int32_t>(y), height)) {
      engine.code = IMAGE_ERR_CANCELLED;
      return nullptr;
    }
  }
  return picture;
}

}  // namespace kov
