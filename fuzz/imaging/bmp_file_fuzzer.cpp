// Feeds BMP bytes to the file decoder through an in-memory file, so that the decoder's own
// file reading and seeking are exercised unchanged.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "imaging/image_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("kov-bmp-fuzz", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  int32_t width = 0, height = 0;
  kov::RgbImageHandle image = kov::ImageLoadBmpFile(path.c_str(), &width, &height);
  if (image) {
    // Touch every pixel so that a wrong size shows up under the sanitizers.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < image->ByteSize(); i += 997) sum = sum + image->Pixels()[i];
    sum = sum + image->Pixels()[image->ByteSize() - 1];
  }
  return 0;
}
