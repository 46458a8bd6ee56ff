// What a decoder hands back: the picture (or null), the code that says why not, and the
// width and height that the loader's out-parameters receive, which a decoder may fill in
// before a later step fails.
#pragma once
#include <cstdint>
#include <utility>

#include "imaging/image_error.h"
#include "imaging/rgb_image.h"

namespace kov {

struct DecodeResult {
  RgbImageHandle picture;
  ImageError code = IMAGE_OK;
  int32_t width = 0;
  int32_t height = 0;

  // A failed result with code; the sizes stay as they were set.
  DecodeResult&& Fail(ImageError why) && {
    picture.reset();
    code = why;
    return std::move(*this);
  }
};

}  // namespace kov
