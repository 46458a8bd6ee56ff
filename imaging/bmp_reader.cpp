/*
 * Turns BMP bytes, from memory or a file, into an RGB picture or an error code. DecodeBmp and
 * ReadBmpFile wrap their source in a cursor and pass it to Decode, which reads the headers and
 * picks the run-length decoder or DecodeUncompressed. The cursor moves through headers, colour
 * table and rows in order, so reading stays on one thread; just the look-up of large indexed
 * pictures is split up.
 */
#include "imaging/bmp_reader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "imaging/bmp_headers.h"
#include "imaging/dib_row.h"
#include "imaging/image_file.h"
#include "imaging/image_thread_state.h"
#include "platform/base/bitmap_info.h"

namespace kov {

namespace {

// The depth must match the compression: RLE4 at 8 bits is no run-length picture here, and
// DecodeUncompressed then refuses it.
bool IsRunLength(const BmpHeaders& headers) {
  return (headers.compression == BI_RLE4 && headers.bitCount == 4) ||
         (headers.compression == BI_RLE8 && headers.bitCount == 8);
}

// Indexed pictures of at least this many pixels are converted by several threads once their
// rows are read: the look-up writes three bytes for every one it reads, more than one
// core's stores keep up with.
constexpr int64_t kParallelPixels = int64_t{1} << 20;
constexpr unsigned kMostThreads = 4;

// convertRows(first, end) for every row, the rows split among up to kMostThreads threads;
// a thread that cannot be started leaves its rows to this one.
template <typename ConvertRows>
void ConvertInParallel(int32_t rows, ConvertRows convertRows) {
  // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1, so
  // the division below holds.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  // Rounded up so that the shares cover all rows: 10 rows on 4 threads give 3, so this thread
  // takes 0 to 2 and helpers 3 to 5, 6 to 8 and 9.
  const int32_t share = (rows + static_cast<int32_t>(threads) - 1) / static_cast<int32_t>(threads);
  std::vector<std::thread> helpers;
  int32_t first = share;
  for (; first < rows; first += share) {
    const int32_t end = std::min(rows, first + share);
    try {
      // Captured by value because first moves on while the helper runs. What convertRows refers to
      // must live until the joins.
      helpers.emplace_back([=] { convertRows(first, end); });
    } catch (const std::system_error&) {
      break;
    }
  }
  convertRows(0, std::min(rows, share));
  // Rows are left here only after a failed start; first is then the first row without a helper.
  if (first < rows) convertRows(first, rows);
  for (std::thread& helper : helpers) helper.join();
}

// Everything after the headers of an uncompressed picture.
DecodeResult DecodeUncompressed(BmpBytes& in, const BmpHeaders& headers) {
  DecodeResult result;
  if (headers.compression != BI_RGB) return std::move(result).Fail(IMAGE_ERR_FORMAT);

  DibColorTable table;
  switch (headers.bitCount) {
    case 1:
    case 4:
    case 8:
    // At 16 bits the count is 65536 unless the header stores one, so no table is read.
    case 16:
      if (const ImageError code = ReadBmpColorTable(in, headers, table); code != IMAGE_OK)
        return std::move(result).Fail(code);
      break;
    case 24:
    case 32:
      break;
    default:
      return std::move(result).Fail(IMAGE_ERR_FORMAT);
  }
  if (!in.SeekTo(headers.pixelOffset)) return std::move(result).Fail(IMAGE_ERR_FORMAT);

  const int64_t width = headers.width;
  // Widened before negating, as 2^31 does not fit an int32_t.
  const int64_t height = headers.height < 0 ? -int64_t{headers.height} : int64_t{headers.height};
  // Set before the allocations, so a later failure still carries the size.
  result.width = headers.width;
  result.height = static_cast<int32_t>(height);  // a height of -2^31 is refused just below
  // Every row below is converted in full before the picture is handed out.
  RgbImageHandle picture = RgbImage::CreateForOverwrite(width, height);
  if (!picture) return std::move(result).Fail(IMAGE_ERR_MEMORY);
  const int64_t stride = DibStride(width, headers.bitCount);
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(stride)]);
  if (!row) return std::move(result).Fail(IMAGE_ERR_MEMORY);

  const bool indexed = headers.bitCount <= 8;
  const DibPixelWords words = indexed ? MakeDibPixelWords(table) : DibPixelWords{};
  const bool bottomUp = headers.height > 0;
  const int32_t rows = picture->Height();
  if (indexed && width * height >= kParallelPixels) {
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(stride * rows)]);
    if (!block) return std::move(result).Fail(IMAGE_ERR_MEMORY);
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t y = bottomUp ? rows - 1 - i : i;
      // Reports the distance from the bottom row: three rows give 0, 1, 2 when stored bottom-up
      // and 2, 1, 0 when top-down.
      if (!ImageReportProgress(rows - 1 - y, rows)) return std::move(result).Fail(IMAGE_ERR_CANCELLED);
      if (!in.Read(block.get() + stride * i, static_cast<size_t>(stride)))
        return std::move(result).Fail(IMAGE_ERR_READ);
    }
    RgbImage& out = *picture;
    // Threads need no lock: each row has its own target, and ConvertIndexedRow writes nothing past
    // the pixels it is given.
    ConvertInParallel(rows, [&](int32_t first, int32_t end) {
      for (int32_t i = first; i < end; ++i)
        ConvertIndexedRow(block.get() + stride * i, out.Row(bottomUp ? rows - 1 - i : i), out.Width(),
                          headers.bitCount, words);
    });
    result.picture = std::move(picture);
    return result;
  }
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t y = bottomUp ? rows - 1 - i : i;
    if (!ImageReportProgress(rows - 1 - y, rows)) return std::move(result).Fail(IMAGE_ERR_CANCELLED);
    if (!in.Read(row.get(), static_cast<size_t>(stride))) return std::move(result).Fail(IMAGE_ERR_READ);
    if (indexed)
      ConvertIndexedRow(row.get(), picture->Row(y), picture->Width(), headers.bitCount, words);
    else
      ConvertDibRow(row.get(), picture->Row(y), picture->Width(), headers.bitCount, &table);
  }
  result.picture = std::move(picture);
  return result;
}

// The start both forms share; decodeRle takes over run-length pictures.
template <typename DecodeRle>
DecodeResult Decode(BmpBytes& in, DecodeRle decodeRle) {
  BmpHeaders headers;
  if (const ImageError code = ReadBmpHeaders(in, headers); code != IMAGE_OK) return DecodeResult{}.Fail(code);
  if (headers.width <= 0) return DecodeResult{};
  if (IsRunLength(headers)) return decodeRle();
  return DecodeUncompressed(in, headers);
}

}  // namespace

DecodeResult DecodeBmp(std::span<const uint8_t> bytes) {
  BmpBytes in(bytes);
  return Decode(in, [&] { return DecodeBmpRle(bytes); });
}

DecodeResult ReadBmpFile(const char* path) {
  std::optional<ImageFile> file(path);
  if (!file->IsOpen()) return DecodeResult{}.Fail(IMAGE_ERR_OPEN);
  BmpBytes in(*file);
  return Decode(in, [&] {
    // DecodeBmpRle parses the headers again, so the cursor must go back to the start; the same
    // open file is used.
    in.SeekTo(0);
    return DecodeBmpRle(in);
  });
}

DecodeResult ReadBmpRle(const char* path) {
  const ImageFile file(path);
  if (!file.IsOpen()) return DecodeResult{}.Fail(IMAGE_ERR_OPEN);
  BmpBytes in(file);
  return DecodeBmpRle(in);
}

}  // namespace kov
