// Page and object records from outside bytes. The first byte picks the format version,
// the second whether page records or object records follow; records are read one after
// another until the bytes end or a record ends the load.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/base/archive_reader.h"
#include "player/document/record_read_context.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"

namespace {

constexpr int kSmallLayoutSide = 256;
constexpr int kSmallLayoutZoom = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int version = data[0] % 32;
  const bool objects = (data[1] & 1) != 0;
  kov::ArchiveReader ar(std::span<const uint8_t>(data + 2, size - 2));
  ar.SetVersion(version);
  kov::RecordReadContext ctx;
  try {
    while (!ar.AtEnd()) {
      if (objects) {
        kov::CPageObject object;
        object.Serialize(ar, ctx);
        // Laying a picture out is the first paint's work and costs what the rectangle
        // and zoom ask, whatever the record's size; it runs here where it stays small.
        const kov::Rect& r = object.m_rect;
        if (r.Width() <= kSmallLayoutSide && r.Height() <= kSmallLayoutSide &&
            object.m_imageView.zoom <= kSmallLayoutZoom)
          object.EnsureImageLayout();
        if (object.m_kind == kov::ObjectKind::MATRIX) {
          object.MatrixGet(1, 1);
          object.MatrixCellFromPoint(object.m_rect.left, object.m_rect.top);
        }
      } else {
        kov::CPage page;
        page.Serialize(ar, ctx);
        page.FindObject("A", true);
      }
    }
  } catch (const kov::ArchiveException&) {
  }
  return 0;
}
