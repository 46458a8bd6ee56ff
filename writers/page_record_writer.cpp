/*
 * Serialises one page record: page fields, optional background, the objects, then the transition
 * settings and scripts that depend on the version. Objects are written inline by WriteObjectRecord
 * with the page's version, so both follow the same format. The two TransitionBlockSpec factories
 * prepare matching sizes and data beforehand, and the record writer emits them unchanged.
 */
#include "writers/page_record_writer.h"

#include "writers/kov_writer.h"

namespace kov {

namespace {

constexpr uint32_t kNewEncoding = 600000;
constexpr uint32_t kZlibMarker = 4000000000u;

void WriteBackground(ArchiveWriter& ar, const BackgroundSpec& b) {
  // Verbatim backgrounds choose the marker themselves; for the others it follows from the
  // encoding. Without it, width is the first number.
  const bool marker = b.encoding == BackgroundEncoding::kVerbatim ? b.newEncodingMarker
                                                                  : b.encoding != BackgroundEncoding::kOld;
  if (marker) ar.WriteU32(kNewEncoding);
  ar.WriteU32(b.width).WriteU32(b.height);
  switch (b.encoding) {
    case BackgroundEncoding::kOld:
    case BackgroundEncoding::kVerbatim:
      ar.WriteRaw(b.data);
      break;
    case BackgroundEncoding::kRaw:
      // After the dimensions, one number selects the form: 0 for raw bytes, kZlibMarker for a
      // second size and zlib data, anything else the length of a JPEG.
      ar.WriteU32(0).WriteRaw(b.data);
      break;
    case BackgroundEncoding::kZlib: {
      const std::vector<uint8_t> packed = ZlibCompress(b.data);
      ar.WriteU32(kZlibMarker).WriteU32(static_cast<uint32_t>(packed.size())).WriteRaw(packed);
      break;
    }
    case BackgroundEncoding::kZlibMarkerRaw:
      ar.WriteU32(kZlibMarker).WriteU32(0).WriteRaw(b.data);
      break;
    case BackgroundEncoding::kJpeg:
      // Empty data gives length 0 and so the same bytes as an empty kRaw.
      ar.WriteU32(static_cast<uint32_t>(b.data.size())).WriteRaw(b.data);
      break;
  }
}

}  // namespace

TransitionBlockSpec TransitionBlockSpec::Raw(std::vector<uint8_t> mask) {
  TransitionBlockSpec t;
  t.rawSize = static_cast<uint32_t>(mask.size());
  // Packed size 0 marks the mask as uncompressed.
  t.packedSize = 0;
  t.data = std::move(mask);
  return t;
}

TransitionBlockSpec TransitionBlockSpec::Zlib(const std::vector<uint8_t>& mask) {
  TransitionBlockSpec t;
  t.rawSize = static_cast<uint32_t>(mask.size());
  // Packing comes first because packedSize is taken from the result. An empty mask still yields
  // zlib bytes, but its rawSize of 0 keeps them out of the record.
  t.data = ZlibCompress(mask);
  t.packedSize = static_cast<int32_t>(t.data.size());
  return t;
}

void WritePageRecord(ArchiveWriter& ar, int v, const PageRecordSpec& p) {
  ar.WriteString(p.name).WriteInt(p.reservedState).WriteString(p.reservedText).WriteInt(p.reservedWordC);
  ar.WriteInt(p.cursor).WriteInt(p.hasBackground).WriteInt(p.useFirstPageBackground);
  // The flag is written as given, and any value other than 0 brings the background with it.
  if (p.hasBackground != 0) WriteBackground(ar, p.background);
  ar.WriteU32(p.color).WriteInt(p.tile).WriteInt(p.reservedWordB);
  // An override changes the count alone; all the objects in the list are still written.
  ar.WriteInt(p.objectCountOverride.value_or(static_cast<int32_t>(p.objects.size())));
  for (const ObjectRecordSpec& o : p.objects) WriteObjectRecord(ar, v, o);
  ar.WriteString(p.transitionLibrary).WriteString("").WriteString("");
  ar.WriteInt(p.useMasterBackground).WriteInt(0).WriteInt(0).WriteInt(p.reservedWordD);
  ar.WriteInt(p.transitionType).WriteInt(p.transitionDuration);
  if (v > 3) ar.WriteRaw(p.enterScript);
  if (v > 10) {
    ar.WriteInt(p.maskWidth).WriteInt(p.maskHeight);
    ar.WriteU32(p.transition.rawSize);
    // With rawSize 0 the packed size is left out as well, and the sub-type follows directly.
    if (p.transition.rawSize != 0) ar.WriteInt(p.transition.packedSize).WriteRaw(p.transition.data);
    ar.WriteInt(p.transitionSubType).WriteInt(p.transitionInvert);
    for (int i = 0; i < 5; ++i) ar.WriteInt(0);
  }
  if (v > 18) ar.WriteRaw(p.leaveScript);
}

std::vector<uint8_t> PageRecordBytes(int version, const PageRecordSpec& page) {
  ArchiveWriter ar;
  WritePageRecord(ar, version, page);
  return ar.Bytes();
}

}  // namespace kov
