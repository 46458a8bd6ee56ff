// One picture of a page transition: width × height pixels of 32 bits, bytes blue, green,
// red and a fourth, rows bottom-up (buffer row 0 is the lowest row on screen), width × 4
// bytes per row with no gap. This is the layout transition plug-ins are handed, so the
// frame engine works on it directly; the Qt side converts at the edge (one row copy each
// way, through the drawing layer's DIB transfers).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov {

// The frame code reads a pixel as one 32-bit word with blue in the low byte.
static_assert(std::endian::native == std::endian::little, "transition frames assume a little-endian machine");

class TransitionFrame {
 public:
  // A zeroed width × height picture; 0 × 0 (and false) when either side is 0 or less,
  // the size is beyond the picture limits, or the memory cannot be had.
  bool Create(int32_t width, int32_t height);
  void Clear();

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  bool IsEmpty() const { return m_pixels.empty(); }
  size_t PixelCount() const { return m_pixels.size(); }
  size_t ByteSize() const { return m_pixels.size() * 4; }
  uint32_t* Pixels() { return m_pixels.data(); }
  const uint32_t* Pixels() const { return m_pixels.data(); }
  uint8_t* Bits() { return reinterpret_cast<uint8_t*>(m_pixels.data()); }
  const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(m_pixels.data()); }
  uint32_t* Row(int32_t y) { return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
  const uint32_t* Row(int32_t y) const {
    return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
  }

  // Copies the pixels of a picture of the same size; another size copies nothing.
  void CopyFrom(const TransitionFrame& other);
  // Takes a bottom-up 32-bit picture of another size, anchored at the top-left corner as
  // seen: what lies beyond this picture is cut, what the source lacks is black.
  void CopyTopLeft(const uint8_t* bits, int32_t width, int32_t height);

  // This picture := (a × (255 - weight) + b × weight) >> 8 per colour byte, over the
  // rows and columns all three share; each row of each picture is addressed with that
  // picture's own width; the fourth byte is not written; weight is clamped to [0, 255].
  void CrossFade(const TransitionFrame& a, const TransitionFrame& b, int32_t weight);

 private:
  std::vector<uint32_t> m_pixels;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

}  // namespace kov
