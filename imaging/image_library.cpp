/*
 * Runs each public call on an operation or decoder and leaves the resulting code as the thread's
 * last error. The loaders share RunLoader, which takes the code from a DecodeResult; resize, crop
 * and the blends pass a fresh ImageEngine down and store its code afterwards. Success is stored as
 * well, so an old error does not outlive a later good call.
 */
#include "imaging/image_library.h"

#include "imaging/bmp_reader.h"
#include "imaging/image_engine.h"
#include "imaging/image_pixel_ops.h"
#include "imaging/jpeg_reader.h"

namespace kov {

namespace {

// The loaders check their arguments, count themselves as the outermost operation (the other
// entry points leave that to their operation, which also counts when another operation
// calls it) and hand the decoder's sizes and code on.
template <typename Decode>
RgbImageHandle RunLoader(const void* input, int32_t* outWidth, int32_t* outHeight, Decode decode) {
  ImageThreadState& state = GetImageThreadState();
  // A failure here leaves the out-parameters unwritten.
  if (!input || !outWidth || !outHeight) {
    state.lastError = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  // Sizes are handed on even without a picture: a JPEG cancelled between rows returns null but
  // still gives its width and height.
  DecodeResult result;
  {
    // Progress is reported only at depth 1, so without this guard the JPEG decoder's rows would
    // never reach the callback.
    ImageDepthGuard depth;
    result = decode();
  }
  *outWidth = result.width;
  *outHeight = result.height;
  // Stored after the decode, so it replaces any code left by library calls made from the progress
  // callback.
  state.lastError = result.code;
  return std::move(result.picture);
}

}  // namespace

RgbImageHandle ImageLoadJpegFile(const char* path, int32_t* outWidth, int32_t* outHeight) {
  return RunLoader(path, outWidth, outHeight, [&] { return ReadJpegFile(path); });
}

// A length of 0 passes the argument check and fails in the decoder with IMAGE_ERR_JPEG, because
// the data do not begin with a start marker.
RgbImageHandle ImageLoadJpegMemory(const uint8_t* data, size_t length, int32_t* outWidth,
                                   int32_t* outHeight) {
  return RunLoader(data, outWidth, outHeight, [&] { return ReadJpegMemory(data, length); });
}

RgbImageHandle ImageLoadBmpFile(const char* path, int32_t* outWidth, int32_t* outHeight) {
  return RunLoader(path, outWidth, outHeight, [&] { return ReadBmpFile(path); });
}

// A depth guard here on top of the one in Resize would make the depth 2 and silence the callback.
int32_t ImageResize(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst, int32_t newWidth,
                    int32_t newHeight) {
  ImageEngine engine;
  const int32_t result = Resize(engine, src, width, height, dst, newWidth, newHeight);
  engine.StoreLastError();
  return result;
}

RgbImageHandle ImageCrop(const uint8_t* pixels, int32_t width, int32_t height, int32_t left, int32_t top,
                         int32_t right, int32_t bottom) {
  ImageEngine engine;
  RgbImageHandle picture = Crop(engine, pixels, width, height, left, top, right, bottom);
  engine.StoreLastError();
  return picture;
}

int32_t ImageBlend(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, const uint8_t* overlay,
                   int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y, double opacity) {
  ImageEngine engine;
  const int32_t result =
      Blend(engine, dst, dstWidth, dstHeight, overlay, overlayWidth, overlayHeight, x, y, opacity);
  engine.StoreLastError();
  return result;
}

int32_t ImageBlendKeyed(uint8_t* dst, int32_t dstWidth, int32_t dstHeight, const uint8_t* overlay,
                        int32_t overlayWidth, int32_t overlayHeight, int32_t x, int32_t y, double opacity,
                        COLORREF key) {
  ImageEngine engine;
  const int32_t result =
      BlendKeyed(engine, dst, dstWidth, dstHeight, overlay, overlayWidth, overlayHeight, x, y, opacity, key);
  engine.StoreLastError();
  return result;
}

// The callback is looked up again for each row, so a change made from inside a callback takes
// effect at the next row.
ImageProgressProc ImageSetProgressCallback(ImageProgressProc callback) {
  ImageThreadState& state = GetImageThreadState();
  ImageProgressProc previous = state.progress;
  state.progress = callback;
  return previous;
}

int32_t ImageGetLastError() {
  return GetImageThreadState().lastError;
}

// The comments are copied, so the result stays valid when the next load empties the thread's list.
ImageJpegInfo ImageGetJpegInfo() {
  const ImageThreadState& state = GetImageThreadState();
  return ImageJpegInfo{state.jpegDensityUnit, state.jpegXDensity, state.jpegYDensity, state.jpegComments};
}

}  // namespace kov
