// The picture block of the object record: flag words, key colours, three pictures in the
// old (raw) or the new encoding (image blocks), the offsets of pictures 2 and 3, and
// from version 21 on the backup of the mask.
#include "player/pages/page_object.h"
#include "player/pages/stored_picture.h"

namespace kov {

namespace {

// A stored width of this value announces the new encoding; the real width follows.
constexpr uint32_t kNewEncodingMarker = 600000;

enum ImageBlockMethod : int32_t { kMethodZlib = 0, kMethodJpeg = 1, kMethodRaw = 2 };

// A video mask from before version 23 holds one grey byte per pixel in its first
// width × height bytes; each becomes three bytes of its inverse. Running from the last
// pixel down lets the grey bytes be read before they are overwritten.
void ExpandVideoMask(PictureBuffer& mask) {
  if (!mask.HasPixels()) return;
  const size_t count = size_t{mask.width} * mask.height;
  uint8_t* p = mask.pixels.data();
  for (size_t i = count; i-- > 0;) {
    const uint8_t value = static_cast<uint8_t>(255 - p[i]);
    p[3 * i] = value;
    p[3 * i + 1] = value;
    p[3 * i + 2] = value;
  }
}

}  // namespace

void CPageObject::ReadImageBlocks(ArchiveReader& ar, IRecordContext& ctx) {
  const int version = ar.Version();
  for (int32_t& flag : m_flagWords) flag = ar.ReadInt();
  for (COLORREF& color : m_colors) color = ar.ReadU32();
  for (int n = 1; n <= 3; ++n) ReadPictureEntry(n, ar, ctx);

  if (m_kind == ObjectKind::VIDEO && version < 23) ExpandVideoMask(Picture(ImageFields::kMask));
  // No backup is stored before version 21: it is the mask as loaded.
  if (version <= 20 && (m_kind == ObjectKind::IMAGE || m_kind == ObjectKind::VIDEO)) BackupImage();

  m_picture2Offset.x = ar.ReadInt();
  m_picture2Offset.y = ar.ReadInt();
  m_picture3Offset.x = ar.ReadInt();
  m_picture3Offset.y = ar.ReadInt();
  for (int i = 0; i < 3; ++i) ar.ReadString();
  for (int i = 0; i < 6; ++i) ar.ReadInt();

  if (version > 20 && ar.ReadInt() != 0) {
    uint32_t width = ar.ReadU32();
    uint32_t height = ar.ReadU32();
    ReadImageBlock(m_backupPicture, width, height, ar, ctx);
  }
}

void CPageObject::ReadPictureEntry(int n, ArchiveReader& ar, IRecordContext& ctx) {
  if (ar.ReadInt() == 0) return;
  PictureBuffer& picture = m_pictures.at(Slot(n));
  picture.Free();
  uint32_t width = ar.ReadU32();
  const bool newEncoding = width == kNewEncodingMarker;
  if (newEncoding) width = ar.ReadU32();
  uint32_t height = ar.ReadU32();
  if (newEncoding) {
    ReadImageBlock(picture, width, height, ar, ctx);
  } else {
    RequirePictureSize(width, height, ar, ctx, kMessageCannotBeLoaded);
    ReadRawPicture(picture, width, height, ar);
  }
}

void CPageObject::ReadImageBlock(PictureBuffer& picture, uint32_t& width, uint32_t& height, ArchiveReader& ar,
                                 IRecordContext& ctx) {
  picture.Free();
  switch (ar.ReadInt()) {
    case kMethodZlib:
      ReadImageBlockZlib(picture, width, height, ar, ctx);
      return;
    case kMethodJpeg:
      ReadImageBlockJpeg(picture, width, height, ar, ctx);
      return;
    case kMethodRaw:
      RequirePictureSize(width, height, ar, ctx, kMessageFileCorrupted);
      ReadRawPicture(picture, width, height, ar);
      return;
    default:
      ctx.Fail(kMessageCorruptedFile1001, ar);
  }
}

void CPageObject::ReadImageBlockZlib(PictureBuffer& picture, uint32_t width, uint32_t height,
                                     ArchiveReader& ar, IRecordContext& ctx) {
  picture.Free();
  const uint32_t rawSize = ar.ReadU32();
  if (rawSize > kMaxStoredPictureBytes) ctx.Fail(kMessageFileCorrupted, ar);
  RequirePictureSize(width, height, ar, ctx, kMessageFileCorrupted);
  const size_t packedSize = ReadStoredLength(ar);
  const auto data = ar.ReadSpan(packedSize == 0 ? rawSize : packedSize);
  // A raw size that is not the picture's is a picture that cannot be drawn; its bytes
  // are passed over so that the record stays in step.
  if (rawSize != StoredPictureBytes(width, height)) return;
  if (packedSize == 0) {
    picture.Assign(std::vector<uint8_t>(data.begin(), data.end()), width, height);
  } else if (!InflatePicture(data, width, height, picture)) {
    ctx.AddMessage(kMessageUncompressFailed);
  }
}

void CPageObject::ReadImageBlockJpeg(PictureBuffer& picture, uint32_t& width, uint32_t& height,
                                     ArchiveReader& ar, IRecordContext& ctx) {
  picture.Free();
  const uint32_t size = ar.ReadU32();
  if (size > kMaxStoredPictureBytes) ctx.Fail(kMessageFileCorrupted, ar);
  if (size == 0) {
    RequirePictureSize(width, height, ar, ctx, kMessageFileCorrupted);
    ReadRawPicture(picture, width, height, ar);
    return;
  }
  DecodeJpegPicture(ar.ReadSpan(size), picture);
  width = picture.width;
  height = picture.height;
}

}  // namespace kov
