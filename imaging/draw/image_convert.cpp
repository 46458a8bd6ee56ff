/*
 * Converts RGB pictures to DIBs and device bitmaps and back. On the way in, a device bitmap is
 * read into a packed DIB, which is split into header, colour table and rows; FromDib then checks
 * these and converts row by row. On the way out, RgbRowsToDib writes the rows, which ToBitmap
 * places behind a header and DibToBitmap hands to a screen context. Operations report failures
 * through the ImageEngine passed down to them. The three functions at the end create that engine
 * and store its code once the operation has returned.
 */
#include "imaging/draw/image_convert.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/dib_row.h"
#include "imaging/image_thread_state.h"
#include "platform/qt/dc.h"

namespace kov {

namespace {

// The colour table entries a DIB carries: the colours-used field, or the full table of
// its bit count when that is 0; none above 8 bits. The table and the offset of the bits
// behind it both use this one count.
int64_t TableEntries(const BITMAPINFOHEADER& h) {
  // 8 bits with biClrUsed 0 gives 256 entries, so the pixel rows start at 40 + 1024 = 1064; with
  // biClrUsed 16 they start at 40 + 64 = 104.
  if (h.biBitCount > 8) return 0;
  return h.biClrUsed != 0 ? int64_t{h.biClrUsed} : int64_t{1} << h.biBitCount;
}

BITMAPINFO InfoWithTable(const BITMAPINFOHEADER& header, std::span<const uint8_t> packedTable) {
  BITMAPINFO info;
  info.bmiHeader = header;
  // Rounds down to whole 4-byte entries and stops at 256, the room in bmiColors; a shorter table
  // leaves the remaining entries as they were constructed.
  const size_t n = std::min<size_t>(packedTable.size() / 4, 256);
  if (n > 0) std::memcpy(info.bmiColors, packedTable.data(), n * 4);
  return info;
}

}  // namespace

BITMAPINFOHEADER RgbDibHeader(int32_t width, int32_t height) {
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = 24;
  // A 24-bit row of 5 pixels is 15 bytes padded to 16, so a 5 × 2 picture has an image size of 32.
  h.biSizeImage = static_cast<uint32_t>(DibStride(width, 24) * height);
  return h;
}

RgbImageHandle FromDib(ImageEngine& engine, std::span<const uint8_t> bits, const BITMAPINFOHEADER* header,
                       std::span<const RGBQUAD> colors) {
  ImageDepthGuard depth;
  if (!header || bits.empty()) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  if (header->biCompression != BI_RGB) {
    engine.code = IMAGE_ERR_COMPRESSION;
    return nullptr;
  }
  // Indexed rows mean nothing without their table.
  if (header->biBitCount <= 8 && colors.empty()) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  const int64_t width = header->biWidth;
  // Negated in 64 bits, because the lowest int32_t has no positive counterpart in 32.
  const int64_t height = header->biHeight < 0 ? -int64_t{header->biHeight} : int64_t{header->biHeight};
  if (width <= 0 || height <= 0) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  // The rows must all be there before anything is made of them.
  const int64_t stride = DibStride(width, header->biBitCount);
  // Dividing avoids a product that could overflow: 100 bytes at a stride of 16 hold 6 rows, so a
  // height of 7 is refused. The last row needs its padding too.
  if (stride <= 0 || height > static_cast<int64_t>(bits.size()) / stride) {
    engine.code = IMAGE_ERR_READ;
    return nullptr;
  }
  RgbImageHandle picture = RgbImage::Create(width, height);
  if (!picture) {
    engine.code = IMAGE_ERR_MEMORY;
    return nullptr;
  }
  DibColorTable table;
  const DibColorTable* tablePtr = nullptr;
  if (header->biBitCount <= 8) {
    table = MakeDibColorTable(reinterpret_cast<const uint8_t*>(colors.data()),
                              static_cast<int64_t>(colors.size()));
    tablePtr = &table;
  }
  const bool bottomUp = header->biHeight > 0;
  for (int64_t r = 0; r < height; ++r) {
    // A positive height means the bottom row is stored first, so with 3 rows picture row 0 comes
    // from stored row 2; with a negative height the rows are read in stored order.
    const int64_t stored = bottomUp ? height - 1 - r : r;
    ConvertDibRow(bits.data() + stored * stride, picture->Row(static_cast<int32_t>(r)),
                  static_cast<int32_t>(width), header->biBitCount, tablePtr);
  }
  return picture;
}

RgbImageHandle PackedDibToImage(ImageEngine& engine, std::span<const uint8_t> dib, int32_t* outWidth,
                                int32_t* outHeight) {
  ImageDepthGuard depth;
  if (dib.empty()) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  if (dib.size() < kBitmapInfoHeaderSize) {
    engine.code = IMAGE_ERR_READ;
    return nullptr;
  }
  const BITMAPINFOHEADER header = LoadBitmapInfoHeader(dib.data());
  const int64_t entries = TableEntries(header);
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) {
    engine.code = IMAGE_ERR_COMPRESSION;
    return nullptr;
  }
  // The sizes are written before the table and the rows are checked, so they can be set although
  // the result is null. The width keeps its sign; the height loses it and is held to INT32_MAX.
  if (outWidth) *outWidth = header.biWidth;
  if (outHeight) {
    const int64_t h = header.biHeight < 0 ? -int64_t{header.biHeight} : int64_t{header.biHeight};
    *outHeight = static_cast<int32_t>(std::min<int64_t>(h, INT32_MAX));
  }
  const uint64_t bitsOffset = kBitmapInfoHeaderSize + 4 * static_cast<uint64_t>(entries);
  // A block that ends right behind its table passes here, and FromDib then refuses the empty rows
  // with IMAGE_ERR_ARGUMENT.
  if (bitsOffset > dib.size()) {
    engine.code = IMAGE_ERR_READ;
    return nullptr;
  }
  // Entries past 256 are stepped over by bitsOffset but not copied.
  std::vector<RGBQUAD> table(static_cast<size_t>(std::min<int64_t>(entries, 256)));
  if (!table.empty()) std::memcpy(table.data(), dib.data() + kBitmapInfoHeaderSize, table.size() * 4);
  return FromDib(engine, dib.subspan(static_cast<size_t>(bitsOffset)), &header, table);
}

