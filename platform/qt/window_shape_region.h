// Window regions built from the document's window shape: a mask of one byte (or one
// sample every `step` bytes) a pixel, or a polygon. The document keeps the shape as plain
// data; only these two functions turn it into a QRegion, so the reader stays Qt-free.
#pragma once
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/base/rect.h"

namespace kov {

// Rectangles gathered before they are combined into the result.
inline constexpr size_t kRegionBatchRects = 2000;
// The polygon outline is drawn into a byte mask of its bounding box; above this many bytes
// the filled polygon alone is returned, as when the mask cannot be had.
inline constexpr int64_t kMaxOutlineMaskBytes = int64_t{64} * 1024 * 1024;

// The pixels of `bytes` whose value lies outside [key - tolerance, key + tolerance], as
// runs of one row each. Row 0 is the top; pixel i is bytes[i * step]. Null for no bytes,
// a width or height below 1, a step below 1, or bytes that do not cover every pixel.
std::optional<QRegion> CreateRegionFromMask(std::span<const uint8_t> bytes, int width, int height, int step,
                                            int key, int tolerance);

// The polygon filled with the alternate (odd-even) rule, together with its outline (every
// edge but the closing one). Null for no points.
std::optional<QRegion> CreateRegionFromPolygon(std::span<const Point> points);

}  // namespace kov
