// The picture buffer of the image library: width × height pixels of three bytes (R, G, B),
// rows of width × 3 bytes with no padding, row 0 at the top, zeroed when made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kov {

class RgbImage;

// The owning handle that the loaders, the crop and the conversions return; null on failure.
using RgbImageHandle = std::unique_ptr<RgbImage>;

class RgbImage {
 public:
  // A zeroed picture, or null when the size is outside the picture limits (image_limits.h)
  // or the memory cannot be had.
  static RgbImageHandle Create(int64_t width, int64_t height);
  // The same with the pixels left unset, for a decoder that writes every pixel before the
  // picture leaves it.
  static RgbImageHandle CreateForOverwrite(int64_t width, int64_t height);

  RgbImage(const RgbImage&) = delete;
  RgbImage& operator=(const RgbImage&) = delete;

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  size_t RowBytes() const { return static_cast<size_t>(m_width) * 3; }
  size_t ByteSize() const { return RowBytes() * static_cast<size_t>(m_height); }

  uint8_t* Pixels() { return m_pixels.get(); }
  const uint8_t* Pixels() const { return m_pixels.get(); }
  uint8_t* Row(int32_t y) { return m_pixels.get() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* Row(int32_t y) const { return m_pixels.get() + static_cast<size_t>(y) * RowBytes(); }

 private:
  struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  RgbImage(int32_t width, int32_t height, uint8_t* pixels);
  static RgbImageHandle Adopt(int64_t width, int64_t height, uint8_t* pixels);

  int32_t m_width;
  int32_t m_height;
  std::unique_ptr<uint8_t, FreeBytes> m_pixels;
};

}  // namespace kov