PackedDib BitmapToDib(ImageEngine& engine, const BitmapPtr& bitmap) {
  ImageDepthGuard depth;
  if (!bitmap) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return {};
  }
  const BITMAP bm = bitmap->GetObject();
  BITMAPINFO info;
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<uint16_t>(bm.bmPlanes * bm.bmBitsPixel);
  // Room for the full table of the bit count. PackedDibToImage finds the rows through
  // TableEntries, which agrees with this as long as biClrUsed is 0 or the same count.
  const int64_t entries = info.bmiHeader.biBitCount <= 8 ? int64_t{1} << info.bmiHeader.biBitCount : 0;
  const std::unique_ptr<Dc> screen = Dc::CreateScreenDC();
  if (!screen) {
    engine.code = IMAGE_ERR_GDI;
    return {};
  }
  // The header (completed with the image size), then the bits of that size.
  if (screen->GetDIBits(*bitmap, 0, bm.bmHeight, {}, info, DIB_RGB_COLORS) == 0) {
    engine.code = IMAGE_ERR_GETDIBITS;
    return {};
  }
  int64_t bitsSize = info.bmiHeader.biSizeImage;
  // Covers a first GetDIBits call that leaves the size at 0; the buffer must still hold all padded
  // rows.
  if (bitsSize == 0) bitsSize = DibStride(bm.bmWidth, info.bmiHeader.biBitCount) * bm.bmHeight;
  const size_t headerSize = kBitmapInfoHeaderSize + static_cast<size_t>(4 * entries);
  PackedDib dib;
  try {
    dib.resize(headerSize + static_cast<size_t>(bitsSize));
  } catch (const std::bad_alloc&) {
    engine.code = IMAGE_ERR_MEMORY;
    return {};
  }
  if (screen->GetDIBits(*bitmap, 0, bm.bmHeight, std::span(dib).subspan(headerSize), info, DIB_RGB_COLORS) ==
      0) {
    engine.code = IMAGE_ERR_GETDIBITS;
    return {};
  }
  // Stored after the second GetDIBits call, so the block carries whatever the calls put into info,
  // the colour table included.
  StoreBitmapInfoHeader(info.bmiHeader, dib.data());
  if (entries > 0)
    std::memcpy(dib.data() + kBitmapInfoHeaderSize, info.bmiColors, static_cast<size_t>(4 * entries));
  return dib;
}

// dc is asked for its capability and nothing more; BitmapToDib reads the pixels through a screen
// context of its own.
RgbImageHandle FromBitmap(ImageEngine& engine, const BitmapPtr& bitmap, int32_t* outWidth, int32_t* outHeight,
                          const Dc* dc) {
  ImageDepthGuard depth;
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  // A missing context has no capabilities either.
  if (!dc || !(dc->GetDeviceCaps(RASTERCAPS) & RC_DI_BITMAP)) {
    engine.code = IMAGE_ERR_DEVICE;
    return nullptr;
  }
  const PackedDib dib = BitmapToDib(engine, bitmap);
  // BitmapToDib has already set the code.
  if (dib.empty()) return nullptr;
  return PackedDibToImage(engine, dib, outWidth, outHeight);
}

RgbImageHandle FromScreenBitmap(ImageEngine& engine, const BitmapPtr& bitmap, int32_t* outWidth,
                                int32_t* outHeight) {
  ImageDepthGuard depth;
  const std::unique_ptr<Dc> screen = Dc::CreateScreenDC();
  // A null screen is passed on as it is; FromBitmap reports it as IMAGE_ERR_DEVICE.
  return FromBitmap(engine, bitmap, outWidth, outHeight, screen.get());
}

