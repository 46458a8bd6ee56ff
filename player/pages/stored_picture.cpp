/*
 * Turns stored picture data into a PictureBuffer by one of three ways: raw bytes, a zlib stream or
 * a JPEG file. Each way ends in Assign, which refuses bytes that do not match the size. Raw
 * reading relies on an earlier RequirePictureSize call, while the other two check the limit
 * themselves.
 */
#include "player/pages/stored_picture.h"

#include <cstring>

#include "imaging/image_library.h"
#include "player/pages/bounded_inflate.h"

namespace kov {

size_t ReadStoredLength(ArchiveReader& ar) {
  // Taken before the read, so that the error points at the length itself and not behind it.
  const size_t at = ar.Position();
  const int32_t length = ar.ReadInt();
  if (length < 0) throw ArchiveException(ArchiveException::Cause::BadLength, at);
  return static_cast<size_t>(length);
}

void RequirePictureSize(uint32_t width, uint32_t height, ArchiveReader& ar, IRecordContext& ctx,
                        const char* tooLargeMessage) {
  if (StoredPictureBytes(width, height) > kMaxStoredPictureBytes) ctx.Fail(tooLargeMessage, ar);
}

void ReadRawPicture(PictureBuffer& picture, uint32_t width, uint32_t height, ArchiveReader& ar) {
  picture.Assign(ar.ReadBytes(static_cast<size_t>(StoredPictureBytes(width, height))), width, height);
}

bool InflatePicture(std::span<const uint8_t> packed, uint32_t width, uint32_t height,
                    PictureBuffer& picture) {
  picture.Free();
  const uint64_t expected = StoredPictureBytes(width, height);
  // Checked before inflating, so that a corrupt size cannot ask for a huge output.
  if (expected == 0 || expected > kMaxStoredPictureBytes) return false;
  InflateResult inflated = InflateBounded(packed, static_cast<size_t>(expected));
  if (!inflated.complete) return false;
  return picture.Assign(std::move(inflated.bytes), width, height);
}

bool DecodeJpegPicture(std::span<const uint8_t> file, PictureBuffer& picture) {
  picture.Free();
  int32_t width = 0;
  int32_t height = 0;
  RgbImageHandle image = ImageLoadJpegMemory(file.data(), file.size(), &width, &height);
  if (!image || image->Width() <= 0 || image->Height() <= 0) return false;
  const auto w = static_cast<uint32_t>(image->Width());
  const auto h = static_cast<uint32_t>(image->Height());
  if (StoredPictureBytes(w, h) > kMaxStoredPictureBytes) return false;
  // Copied because the image handle keeps its own pixels; rows with padding would make the length
  // differ, and Assign would refuse them.
  std::vector<uint8_t> pixels(image->Pixels(), image->Pixels() + image->ByteSize());
  return picture.Assign(std::move(pixels), w, h);
}

}  // namespace kov
