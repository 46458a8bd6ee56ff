/*
 * Resizes by bilinear interpolation in two steps per output row. Resize checks the arguments and
 * counts the operation, then ResampleBilinear maps the output row to a position between two source
 * rows, has ResampleRow stretch both horizontally into a table of doubles, and mixes them
 * vertically into dst.
 */
#include <memory>
#include <new>

#include "imaging/image_limits.h"
#include "imaging/image_pixel_ops.h"
#include "imaging/image_thread_state.h"

namespace kov {

int32_t Resize(ImageEngine& engine, const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
               int32_t newWidth, int32_t newHeight) {
  ImageDepthGuard depth;
  if (!src || !dst || !ImageSizeAllowed(width, height) || !ImageSizeAllowed(newWidth, newHeight)) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return 0;
  }
  return ResampleBilinear(engine, newWidth, newHeight, width, height, src, dst);
}

void ResampleRow(const uint8_t* srcRow, int32_t width, int32_t newWidth, double xscale, double* entries) {
  const double last = width - 1;
  for (int32_t c = 0; c < newWidth; ++c, entries += 3) {
    double sx = c * xscale;
    // Stops at the last pixel: going from 2 to 4 pixels, the scale is 0.5 and the positions are 0,
    // 0.5, 1 and 1 instead of 1.5.
    if (!(sx < last)) sx = last;
    const auto x0 = static_cast<int32_t>(sx);
    int32_t x1 = x0 + 1;
    // Keeps the right neighbour inside the row; on the last pixel both neighbours are the same
    // one.
    if (x1 >= width - 1) x1 = width - 1;
    // The two weights add up to 1: at 0.5, samples 10 and 20 give 15.
    const double leftWeight = (x0 + 1) - sx;
    const double rightWeight = sx - x0;
    const uint8_t* p0 = srcRow + static_cast<size_t>(x0) * 3;
    const uint8_t* p1 = srcRow + static_cast<size_t>(x1) * 3;
    for (int ch = 0; ch < 3; ++ch) entries[ch] = p0[ch] * leftWeight + p1[ch] * rightWeight;
  }
}

int32_t ResampleBilinear(ImageEngine& engine, int32_t newWidth, int32_t newHeight, int32_t width,
                         int32_t height, const uint8_t* src, uint8_t* dst) {
  const size_t entries = static_cast<size_t>(newWidth) * 3;
  // One block holds both stretched rows; the nothrow form turns a failed allocation into an error
  // code.
  std::unique_ptr<double[]> table(new (std::nothrow) double[2 * entries]);
  if (!table) {
    engine.code = IMAGE_ERR_MEMORY;
    return 0;
  }
  double* top = table.get();
  double* bottom = table.get() + entries;
  // Positions start at the first source row: from 4 rows to 2 the scale is 2, so rows 0 and 2 are
  // taken and the others get no weight.
  const double yscale = static_cast<double>(height) / newHeight;
  const double xscale = static_cast<double>(width) / newWidth;
  const size_t srcRowBytes = static_cast<size_t>(width) * 3;
  const double lastRow = height - 1;

  for (int32_t r = 0; r < newHeight; ++r) {
    double s = r * yscale;
    if (!(s < lastRow)) s = lastRow;
    const auto y0 = static_cast<int32_t>(s);
    int32_t y1 = y0 + 1;
    if (y1 >= height - 1) y1 = height - 1;
    ResampleRow(src + static_cast<size_t>(y0) * srcRowBytes, width, newWidth, xscale, top);
    ResampleRow(src + static_cast<size_t>(y1) * srcRowBytes, width, newWidth, xscale, bottom);
    const double bottomWeight = s - y0;
    const double topWeight = (y0 + 1) - s;
    uint8_t* out = dst + static_cast<size_t>(r) * entries;
    // The cast drops the fraction, so 14.9 becomes 14.
    for (size_t i = 0; i < entries; ++i)
      out[i] = static_cast<uint8_t>(top[i] * topWeight + bottom[i] * bottomWeight);
    // Cancelling leaves the rows up to and including r already written in dst.
    if (!ImageReportProgress(r, newHeight)) {
      engine.code = IMAGE_ERR_CANCELLED;
      return 0;
    }
  }
  return 1;
}

}  // namespace kov
