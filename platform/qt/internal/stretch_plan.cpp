/*
 * Splits a stretched blit into a planning step and a pixel step. PlanStretch clips the destination
 * to the bounding box of the visible region and tabulates, for each remaining column and row, the
 * source column and row it reads. RunStretch then walks the visible spans, looks each pixel up in
 * those tables, converts it, applies the raster operation and writes it back. The tables are
 * indexed from the corner of plan.dest, so both steps must use the same plan and region.
 */
#include "platform/qt/internal/stretch_plan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/qt/bitmap.h"
#include "platform/qt/internal/pixel_ops.h"

namespace kov {

namespace {

// The source offset (0 .. srcCount - 1) that destination offset i (0 .. destCount - 1)
// reads: the source pixel under the destination pixel's centre.
int MapOffset(int64_t i, int64_t destCount, int64_t srcCount, bool mirror) {
  // Stretching 2 pixels to 4 maps offsets 0, 1, 2, 3 to 2/8, 6/8, 10/8 and 14/8, cut to 0, 0, 1,
  // 1. As i stays below destCount, j stays below srcCount.
  const int64_t j = ((2 * i + 1) * srcCount) / (2 * destCount);
  return static_cast<int>(mirror ? srcCount - 1 - j : j);
}

}  // namespace

StretchPlan PlanStretch(const QRegion& visible, int x, int y, int width, int height, int srcX, int srcY,
                        int srcWidth, int srcHeight) {
  StretchPlan plan;
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return plan;
  // A negative extent runs leftwards or upwards from the start: x = 10 with width = -4 covers
  // columns 6 to 9. The sums are 64-bit because they can leave the range of int.
  const int64_t dl = std::min<int64_t>(x, int64_t{x} + width);
  const int64_t dt = std::min<int64_t>(y, int64_t{y} + height);
  const int64_t dw = std::llabs(width);
  const int64_t dh = std::llabs(height);
  const int64_t sl = std::min<int64_t>(srcX, int64_t{srcX} + srcWidth);
  const int64_t st = std::min<int64_t>(srcY, int64_t{srcY} + srcHeight);
  const int64_t sw = std::llabs(srcWidth);
  const int64_t sh = std::llabs(srcHeight);
  // Two negative extents cancel out; the image is mirrored only when the signs differ.
  const bool mirrorX = (width < 0) != (srcWidth < 0);
  const bool mirrorY = (height < 0) != (srcHeight < 0);

  // Only the visible part is planned; the surface bounds it, so it stays small.
  const QRect box = visible.boundingRect();
  const int64_t left = std::max<int64_t>(dl, box.left());
  const int64_t top = std::max<int64_t>(dt, box.top());
  const int64_t right = std::min<int64_t>(dl + dw, int64_t{box.left()} + box.width());
  const int64_t bottom = std::min<int64_t>(dt + dh, int64_t{box.top()} + box.height());
  // The plan returned here still has its default rectangle, which is what Empty() tests.
  if (right <= left || bottom <= top) return plan;
  plan.dest = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top));

  plan.sourceX.resize(static_cast<size_t>(right - left));
  for (int64_t c = left; c < right; ++c) {
    plan.sourceX[static_cast<size_t>(c - left)] = static_cast<int>(sl + MapOffset(c - dl, dw, sw, mirrorX));
  }
  plan.sourceY.resize(static_cast<size_t>(bottom - top));
  for (int64_t r = top; r < bottom; ++r) {
    plan.sourceY[static_cast<size_t>(r - top)] = static_cast<int>(st + MapOffset(r - dt, dh, sh, mirrorY));
  }
  // Both tables hold at least one entry after the check above, so the iterators can be
  // dereferenced.
  const auto [minX, maxX] = std::minmax_element(plan.sourceX.begin(), plan.sourceX.end());
  const auto [minY, maxY] = std::minmax_element(plan.sourceY.begin(), plan.sourceY.end());
  plan.minX = *minX;
  plan.maxX = *maxX;
  plan.minY = *minY;
  plan.maxY = *maxY;
  return plan;
}

void RunStretch(const StretchPlan& plan, const QRegion& visible, QImage& dest, bool destMono,
                const QImage& image, int originX, int originY, const SourceConversion& conversion,
                uint32_t rop, uint32_t pattern) {
  if (plan.Empty()) return;
  const int imageWidth = image.width();
  const int imageHeight = image.height();
  // A plain copy without conversion needs neither the pattern nor the old destination pixel, so
  // the raster operation is skipped.
  const bool copyOnly = rop == SRCCOPY && conversion.kind == SourceConversion::Kind::Same;
  auto convert = [&](uint32_t s) -> uint32_t {
    // The comparisons leave out the top byte, so alpha does not decide whether a pixel counts as
    // white or background.
    switch (conversion.kind) {
      case SourceConversion::Kind::MonoToColor:
        return (s & 0xFFFFFFu) == 0xFFFFFFu ? conversion.monoWhite : conversion.monoBlack;
      case SourceConversion::Kind::ColorToMono:
        return (s & 0xFFFFFFu) == (conversion.sourceBk & 0xFFFFFFu) ? 0xFFFFFFFFu : kOpaque;
      case SourceConversion::Kind::Same:
        break;
    }
    return s;
  };
  ForEachVisibleSpan(visible, plan.dest, [&](int y, int x0, int x1) {
    const int sy = plan.sourceY[static_cast<size_t>(y - plan.dest.top())] - originY;
    if (sy < 0 || sy >= imageHeight) return;
    const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(sy));
    auto* row = reinterpret_cast<uint32_t*>(dest.scanLine(y));
    const int* mapX = plan.sourceX.data() + (x0 - plan.dest.left());
    for (int x = x0; x < x1; ++x, ++mapX) {
      const int sx = *mapX - originX;
      if (sx < 0 || sx >= imageWidth) continue;
      uint32_t out;
      if (copyOnly) {
        out = kOpaque | src[sx];
      } else {
        out = ApplyRop3(rop, pattern, convert(src[sx]), row[x]);
      }
      // Reduced after the raster operation, because mixing with a pattern can give colours other
      // than black and white.
      if (destMono) out = (MonochromeColor(FromPixel(out)) ? 0xFFFFFFFFu : kOpaque);
      row[x] = out;
    }
  });
}

}  // namespace kov
