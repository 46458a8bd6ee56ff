#include "imaging/image_library.h"

#include "imaging/image_engine.h"

namespace kov {

RgbImageHandle ImageLoadJpegFile(const char*, int32_t*, int32_t*) {
  ImageEngine engine;
  engine.code = IMAGE_ERR_JPEG;
  engine.StoreLastError();
  return nullptr;
}

RgbImageHandle ImageLoadJpegMemory(const uint8_t*, size_t, int32_t*, int32_t*) {
  ImageEngine engine;
  engine.code = IMAGE_ERR_JPEG;
  engine.StoreLastError();
  return nullptr;
}

RgbImageHandle ImageLoadBmpFile(const char*, int32_t*, int32_t*) {
  ImageEngine engine;
  engine.code = IMAGE_ERR_FORMAT;
  engine.StoreLastError();
  return nullptr;
}

int32_t ImageResize(const uint8_t*, int32_t, int32_t, uint8_t*, int32_t, int32_t) {
  return 0;
}

RgbImageHandle ImageCrop(const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return nullptr;
}

int32_t ImageBlend(uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, double) {
  return 0;
}

int32_t ImageBlendKeyed(uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                        double, COLORREF) {
  return 0;
}

ImageProgressProc ImageSetProgressCallback(ImageProgressProc callback) {
  ImageThreadState& state = GetImageThreadState();
  ImageProgressProc previous = state.progress;
  state.progress = callback;
  return previous;
}

int32_t ImageGetLastError() {
  return GetImageThreadState().lastError;
}

ImageJpegInfo ImageGetJpegInfo() {
  const ImageThreadState& state = GetImageThreadState();
  return ImageJpegInfo{state.jpegDensityUnit, state.jpegXDensity, state.jpegYDensity, state.jpegComments};
}

}  // namespace kov
