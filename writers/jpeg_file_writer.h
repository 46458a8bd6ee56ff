// Test-only JPEG writer through libjpeg's compressor: grey, RGB, CMYK and YCCK pictures,
// with or without a JFIF marker, with comment markers, baseline or progressive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

enum class JpegTestColor { kGrey, kRgb, kCmyk, kYcck };

struct JpegFileSpec {
  int32_t width = 0;
  int32_t height = 0;
  JpegTestColor color = JpegTestColor::kRgb;
  // Samples, top row first: 1, 3 or 4 per pixel by colour (CMYK and YCCK take CMYK samples).
  std::vector<uint8_t> samples;
  int quality = 95;
  bool jfif = true;
  int densityUnit = 0;
  int xDensity = 1;
  int yDensity = 1;
  bool progressive = false;
  // Each written as one COM marker, bytes as given (embedded zeros included).
  std::vector<std::string> comments;
};

std::vector<uint8_t> WriteJpegFile(const JpegFileSpec& spec);

}  // namespace kov
