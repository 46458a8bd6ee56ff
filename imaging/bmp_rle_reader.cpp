#include <cstring>

#include "imaging/bmp_headers.h"
#include "imaging/bmp_reader.h"
#include "imaging/dib_row.h"
#include "imaging/image_thread_state.h"
#include "platform/base/bitmap_info.h"

namespace kov {

namespace {

enum class RleState { kCount, kValue, kEscape, kCode, kAbsolute, kDeltaX, kDeltaY };

}  // namespace

DecodeResult DecodeBmpRle(std::span<const uint8_t> bytes) {
  BmpBytes in(bytes);
  return DecodeBmpRle(in);
}

DecodeResult DecodeBmpRle(BmpBytes& in) {
  DecodeResult result;
  BmpHeaders headers;
  if (const ImageError code = ReadBmpHeaders(in, headers); code != IMAGE_OK)
    return std::move(result).Fail(code);
  const bool rle4 = headers.compression == BI_RLE4 && headers.bitCount == 4;
  const bool rle8 = headers.compression == BI_RLE8 && headers.bitCount == 8;
  if (!rle4 && !rle8) return std::move(result).Fail(IMAGE_ERR_FORMAT);
  DibColorTable table;
  if (const ImageError code = ReadBmpColorTable(in, headers, table); code != IMAGE_OK)
    return std::move(result).Fail(code);
  if (!in.SeekTo(headers.pixelOffset)) return std::move(result).Fail(IMAGE_ERR_FORMAT);
  const DibPixelWords words = MakeDibPixelWords(table);

  result.width = headers.width;
  result.height = headers.height;
  // Run-length pictures are always stored bottom-up; a negative height makes no picture.
  RgbImageHandle picture = RgbImage::Create(headers.width, headers.height);
  if (!picture) return std::move(result).Fail(IMAGE_ERR_MEMORY);
  const int64_t width = picture->Width();
  const int32_t height = picture->Height();
  const int32_t bitCount = headers.bitCount;

  uint8_t index[256];
  int64_t y = height - 1;
  int64_t x = 0;
  int64_t lastReported = 0;
  int64_t bytesRead = 0;
  int32_t count = 0;
  int32_t pending = 0;
  uint32_t runFirst = 0, runSecond = 0;
  RleState state = RleState::kCount;

  for (;;) {
    if (state == RleState::kAbsolute) {
      // An absolute run is read in one go, with the outcome that reading it byte by byte
      // gives: IMAGE_ERR_READ when the file ends first, else IMAGE_ERR_FORMAT at the byte
      // whose pixels would leave the row or lie above the picture.
      const int64_t room = width - x;
      int64_t need = rle8 ? count : (count + 1) / 2;
      bool leaves = false;
      if (y < 0) {
        need = 1;
        leaves = true;
      } else if (count > room) {
        need = rle8 ? room + 1 : room / 2 + 1;
        leaves = true;
      }
      if (!in.Read(index, static_cast<size_t>(need))) return std::move(result).Fail(IMAGE_ERR_READ);
      bytesRead += need;
      if (leaves) return std::move(result).Fail(IMAGE_ERR_FORMAT);
      ConvertIndexedRow(index, picture->Row(static_cast<int32_t>(y)) + x * 3, count, bitCount, words);
      x += count;
      state = RleState::kCount;
      continue;
    }

    const int c = in.ReadByte();
    if (c < 0) return std::move(result).Fail(IMAGE_ERR_READ);
    ++bytesRead;
    const uint8_t b = static_cast<uint8_t>(c);

    if (y != lastReported) {
      lastReported = y;
      if (!ImageReportProgress(static_cast<int32_t>(height - y - 1), height))
        return std::move(result).Fail(IMAGE_ERR_CANCELLED);
    }

    // A zero at an even offset from the start of the data opens an escape; one at an odd
    // offset is the padding after an odd-length absolute run.
    if (state == RleState::kCount && b == 0 && bytesRead % 2 == 1) state = RleState::kEscape;

    switch (state) {
      case RleState::kCount:
        count = b;
        if (count != 0) state = RleState::kValue;
        break;
      case RleState::kValue:
        runFirst = words.words[rle8 ? b : b >> 4];
        runSecond = words.words[rle8 ? b : b & 0x0F];
        pending = count;
        state = RleState::kCount;
        break;
      case RleState::kEscape:
        state = RleState::kCode;
        break;
      case RleState::kCode:
        if (b == 0) {
          x = 0;
          --y;
          state = RleState::kCount;
        } else if (b == 1) {
          result.picture = std::move(picture);
          return result;
        } else if (b == 2) {
          state = RleState::kDeltaX;
        } else {
          count = b;
          state = RleState::kAbsolute;
        }
        break;
      case RleState::kAbsolute:  // read in one go above
        break;
      case RleState::kDeltaX:
        x += b;
        state = RleState::kDeltaY;
        break;
      case RleState::kDeltaY:
        y -= b;
        state = RleState::kCount;
        break;
    }

    // Writers that end every row with an end-of-line code, the top row included, leave y at
    // -1 before the end-of-bitmap code; that is fine as long as nothing is drawn there.
    if (y < -1 || (y < 0 && pending > 0) || x + pending > width)
      return std::move(result).Fail(IMAGE_ERR_FORMAT);
    if (pending > 0) {
      FillPixelRun(picture->Row(static_cast<int32_t>(y)) + x * 3, pending, runFirst, runSecond);
      x += pending;
      pending = 0;
    }
  }
}

}  // namespace kov
