/*
 * Writes the window settings as one flat sequence with the document record nested inside, and the
 * pages and embedded files nested inside that. Everything goes to the same ArchiveWriter, and the
 * fields carry no tags, so position alone identifies them: order and version gates have to agree
 * exactly with what a reader of that version expects. Count overrides change only the number
 * stated, never how many items follow.
 */
#include "writers/document_record_writer.h"

#include "writers/kov_writer.h"

namespace kov {

EmbeddedFileSpec FileRecord(int32_t kind, std::string name, std::vector<uint8_t> data,
                            std::optional<EmbeddedDataForm> form) {
  EmbeddedFileSpec f;
  f.kind = kind;
  f.name = std::move(name);
  f.data = std::move(data);
  f.form = form;
  return f;
}

EmbeddedFileSpec FileRecordFields(int32_t kind, std::string name, int32_t size, int32_t packed,
                                  std::vector<uint8_t> data) {
  // The form is set explicitly because size and packed are ignored under the other forms.
  EmbeddedFileSpec f = FileRecord(kind, std::move(name), std::move(data), EmbeddedDataForm::kFields);
  f.size = size;
  f.packed = packed;
  return f;
}

PageRecordSpec NamedPage(std::string name) {
  PageRecordSpec page;
  page.name = std::move(name);
  return page;
}

void WriteEmbeddedFile(ArchiveWriter& ar, int version, const EmbeddedFileSpec& file) {
  ar.WriteInt(file.kind);
  const EmbeddedDataForm form =
      file.form.value_or(version < 11 ? EmbeddedDataForm::kPlain : EmbeddedDataForm::kStored);
  const int32_t length = static_cast<int32_t>(file.data.size());
  switch (form) {
    case EmbeddedDataForm::kPlain:
      ar.WriteInt(length).WriteRaw(file.data);
      break;
    case EmbeddedDataForm::kStored:
      ar.WriteInt(length);
      // An empty file ends at its size: neither the packed length nor any data follows, only the
      // name. Three stored bytes give the ints 3 and 0, then the bytes.
      if (length != 0) ar.WriteInt(0).WriteRaw(file.data);
      break;
    case EmbeddedDataForm::kZlib: {
      ar.WriteInt(length);
      if (length == 0) break;
      const std::vector<uint8_t> packed = ZlibCompress(file.data);
      ar.WriteInt(static_cast<int32_t>(packed.size())).WriteRaw(packed);
      break;
    }
    case EmbeddedDataForm::kFields:
      ar.WriteInt(file.size);
      // The stated size, not the data, decides what follows: with size 0 the packed length and the
      // data are both left out, even if data is not empty.
      if (file.size != 0) ar.WriteInt(file.packed).WriteRaw(file.data);
      break;
  }
  ar.WriteString(file.name);
}

void WriteDocumentRecord(ArchiveWriter& ar, int version, const DocumentRecordSpec& doc) {
  // With two pages and an override of 5, the record states 5 and still holds two pages, which
  // leaves a reader running into the polygon fields.
  ar.WriteInt(doc.pageCountOverride.value_or(static_cast<int32_t>(doc.pages.size())));
  for (const PageRecordSpec& page : doc.pages) WritePageRecord(ar, version, page);
  ar.WriteInt(static_cast<int32_t>(doc.polygon.size()));
  for (const auto& [x, y] : doc.polygon) ar.WriteInt(x).WriteInt(y);
  if (version >= 3) {
    WritePageRecord(ar, version, doc.masterPage);
    WritePageRecord(ar, version, doc.masterLayer);
  }
  for (const std::string& s : doc.droppedStrings) ar.WriteString(s);
  ar.WriteInt(doc.hasMask);
  // Any nonzero flag brings in the mask fields. With 0, the dropped ints follow the flag directly
  // and the mask members of the spec have no effect.
  if (doc.hasMask != 0) {
    ar.WriteInt(doc.maskWidth).WriteInt(doc.maskHeight);
    ar.WriteInt(doc.maskByteCountOverride.value_or(static_cast<int32_t>(doc.mask.size()))).WriteRaw(doc.mask);
  }
  for (int32_t v : doc.droppedInts) ar.WriteInt(v);
  if (version >= 7) {
    ar.WriteInt(doc.fileCountOverride.value_or(static_cast<int32_t>(doc.files.size())));
    for (const EmbeddedFileSpec& file : doc.files) WriteEmbeddedFile(ar, version, file);
  }
}

namespace {

void WriteBackdropBlock(ArchiveWriter& ar, const BackdropBlockSpec& block) {
  switch (block.form) {
    case BackdropBlockForm::kRaw:
      // Size 0 is what marks raw pixels, so their length is not stored; a reader has to get it
      // from elsewhere. An empty kJpeg block also writes 0 and so looks the same as an empty raw
      // one.
      ar.WriteU32(0);
      break;
    case BackdropBlockForm::kJpeg:
      ar.WriteU32(static_cast<uint32_t>(block.data.size()));
      break;
    case BackdropBlockForm::kVerbatim:
      ar.WriteU32(block.size);
      break;
  }
  ar.WriteRaw(block.data);
}

}  // namespace

// The gates follow the stored order of the fields, not the order of versions, so they must not be
// sorted or merged: the gate for 29 stands before the one for 18. Version 18, for instance, writes
// the six strings 39 to 44, skips string 45 and goes on with minimizeBox.
void WriteWindowSettings(ArchiveWriter& ar, int v, const WindowSettingsSpec& s) {
  if (v >= 8) {
    ar.WriteInt(s.dragByBody)
        .WriteInt(s.backdropPictureMode)
        .WriteInt(s.backdropOn)
        .WriteInt(s.backdropColor);
    ar.WriteInt(s.backdropPictureWidth).WriteInt(s.backdropPictureHeight).WriteInt(s.windowLayer);
    if (v >= 10) ar.WriteInt(s.backdropWholeScreen);
    ar.WriteInt(s.kioskMode).WriteInt(s.backdropHasPicture);
    // Both flags are needed; if either is 0, the title follows at once and the block is not
    // written.
    if (s.backdropOn != 0 && s.backdropHasPicture != 0) WriteBackdropBlock(ar, s.backdropBlock);
  }
  ar.WriteString(s.title)
      .WriteInt(s.caption)
      .WriteInt(s.border)
      .WriteInt(s.reserved14)
      .WriteInt(s.shapedWindow);
  if (v >= 7) ar.WriteString(s.unused16);
  WriteDocumentRecord(ar, v, s.document);
  ar.WriteInt(s.reserved17).WriteInt(s.clientWidth).WriteInt(s.clientHeight).WriteInt(s.paletteAction);
  ar.WriteString(s.paletteFile).WriteString(s.palettePage);
  for (const std::string& t : s.unused23to25) ar.WriteString(t);
  ar.WriteInt(s.unused26);
  if (v >= 5) ar.WriteInt(s.alwaysOnTop).WriteInt(s.rememberPosition).WriteString(s.profileSection);
  if (v >= 6) ar.WriteInt(s.ignorePagePalettes);
  if (v >= 9) ar.WriteInt(s.seeThrough);
  if (v >= 12) ar.WriteInt(s.unused32to33[0]).WriteInt(s.unused32to33[1]);
  if (v >= 13) ar.WriteInt(s.displayModeChange).WriteInt(s.resolutionIndex).WriteInt(s.processPriority);
  if (v >= 14) {
    // Only the first list's count can be overridden. A wrong count there shifts the reading of the
    // second list and of the fields after it.
    ar.WriteInt(s.list37CountOverride.value_or(static_cast<int32_t>(s.unusedList37.size())));
    for (int32_t x : s.unusedList37) ar.WriteInt(x);
    ar.WriteInt(static_cast<int32_t>(s.unusedList38.size()));
    for (int32_t x : s.unusedList38) ar.WriteInt(x);
  }
  if (v >= 17)
    for (const std::string& t : s.unused39to44) ar.WriteString(t);
  if (v >= 29) ar.WriteString(s.unused45);
  if (v >= 18) ar.WriteInt(s.minimizeBox);
  if (v >= 30) ar.WriteInt(s.maximizeBox).WriteInt(s.resizable);
  if (v >= 19) ar.WriteInt(s.flashInstallWithoutAsking).WriteInt(s.reserved50).WriteInt(s.unused51);
  if (v >= 20) ar.WriteInt(s.unused52);
}

std::vector<uint8_t> ProjectStreamBytes(int version, const WindowSettingsSpec& settings) {
  KovWriter kw(version);
  kw.WriteHeader();
  // The flag has to come between the header and the settings, and only from version 13; written
  // earlier, it would be taken for the first settings field.
  if (version >= 13) kw.WriteNotWrapped();
  WriteWindowSettings(kw.Archive(), version, settings);
  return kw.Bytes();
}

}  // namespace kov
