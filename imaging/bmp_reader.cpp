#include "imaging/bmp_reader.h"

#include <memory>
#include <new>

#include "imaging/bmp_file.h"
#include "imaging/dib_row.h"
#include "imaging/image_thread_state.h"
#include "platform/base/bitmap_info.h"

namespace kov {

RgbImageHandle ReadBmpFile(ImageEngine& engine, const char* path, int32_t* outWidth, int32_t* outHeight) {
  BmpFile file;
  BmpHeaders headers;
  if (!OpenBmpFile(engine, path, outWidth, outHeight, file, headers)) return nullptr;
  if (headers.width <= 0) return nullptr;

  if (headers.compression != BI_RGB) {
    if ((headers.compression == BI_RLE4 && headers.bitCount == 4) ||
        (headers.compression == BI_RLE8 && headers.bitCount == 8)) {
      file.Close();
      return ReadBmpRle(engine, path, outWidth, outHeight);
    }
    engine.code = IMAGE_ERR_FORMAT;
    return nullptr;
  }

  DibColorTable table;
  switch (headers.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
      if (!ReadBmpColorTable(engine, file, headers, table)) return nullptr;
      break;
    case 24:
    case 32:
      break;
    default:
      engine.code = IMAGE_ERR_FORMAT;
      return nullptr;
  }
  if (!file.SeekTo(headers.pixelOffset)) {
    engine.code = IMAGE_ERR_FORMAT;
    return nullptr;
  }

  const int64_t width = headers.width;
  const int64_t height = headers.height < 0 ? -int64_t{headers.height} : int64_t{headers.height};
  *outWidth = headers.width;
  *outHeight = static_cast<int32_t>(height);  // a height of -2^31 is refused just below
  // Every row below is converted in full before the picture is handed out.
  RgbImageHandle picture = RgbImage::CreateForOverwrite(width, height);
  if (!picture) {
    engine.code = IMAGE_ERR_MEMORY;
    return nullptr;
  }
  const int64_t stride = DibStride(width, headers.bitCount);
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(stride)]);
  if (!row) {
    engine.code = IMAGE_ERR_MEMORY;
    return nullptr;
  }

  const bool bottomUp = headers.height > 0;
  const int32_t rows = picture->Height();
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t y = bottomUp ? rows - 1 - i : i;
    if (!ImageReportProgress(rows - 1 - y, rows)) {
      engine.code = IMAGE_ERR_CANCELLED;
      return nullptr;
    }
    if (!file.Read(row.get(), static_cast<size_t>(stride))) {
      engine.code = IMAGE_ERR_READ;
      return nullptr;
    }
    ConvertDibRow(row.get(), picture->Row(y), picture->Width(), headers.bitCount, &table);
  }
  return picture;
}

}  // namespace kov
