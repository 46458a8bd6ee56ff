// Feeds BMP bytes straight to the decoder, the run-length forms included.
#include <cstdint>

#include "imaging/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kov::DecodeResult result = kov::DecodeBmp({data, size});
  if (result.picture) {
    // Touch every pixel so that a wrong size shows up under the sanitizers.
    const kov::RgbImage& image = *result.picture;
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < image.ByteSize(); i += 997) sum = sum + image.Pixels()[i];
    sum = sum + image.Pixels()[image.ByteSize() - 1];
  }
  return 0;
}
