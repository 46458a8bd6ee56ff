// Feeds a GIF stream to the animation decoder, then composites every frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/gif_animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The project record puts four bytes of its own before the stream.
  std::vector<uint8_t> bytes(size + 4, 0);
  if (size > 0) std::copy(data, data + size, bytes.begin() + 4);
  kov::CGifAnimation gif;
  if (gif.LoadFromMemory(bytes.data(), bytes.size()) == 0) return 0;
  kov::GifFrameInfo info;
  for (int32_t n = 0; n < gif.GetFrameCount(); ++n) {
    gif.GetFrameInfo(n, &info);
    gif.ComposeScreen(n);
  }
  gif.ComposeScreen(0);
  return 0;
}
