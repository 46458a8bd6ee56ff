// The image library's error codes, kept per thread as the last error (0 is success).
#pragma once
#include <cstdint>

namespace kov {

enum ImageError : int32_t {
  IMAGE_OK = 0,
  IMAGE_ERR_MEMORY = 1,
  IMAGE_ERR_OPEN = 2,
  IMAGE_ERR_READ = 3,
  IMAGE_ERR_ARGUMENT = 5,
  IMAGE_ERR_FORMAT = 6,
  IMAGE_ERR_COMPRESSION = 7,
  IMAGE_ERR_JPEG = 9,
  IMAGE_ERR_GDI = 10,
  IMAGE_ERR_CANCELLED = 14,
  IMAGE_ERR_GETDIBITS = 25,
  IMAGE_ERR_DEVICE = 26,
};

}  // namespace kov
