// Size limits for every picture the image library makes or accepts. Files and project
// records carry their own sizes, so each loader and operation checks them here, in 64-bit,
// before anything is allocated.
#pragma once
#include <cstdint>

namespace kov {

constexpr int64_t kMaxImageSide = 32767;
constexpr int64_t kMaxImagePixels = int64_t{64} * 1024 * 1024;

// True when a width × height picture may exist: both sides in [1, kMaxImageSide] and at most
// kMaxImagePixels pixels.
constexpr bool ImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// Bytes of a width × height picture of three bytes per pixel; only meaningful when
// ImageSizeAllowed(width, height).
constexpr int64_t ImageByteSize(int64_t width, int64_t height) {
  return width * height * 3;
}

}  // namespace kov
