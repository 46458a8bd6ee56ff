// The error holder every image operation runs on. An entry point makes one per call, the
// operation writes its code into it, and the entry point stores that code as the thread's
// last error when it returns.
#pragma once
#include <cstdint>

#include "imaging/image_error.h"

namespace kov {

struct ImageEngine {
  int32_t code = IMAGE_OK;

  // Copies the code into the calling thread's last error.
  void StoreLastError() const;
};

}  // namespace kov
