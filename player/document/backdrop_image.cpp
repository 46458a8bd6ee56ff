/*
 * Reads the backdrop picture into the settings, as raw pixels or by decoding a JPEG, after
 * dropping any earlier picture.
 */
#include "player/document/backdrop_image.h"

#include <cstring>

#include "imaging/image_library.h"

namespace kov {

namespace {

constexpr const char* kCorrupted = "This file is corrupted";

}  // namespace

bool ReadBackdropImage(ArchiveReader& ar, BackdropSettings& backdrop, RecordReadContext& ctx) {
  backdrop.pixels.clear();
  backdrop.pictureRead = false;
  const uint32_t size = ar.ReadU32();
  if (size > kMaxBackdropBytes) ctx.Fail(kCorrupted, ar);
  if (size == 0) {
    const int64_t w = backdrop.pictureWidth, h = backdrop.pictureHeight;
    // Negative sides are caught first, as the unsigned casts would make them huge. 640 by 480
    // needs 921600 bytes.
    if (w < 0 || h < 0 || uint64_t(w) * uint64_t(h) * 3 > kMaxBackdropBytes) ctx.Fail(kCorrupted, ar);
    backdrop.pixels = ar.ReadBytes(static_cast<size_t>(w * h * 3));
    // A width or height of 0 reads no bytes and counts as no picture, not as an error.
    backdrop.pictureRead = !backdrop.pixels.empty();
    return backdrop.pictureRead;
  }
  const std::span<const uint8_t> jpeg = ar.ReadSpan(size);
  int32_t width = 0, height = 0;
  RgbImageHandle image = ImageLoadJpegMemory(jpeg.data(), jpeg.size(), &width, &height);
  // The JPEG's bytes are already consumed, so the caller can read on after a failed decode.
  if (!image) return false;
  backdrop.pictureWidth = image->Width();
  backdrop.pictureHeight = image->Height();
  backdrop.pixels.assign(image->Pixels(), image->Pixels() + image->ByteSize());
  backdrop.pictureRead = true;
  return true;
}

}  // namespace kov
