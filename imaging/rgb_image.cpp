/*
 * Makes picture buffers: both factories check the size, allocate the bytes with calloc or malloc
 * and pass them to Adopt, which frees them again if the object cannot be made.
 */
#include "imaging/rgb_image.h"

#include <new>

#include "imaging/image_limits.h"

namespace kov {

RgbImage::RgbImage(int32_t width, int32_t height, uint8_t* pixels)
    : m_width(width), m_height(height), m_pixels(pixels) {}

RgbImageHandle RgbImage::Adopt(int64_t width, int64_t height, uint8_t* pixels) {
  // A failed calloc or malloc arrives here as null.
  if (!pixels) return nullptr;
  RgbImage* image =
      new (std::nothrow) RgbImage(static_cast<int32_t>(width), static_cast<int32_t>(height), pixels);
  if (!image) {
    // No RgbImage exists yet to own the bytes, so they are freed by hand.
    std::free(pixels);
    return nullptr;
  }
  return RgbImageHandle(image);
}

RgbImageHandle RgbImage::Create(int64_t width, int64_t height) {
  if (!ImageSizeAllowed(width, height)) return nullptr;
  return Adopt(width, height,
               static_cast<uint8_t*>(std::calloc(static_cast<size_t>(ImageByteSize(width, height)), 1)));
}

RgbImageHandle RgbImage::CreateForOverwrite(int64_t width, int64_t height) {
  if (!ImageSizeAllowed(width, height)) return nullptr;
  return Adopt(width, height,
               static_cast<uint8_t*>(std::malloc(static_cast<size_t>(ImageByteSize(width, height)))));
}

}  // namespace kov
