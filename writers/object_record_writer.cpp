/*
 * Serialises one object record, with its pictures, into an archive. WriteObjectRecord emits the
 * fields in a fixed order, and the version, the clone field, the kind and the extended flag decide
 * which groups appear. Pictures go through WritePicture, which puts the marker and dimensions
 * before the image block; the backup picture calls the block writer directly. Nothing is checked
 * for consistency, so a spec can describe a contradictory record.
 */
#include "writers/object_record_writer.h"

#include "writers/kov_writer.h"

namespace kov {

namespace {

// Stands where an old-encoding picture has its width, so the first number tells the two layouts
// apart.
constexpr uint32_t kNewEncoding = 600000;

// kVerbatim counts as new: its marker is written here, and its data starts at the method number.
bool IsNewEncoding(PictureEncoding e) {
  return e != PictureEncoding::kOld;
}

void WritePoints(ArchiveWriter& ar, const std::vector<std::pair<int32_t, int32_t>>& points) {
  ar.WriteInt(static_cast<int32_t>(points.size()));
  for (const auto& [x, y] : points) ar.WriteInt(x).WriteInt(y);
}

// The method and data of an image block (new encoding).
void WriteImageBlock(ArchiveWriter& ar, const PictureSpec& p) {
  // New-encoding blocks open with a method number: 0 for zlib, 1 for JPEG, 2 for raw. The size
  // fields after it differ by method.
  switch (p.encoding) {
    case PictureEncoding::kZlib: {
      const std::vector<uint8_t> packed = ZlibCompress(p.data);
      // The raw size can be overridden, but the packed size below is the true one, so a test can
      // make the two disagree.
      ar.WriteInt(0).WriteU32(p.rawSizeOverride.value_or(static_cast<uint32_t>(p.data.size())));
      ar.WriteInt(static_cast<int32_t>(packed.size())).WriteRaw(packed);
      break;
    }
    case PictureEncoding::kZlibUnpacked:
      ar.WriteInt(0).WriteU32(p.rawSizeOverride.value_or(static_cast<uint32_t>(p.data.size())));
      // Packed size 0 says that the pixels follow uncompressed.
      ar.WriteInt(0).WriteRaw(p.data);
      break;
    case PictureEncoding::kJpeg:
      ar.WriteInt(1).WriteU32(static_cast<uint32_t>(p.data.size())).WriteRaw(p.data);
      break;
    case PictureEncoding::kJpegUnpacked:
      // Size 0 under method 1 means raw pixels instead of a JPEG file.
      ar.WriteInt(1).WriteU32(0).WriteRaw(p.data);
      break;
    case PictureEncoding::kRaw:
      ar.WriteInt(2).WriteRaw(p.data);
      break;
    case PictureEncoding::kOld:
    case PictureEncoding::kVerbatim:
      // No method number is added: old pictures have none, and verbatim data brings its own.
      ar.WriteRaw(p.data);
      break;
  }
}

}  // namespace

// Fills data with plain pixels whatever the encoding, so it suits the encodings that take pixels
// and not kJpeg, which expects a finished file.
PictureSpec PictureSpec::Solid(PictureEncoding encoding, uint32_t width, uint32_t height, uint8_t r,
                               uint8_t g, uint8_t b) {
  PictureSpec p;
  p.encoding = encoding;
  p.width = width;
  p.height = height;
  // The 64-bit product keeps large sizes from wrapping: 65536 × 65536 would be 0 in 32 bits.
  for (uint64_t i = 0; i < uint64_t{width} * height; ++i) {
    p.data.push_back(r);
    p.data.push_back(g);
    p.data.push_back(b);
  }
  return p;
}

void WritePicture(ArchiveWriter& ar, const PictureSpec& p) {
  if (IsNewEncoding(p.encoding)) ar.WriteU32(kNewEncoding);
  ar.WriteU32(p.width).WriteU32(p.height);
  WriteImageBlock(ar, p);
}

// The version gates are independent tests, not a chain. Version 12, for example, gets the second
// click target, the first three scripts if extended, the GIF data if the kind is 16, and the
// tooltip, but no base polygon, no later scripts and no view fields.
void WriteObjectRecord(ArchiveWriter& ar, int v, const ObjectRecordSpec& o) {
  for (const std::string& a : o.arguments) ar.WriteString(a);
  ar.WriteInt(o.action);
  // The negative marker comes before the kind; without it the kind itself stands in this place.
  if (o.extended) ar.WriteInt(-1);
  ar.WriteInt(o.kind);
  ar.WriteInt(o.left).WriteInt(o.top).WriteInt(o.right).WriteInt(o.bottom);
  ar.WriteString(o.name);
  // The eleven params are split: 0 to 4 go here, 5 to 10 after the shown field.
  for (int i = 0; i < 5; ++i) ar.WriteInt(o.params[static_cast<size_t>(i)]);
  ar.WriteString(o.hoverTarget).WriteString(o.clickTarget);
  ar.WriteInt(o.hoverMode).WriteInt(o.clickMode);
  if (v > 1) ar.WriteString(o.secondClickTarget).WriteInt(o.secondClickMode);
  ar.WriteInt(o.reactsToMouse).WriteInt(o.clone);
  // Any clone value other than 0 drops the whole picture block, including the backup, and the
  // record goes on with the polygon.
  if (o.clone == 0) {
    for (int32_t f : o.flagWords) ar.WriteInt(f);
    for (uint32_t c : o.colors) ar.WriteU32(c);
    for (const auto& picture : o.pictures) {
      // Each of the three slots has a presence flag, so an empty slot still takes one int.
      ar.WriteInt(picture ? 1 : 0);
      if (picture) WritePicture(ar, *picture);
    }
    ar.WriteInt(o.picture2X).WriteInt(o.picture2Y).WriteInt(o.picture3X).WriteInt(o.picture3Y);
    ar.WriteString("").WriteString("").WriteString("");
    for (int i = 0; i < 6; ++i) ar.WriteInt(0);
    if (v > 20) {
      ar.WriteInt(o.backup ? 1 : 0);
      if (o.backup) {
        // No 600000 marker here, unlike WritePicture. With kOld the block would also lack its
        // method number.
        ar.WriteU32(o.backup->width).WriteU32(o.backup->height);
        WriteImageBlock(ar, *o.backup);
      }
    }
  }
  WritePoints(ar, o.polygon);
  if (v > 21) {
    WritePoints(ar, o.basePolygon);
    ar.WriteInt(o.baseWidth).WriteInt(o.baseHeight);
  }
  ar.WriteInt(o.hidden).WriteInt(o.hiddenAtEntry).WriteInt(o.shown);
  for (int i = 5; i < 11; ++i) ar.WriteInt(o.params[static_cast<size_t>(i)]);
  ar.WriteDouble(o.opacity);
  ar.WriteInt(o.wordA).WriteInt(o.wordB);
  ar.WriteString(o.text);
  ar.WriteInt(static_cast<int32_t>(o.groupMembers.size()));
  for (const std::string& m : o.groupMembers) ar.WriteString(m);
  for (int32_t n : o.fontNumbers) ar.WriteInt(n);
  for (uint8_t b : o.fontBytes) ar.WriteByte(b);
  ar.WriteString(o.faceName);
  ar.WriteInt(o.metafile ? 1 : 0);
  if (o.metafile) {
    ar.WriteRaw(o.metafile->header);
    ar.WriteU32(static_cast<uint32_t>(o.metafile->bits.size())).WriteRaw(o.metafile->bits);
  }
  // Scripts are stored bytes already, so each entry must be a complete script as ScriptBytes makes
  // it; an empty vector would leave out its count and trailing value.
  if (o.extended && v > 3)
    for (int i = 0; i < 3; ++i) ar.WriteRaw(o.scripts[static_cast<size_t>(i)]);
  if (v > 6 && o.kind == 16) {
    ar.WriteInt(o.gifTimerId);
    ar.WriteInt(static_cast<int32_t>(o.gifBytes.size())).WriteRaw(o.gifBytes);
  }
  if (v > 11) {
    ar.WriteInt(o.tooltipFlag);
    // The text is present just when the flag is not 0, so a text set with flag 0 is not written.
    if (o.tooltipFlag != 0) ar.WriteString(o.tooltipText);
  }
  if (v > 14) ar.WriteRaw(o.scripts[3]).WriteRaw(o.scripts[4]);
  if (v > 15) ar.WriteRaw(o.scripts[5]);
  if (v > 22) {
    ar.WriteByte(o.fitted).WriteInt(o.originX).WriteInt(o.originY);
    ar.WriteByte(o.scrollBars).WriteByte(o.pan).WriteByte(o.keepZoom);
    ar.WriteInt(o.zoom).WriteByte(o.keepAspect).WriteByte(o.wholeRectHit).WriteU32(o.backgroundColor);
  }
  if (v > 23) ar.WriteByte(o.secondDisplay);
}

std::vector<uint8_t> ObjectRecordBytes(int version, const ObjectRecordSpec& object) {
  ArchiveWriter ar;
  WriteObjectRecord(ar, version, object);
  return ar.Bytes();
}

}  // namespace kov
