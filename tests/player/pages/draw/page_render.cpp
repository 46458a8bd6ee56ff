/*
 * Writes a record spec to bytes and reads it back into a document, whose current page is then
 * painted on a bitmap for pixel checks.
 */
#include "tests/player/pages/draw/page_render.h"

#include "platform/qt/dc.h"
#include "writers/archive_writer.h"

namespace kov::test {

std::unique_ptr<CPageManager> ReadTestDocument(const DocumentRecordSpec& spec, const std::string& page) {
  ArchiveWriter w;
  WriteDocumentRecord(w, kPaintVersion, spec);
  const std::vector<uint8_t> bytes = w.Bytes();
  ArchiveReader ar(bytes);
  // The bytes were written for kPaintVersion, so the reader is set to it before Serialize starts.
  ar.SetVersion(kPaintVersion);
  RecordReadContext ctx;
  auto document = std::make_unique<CPageManager>();
  document->Serialize(ar, ctx);
  // With no page named and none in the spec, the name stays empty and no page is entered.
  const std::string name = page.empty() && !spec.pages.empty() ? spec.pages.front().name : page;
  if (!name.empty()) document->GotoPage(name, false);
  return document;
}

QImage RenderPage(CPageManager& document, int width, int height, PagePaintInputs inputs,
                  std::optional<Region> update) {
  BitmapPtr surface = Bitmap::Create(width, height, Bitmap::Format::TrueColor);
  Dc window(surface);
  window.FillSolidRect({0, 0, width, height}, kUnpainted);
  // Clipping starts after the fill, so pixels outside the update region stay kUnpainted.
  if (update) window.SetDeviceClip(*update);
  inputs.clientRect = {0, 0, width, height};
  if (inputs.clientSize == Size{}) inputs.clientSize = {width, height};
  PaintPage(window, document, inputs);
  return surface->Image().copy();
}

COLORREF PixelAt(const QImage& image, int x, int y) {
  // QRgb and COLORREF order red and blue oppositely, so the channels move one by one.
  const QRgb p = image.pixel(x, y);
  return MakeRgb(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                 static_cast<uint8_t>(qBlue(p)));
}

ObjectRecordSpec RectangleRecord(const std::string& name, Rect rect, COLORREF fill) {
  ObjectRecordSpec o;
  o.kind = 2;
  o.name = name;
  o.left = rect.left, o.top = rect.top, o.right = rect.right, o.bottom = rect.bottom;
  o.params[0] = 3;  // no border
  o.colors[0] = fill;
  return o;
}

}  // namespace kov::test