int32_t RgbRowsToDib(ImageEngine& engine, const uint8_t* pixels, uint8_t* rows, int32_t width, int32_t height,
                     int64_t stride) {
  ImageDepthGuard depth;
  if (!pixels || !rows || width <= 0 || height <= 0 || stride <= 0) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return IMAGE_ERR_ARGUMENT;
  }
  // Source rows are packed without padding. The target must hold stride × height bytes, with
  // stride at least this size; padding bytes are not written here, so ToDibBits and ToBitmap zero
  // their buffers beforehand.
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int64_t k = 0; k < height; ++k) {
    const uint8_t* src = pixels + static_cast<size_t>(height - 1 - k) * rowBytes;
    uint8_t* dst = rows + k * stride;
    for (size_t i = 0; i < rowBytes; i += 3) {
      // Red and blue change places because DIB pixels are stored B, G, R: (10, 20, 30) becomes 30,
      // 20, 10.
      dst[i] = src[i + 2];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i];
    }
  }
  return 0;
}

std::vector<uint8_t> ToDibBits(ImageEngine& engine, const uint8_t* pixels, int32_t width, int32_t height,
                               int64_t* outStride) {
  ImageDepthGuard depth;
  if (!pixels || width <= 0 || height <= 0) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return {};
  }
  const int64_t stride = DibStride(width, 24);
  std::vector<uint8_t> rows;
  try {
    rows.assign(static_cast<size_t>(stride * height), 0);
  } catch (const std::bad_alloc&) {
    engine.code = IMAGE_ERR_MEMORY;
    return {};
  }
  if (RgbRowsToDib(engine, pixels, rows.data(), width, height, stride) != 0) return {};
  if (outStride) *outStride = stride;
  return rows;
}

BitmapPtr DibToBitmap(ImageEngine& engine, std::span<const uint8_t> dib) {
  ImageDepthGuard depth;
  if (dib.size() < kBitmapInfoHeaderSize) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  const std::unique_ptr<Dc> screen = Dc::CreateScreenDC();
  if (!screen) {
    engine.code = IMAGE_ERR_GDI;
    return nullptr;
  }
  const BITMAPINFOHEADER header = LoadBitmapInfoHeader(dib.data());
  const uint64_t bitsOffset = kBitmapInfoHeaderSize + 4 * static_cast<uint64_t>(TableEntries(header));
  if (bitsOffset > dib.size()) return nullptr;
  const BITMAPINFO info =
      InfoWithTable(header, dib.subspan(kBitmapInfoHeaderSize, bitsOffset - kBitmapInfoHeaderSize));
  // A bitmap that cannot be made is null with no code of its own.
  return screen->CreateDIBitmap(header, dib.subspan(static_cast<size_t>(bitsOffset)), info, DIB_RGB_COLORS);
}

BitmapPtr ToBitmap(ImageEngine& engine, const uint8_t* pixels, int32_t width, int32_t height) {
  ImageDepthGuard depth;
  if (!pixels || width <= 0 || height <= 0) {
    engine.code = IMAGE_ERR_ARGUMENT;
    return nullptr;
  }
  const int64_t stride = DibStride(width, 24);
  std::vector<uint8_t> buffer;
  try {
    // One zeroed block for header and rows. A 24-bit DIB has no colour table here, so the rows
    // start right behind the header, where DibToBitmap looks for them; 5 × 2 pixels need 32 + 40 =
    // 72 bytes.
    buffer.assign(static_cast<size_t>(stride * height) + kBitmapInfoHeaderSize, 0);
  } catch (const std::bad_alloc&) {
    engine.code = IMAGE_ERR_MEMORY;
    return nullptr;
  }
  if (RgbRowsToDib(engine, pixels, buffer.data() + kBitmapInfoHeaderSize, width, height, stride) != 0) {
    return nullptr;
  }
  StoreBitmapInfoHeader(RgbDibHeader(width, height), buffer.data());
  return DibToBitmap(engine, buffer);
}

RgbImageHandle ImageFromDib(std::span<const uint8_t> bits, const BITMAPINFOHEADER* header,
                            std::span<const RGBQUAD> colors) {
  ImageEngine engine;
  RgbImageHandle picture = FromDib(engine, bits, header, colors);
  // Has to follow the conversion, which is what sets the code; it runs on success as well as on
  // failure.
  engine.StoreLastError();
  return picture;
}

BitmapPtr ImageToBitmap(const uint8_t* pixels, int32_t width, int32_t height) {
  ImageEngine engine;
  BitmapPtr bitmap = ToBitmap(engine, pixels, width, height);
  engine.StoreLastError();
  return bitmap;
}

RgbImageHandle ImageFromBitmap(const BitmapPtr& bitmap, int32_t* outWidth, int32_t* outHeight) {
  ImageEngine engine;
  RgbImageHandle picture = FromScreenBitmap(engine, bitmap, outWidth, outHeight);
  engine.StoreLastError();
  return picture;
}

}  // namespace kov
