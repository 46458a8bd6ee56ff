// Per-thread state of the image library: the progress callback, the nesting depth of the
// operations running on this thread, the details of the last JPEG decoded here and the
// last error. Each thread sees only its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

// Called once per row by the outermost row-by-row operation with (rows done, total rows);
// returns nonzero to go on, 0 to cancel.
using ImageProgressProc = int32_t (*)(int32_t done, int32_t total);

struct ImageThreadState {
  ImageProgressProc progress = nullptr;
  int32_t depth = 0;
  int32_t jpegXDensity = 1;
  int32_t jpegYDensity = 1;
  int32_t jpegDensityUnit = 0;
  std::vector<std::string> jpegComments;
  int32_t lastError = 0;
};

// The calling thread's state, made on its first use.
ImageThreadState& GetImageThreadState();

// Counts one operation running on this thread for the guard's lifetime, so that nested
// operations (depth 2 and more) stay silent towards the progress callback.
class ImageDepthGuard {
 public:
  ImageDepthGuard();
  ~ImageDepthGuard();
  ImageDepthGuard(const ImageDepthGuard&) = delete;
  ImageDepthGuard& operator=(const ImageDepthGuard&) = delete;

 private:
  ImageThreadState& m_state;
};

// Reports one row to the thread's progress callback when one is set and the calling
// operation is the outermost (depth 1). False means the callback cancelled.
bool ImageReportProgress(int32_t done, int32_t total);

}  // namespace kov
