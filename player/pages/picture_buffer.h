// A picture as pages and objects keep it: width × height pixels of three bytes (red,
// green, blue), rows top first with no gap. Either it holds exactly width × height × 3
// bytes, or it is empty at 0 × 0; drawing and hit tests skip an empty one.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace kov {

// The largest picture a project record may hold, in bytes (width × height × 3).
constexpr uint64_t kMaxStoredPictureBytes = 75'000'000;

// width × height × 3 without overflow (both sides as stored, unsigned).
constexpr uint64_t StoredPictureBytes(uint32_t width, uint32_t height) {
  return uint64_t{width} * uint64_t{height} * 3;
}

struct PictureBuffer {
  std::vector<uint8_t> pixels;
  uint32_t width = 0;
  uint32_t height = 0;

  bool HasPixels() const { return !pixels.empty(); }
  void Free() {
    pixels.clear();
    pixels.shrink_to_fit();
    width = 0;
    height = 0;
  }
  // Takes `bytes` as a width × height picture when their length fits; otherwise the
  // picture is left empty. Returns whether it took them.
  bool Assign(std::vector<uint8_t> bytes, uint32_t w, uint32_t h) {
    Free();
    if (w == 0 || h == 0 || bytes.size() != StoredPictureBytes(w, h)) return false;
    pixels = std::move(bytes);
    width = w;
    height = h;
    return true;
  }
};

}  // namespace kov
