// Feeds bytes to the JPEG memory decoder.
#include <cstdint>

#include "imaging/image_library.h"

// Decodes the input and reads the image's last byte, so a too small pixel buffer faults under a
// sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t width = 0, height = 0;
  kov::RgbImageHandle image = kov::ImageLoadJpegMemory(data, size, &width, &height);
  if (image) {
    volatile uint8_t last = image->Pixels()[image->ByteSize() - 1];
    (void)last;
  }
  return 0;
}
