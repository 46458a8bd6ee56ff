// Helpers shared by the image library's tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/rgb_image.h"

namespace kov {

inline std::string TestDataPath(const std::string& relative) {
  return std::string(KOV_TESTDATA_DIR) + "/" + relative;
}

// A loader's result with its out-parameters and the last error right after the call.
struct DecodedPicture {
  RgbImageHandle image;
  int32_t width = -1;
  int32_t height = -1;
  int32_t code = -1;
};

inline std::vector<uint8_t> PixelsOf(const RgbImage& image) {
  return std::vector<uint8_t>(image.Pixels(), image.Pixels() + image.ByteSize());
}

std::vector<uint8_t> ReadWholeFile(const std::string& path);

// A binary PPM (P6) or PGM (P5) picture, grey expanded to R = G = B.
struct PnmPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};
PnmPicture ReadPnm(const std::string& path);

// Records every progress call of the calling thread; set `cancelAt` to answer 0 on that call.
struct ProgressLog {
  std::vector<std::pair<int32_t, int32_t>> calls;
  int32_t cancelAt = -1;
};
// Installs a recording callback for the lifetime of the object.
class ProgressRecorder {
 public:
  ProgressRecorder();
  ~ProgressRecorder();
  ProgressLog& Log();
};

}  // namespace kov
