// The page record in its reading order, with its version gates, the two encodings of
// the background picture and the transition block.
#include "player/pages/bounded_inflate.h"
#include "player/pages/page.h"
#include "player/pages/stored_picture.h"

namespace kov {

namespace {

// A stored background width of this value announces the new encoding.
constexpr uint32_t kNewEncodingMarker = 600000;
// A background size of this value announces zlib data; the real size follows.
constexpr uint32_t kZlibMarker = 4'000'000'000u;

// The smallest object record there is: what every version stores without a picture
// block, lists or scripts. It bounds the object count by the bytes that remain.
constexpr size_t kMinObjectRecordBytes = 162;

}  // namespace

void CPage::Serialize(ArchiveReader& ar, IRecordContext& ctx) {
  const int v = ar.Version();
  m_name = ar.ReadString();
  m_reservedState = ar.ReadInt();
  m_reservedText = ar.ReadString();
  m_reservedWordC = ar.ReadInt();
  const int64_t cursor = int64_t{ar.ReadInt()} - 1;
  m_cursor = cursor > 0 ? static_cast<int32_t>(cursor) : 0;
  m_hasBackground = ar.ReadInt();
  m_useFirstPageBackground = ar.ReadInt();

  if (m_hasBackground != 0) {
    FreeBackground();
    uint32_t width = ar.ReadU32();
    const bool newEncoding = width == kNewEncodingMarker;
    if (newEncoding) width = ar.ReadU32();
    const uint32_t height = ar.ReadU32();
    if (newEncoding) {
      ReadBackgroundImage(ar, ctx, width, height);
    } else {
      RequirePictureSize(width, height, ar, ctx, kMessageCannotBeLoaded);
      ReadRawPicture(m_background, width, height, ar);
    }
  }

  m_color = ar.ReadU32();
  m_tile = ar.ReadInt();
  m_reservedWordB = ar.ReadInt();

  DeleteAllObjects();
  const int32_t count = ar.ReadInt();
  if (count > 0) {
    ar.RequireItems(static_cast<uint64_t>(count), kMinObjectRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
      auto object = std::make_unique<CPageObject>();
      object->Serialize(ar, ctx);
      AddObject(std::move(object));
    }
  }

  m_transitionLibrary = ar.ReadString();
  ar.ReadString();
  ar.ReadString();
  m_useMasterBackground = ar.ReadInt();
  ar.ReadInt();
  ar.ReadInt();
  m_reservedWordD = ar.ReadInt();
  m_transitionType = ar.ReadInt();
  m_transitionDuration = ar.ReadInt();
  if (v > 3) m_enterScript.Serialize(ar);
  if (v > 10) {
    m_maskWidth = ar.ReadInt();
    m_maskHeight = ar.ReadInt();
    ReadTransitionBlock(ar, ctx);
    m_transitionSubType = ar.ReadInt();
    m_transitionInvert = ar.ReadInt();
    for (int i = 0; i < 5; ++i) ar.ReadInt();
  }
  if (v > 18) m_leaveScript.Serialize(ar);
}

bool CPage::ReadBackgroundImage(ArchiveReader& ar, IRecordContext& ctx, uint32_t width, uint32_t height) {
  FreeBackground();
  uint32_t size = ar.ReadU32();
  const bool compressed = size == kZlibMarker;
  if (compressed) size = ar.ReadU32();
  if (size > kMaxStoredPictureBytes) ctx.Fail(kMessageFileCorrupted, ar);
  if (size == 0) {
    RequirePictureSize(width, height, ar, ctx, kMessageFileCorrupted);
    ReadRawPicture(m_background, width, height, ar);
    return m_background.HasPixels();
  }
  const auto data = ar.ReadSpan(size);
  if (compressed) {
    RequirePictureSize(width, height, ar, ctx, kMessageFileCorrupted);
    // No picture of that size exists to inflate into; the stream is passed over.
    if (StoredPictureBytes(width, height) == 0) return false;
    if (!InflatePicture(data, width, height, m_background)) {
      ctx.AddMessage(kMessageUncompressFailed);
      return false;
    }
    return true;
  }
  return DecodeJpegPicture(data, m_background);
}

void CPage::ReadTransitionBlock(ArchiveReader& ar, IRecordContext& ctx) {
  const uint32_t rawSize = ar.ReadU32();
  if (rawSize != 0) {
    const size_t packedSize = ReadStoredLength(ar);
    if (packedSize == 0) {
      ar.RequireItems(rawSize, 1);
      AllocTransitionBlock(rawSize);
      const auto bytes = ar.ReadSpan(rawSize);
      std::copy(bytes.begin(), bytes.end(), m_transitionMask.begin());
    } else {
      InflateResult inflated = InflateBounded(ar.ReadSpan(packedSize), rawSize);
      if (!inflated.complete || inflated.bytes.size() != rawSize)
        ctx.AddMessage(kMessageMaskUncompressFailed);
      // The mask keeps what was inflated.
      m_transitionMask = std::move(inflated.bytes);
    }
  }
  // The transition reads mask width × mask height bytes; a shorter mask would be read
  // past its end, so the page goes without one.
  const int64_t needed = int64_t{m_maskWidth} * m_maskHeight;
  if (!m_transitionMask.empty() && static_cast<int64_t>(m_transitionMask.size()) < needed) {
    m_transitionMask.clear();
    m_transitionMask.shrink_to_fit();
  }
}

}  // namespace kov
