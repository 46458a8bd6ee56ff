// Transfers between device-independent bitmaps and device contexts: StretchDIBits,
// SetDIBitsToDevice, GetDIBits and CreateDIBitmap.
#include <algorithm>
#include <cstring>

#include "platform/qt/dc.h"
#include "platform/qt/internal/dc_pixels.h"
#include "platform/qt/internal/stretch_plan.h"

namespace kov {

namespace {

// A DIB's geometry, checked: a known bit count, BI_RGB, a size within the bitmap limits.
struct DibLayout {
  int width = 0;
  int height = 0;  // rows, always positive
  bool bottomUp = true;
  int bitCount = 0;
  int64_t stride = 0;
  int64_t colorCount = 0;

  int64_t ByteSize() const { return stride * height; }
};

// Fills out only when the header passes every check. Callers must still compare their buffer with
// stride or ByteSize, since the header does not say how many bytes were passed.
bool ReadLayout(const BITMAPINFOHEADER& h, DibLayout& out) {
  if (h.biCompression != BI_RGB) return false;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  // Widened before the sign is turned: negating the smallest 32-bit height as an int would
  // overflow.
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  if (h.biWidth <= 0 || height <= 0 || h.biWidth > kMaxBitmapSide || height > kMaxBitmapSide ||
      int64_t{h.biWidth} * height > kMaxBitmapPixels) {
    return false;
  }
  out.width = h.biWidth;
  out.height = static_cast<int>(height);
  out.bottomUp = h.biHeight > 0;
  out.bitCount = h.biBitCount;
  out.stride = DibStride(h.biWidth, h.biBitCount);
  out.colorCount =
      h.biBitCount <= 8 ? (h.biClrUsed != 0 ? std::min<int64_t>(h.biClrUsed, 256) : 1 << h.biBitCount) : 0;
  return true;
}

uint32_t TableEntry(const BITMAPINFO& info, unsigned index) {
  const RGBQUAD& q = info.bmiColors[index & 0xFF];
  return kOpaque | (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

// Repeats the top three bits at the low end so that the full range is reached: 0 stays 0, 16 gives
// 128 | 4 = 132 and 31 gives 248 | 7 = 255. A bare shift would stop at 248.
uint8_t Expand5(unsigned v) {
  return static_cast<uint8_t>((v << 3) | (v >> 2));
}

// count pixels of one DIB row from column x0 on, as surface pixels.
void DecodeRow(const uint8_t* row, const DibLayout& dib, const BITMAPINFO& info, int x0, int count,
               uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    const size_t x = static_cast<size_t>(x0 + i);
    switch (dib.bitCount) {
      case 1:
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        out[i] = TableEntry(info, (row[x / 8] >> (7 - x % 8)) & 1);
        break;
      case 4:
        out[i] = TableEntry(info, (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F));
        break;
      case 8:
        out[i] = TableEntry(info, row[x]);
        break;
      case 16: {
        const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
        out[i] = kOpaque | (uint32_t{Expand5((w >> 10) & 31)} << 16) |
                 (uint32_t{Expand5((w >> 5) & 31)} << 8) | Expand5(w & 31);
        break;
      }
      case 24:
        out[i] = kOpaque | (uint32_t{row[x * 3 + 2]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3];
        break;
      default:
        out[i] = kOpaque | (uint32_t{row[x * 4 + 2]} << 16) | (uint32_t{row[x * 4 + 1]} << 8) | row[x * 4];
        break;
    }
  }
}

// Row y of the picture (top row 0) within bits that hold the whole DIB.
const uint8_t* PictureRow(std::span<const uint8_t> bits, const DibLayout& dib, int y) {
  // In a bottom-up DIB of 10 rows, picture row 0 is stored row 9. The caller keeps y within 0 to
  // height - 1 and checks the buffer against ByteSize beforehand, as nothing is checked here.
  const int64_t stored = dib.bottomUp ? dib.height - 1 - y : y;
  return bits.data() + stored * dib.stride;
}

void MapToMono(uint32_t* pixels, int count) {
  for (int i = 0; i < count; ++i) pixels[i] = MonochromeColor(FromPixel(pixels[i])) ? 0xFFFFFFFFu : kOpaque;
}

}  // namespace

// Returns the number of source rows asked for, even when clipping leaves nothing to draw; 0 means
// that the request was refused or the working image could not be made. Only the part of the DIB
// that the plan reads is decoded.
int Dc::StretchDIBits(int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                      std::span<const uint8_t> bits, const BITMAPINFO& info, uint32_t usage, uint32_t rop) {
  DibLayout dib;
  if (usage != DIB_RGB_COLORS || !ReadLayout(info.bmiHeader, dib)) return 0;
  if (static_cast<int64_t>(bits.size()) < dib.ByteSize()) return 0;
  if (srcWidth == 0 || srcHeight == 0) return 0;
  const int rows = srcHeight < 0 ? -srcHeight : srcHeight;
  if (width == 0 || height == 0) return rows;

  // The source rectangle in picture rows (top row 0). For a bottom-up DIB srcY counts from
  // the bottom edge, as GDI has it: rows srcY to srcY + srcHeight - 1 from the bottom are
  // picture rows H - srcY - srcHeight onwards, upright; a negative extent mirrors either way.
  const int64_t pictureY = dib.bottomUp ? int64_t{dib.height} - srcY - srcHeight : srcY;
  // With H = 10, srcY = 2 and srcHeight = 3, pictureY is 5: picture rows 5 to 7 are rows 4 to 2
  // from the bottom. The limit comes before the cast to int below, which a far srcY could
  // otherwise exceed.
  if (pictureY < -kMaxBitmapSide * 4 || pictureY > kMaxBitmapSide * 4) return 0;

  const QRegion visible = VisibleRegion();
  const Point d = LPtoDP(Point{x, y});
  const StretchPlan plan =
      PlanStretch(visible, d.x, d.y, width, height, srcX, static_cast<int>(pictureY), srcWidth, srcHeight);
  if (plan.Empty()) return rows;

  // The plan's minimum and maximum are both inclusive, which is how QRect takes two corner points.
  // Without the clip, PictureRow and DecodeRow could be asked for rows and columns that the DIB
  // does not have.
  const QRect read = QRect(QPoint(plan.minX, plan.minY), QPoint(plan.maxX, plan.maxY))
                         .intersected(QRect(0, 0, dib.width, dib.height));
  if (read.isEmpty()) return rows;
  QImage pixels(read.width(), read.height(), QImage::Format_RGB32);
  if (pixels.isNull()) return 0;
  for (int r = 0; r < read.height(); ++r) {
    DecodeRow(PictureRow(bits, dib, read.top() + r), dib, info, read.left(), read.width(),
              reinterpret_cast<uint32_t*>(pixels.scanLine(r)));
  }
  SourceConversion same;
  const uint32_t pattern =
      m_state.brush.style == BS_NULL ? kOpaque : ToPixel(SurfaceColor(m_state.brush.color));
  RunStretch(plan, visible, m_state.surface->Image(), m_state.surface->IsMonochrome(), pixels, read.left(),
             read.top(), same, rop, pattern);
  return rows;
}

// Copies pixel for pixel, without brush or raster operation. bits holds only the scanCount rows
// from startScan on, while the place of a row depends on srcY and height, so a picture can be sent
// in bands by calls that differ only in startScan, scanCount and bits. The result is scanCount
// even when clipping hides rows.
int Dc::SetDIBitsToDevice(int x, int y, int width, int height, int srcX, int srcY, int startScan,
                          int scanCount, std::span<const uint8_t> bits, const BITMAPINFO& info,
                          uint32_t usage) {
  DibLayout dib;
  if (usage != DIB_RGB_COLORS || !ReadLayout(info.bmiHeader, dib)) return 0;
  if (scanCount <= 0 || startScan < 0 || width <= 0 || height <= 0) return 0;
  if (static_cast<int64_t>(bits.size()) < int64_t{scanCount} * dib.stride) return 0;

  const Point d = LPtoDP(Point{x, y});
  const bool mono = m_state.surface->IsMonochrome();
  std::vector<uint32_t> line(static_cast<size_t>(width));
  ForEachVisibleSpan(VisibleRegion(), QRect(d.x, d.y, width, height), [&](int dy, int x0, int x1) {
    const int i = dy - d.y;  // destination row from the top
    // The DIB row that lands there, counted the way the DIB stores its rows.
    const int64_t scan = dib.bottomUp ? int64_t{srcY} + (height - 1 - i) : int64_t{srcY} + i;
    // For a bottom-up DIB with height 4 and srcY 2, the top row takes scan 5 and the bottom row
    // scan 2. Rows outside this band or beyond the DIB leave the destination untouched.
    if (scan < startScan || scan >= int64_t{startScan} + scanCount || scan >= dib.height) return;
    const int64_t c0 = int64_t{srcX} + (x0 - d.x);
    // Columns left of 0 or past the DIB's width are dropped. With srcX = -3 and a span of 10 at
    // the left edge, c0 is -3, first is 0 and last at most 7; the copy then starts 3 pixels into
    // the span.
    const int64_t first = std::max<int64_t>(c0, 0);
    const int64_t last = std::min<int64_t>(c0 + (x1 - x0), dib.width);
    if (last <= first) return;
    const int count = static_cast<int>(last - first);
    DecodeRow(bits.data() + (scan - startScan) * dib.stride, dib, info, static_cast<int>(first), count,
              line.data());
    if (mono) MapToMono(line.data(), count);
    auto* row = reinterpret_cast<uint32_t*>(m_state.surface->Image().scanLine(dy));
    std::memcpy(row + x0 + (first - c0), line.data(), static_cast<size_t>(count) * 4);
  });
  return scanCount;
}

// A call with empty bits completes the header and returns the bitmap's height; a call with a
// buffer also copies rows. A bit count of 0 asks for the bitmap's own format and is accepted only
// with empty bits.
int Dc::GetDIBits(const Bitmap& bitmap, int startScan, int scanCount, std::span<uint8_t> bits,
                  BITMAPINFO& info, uint32_t usage) const {
  if (usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info.bmiHeader;
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (h.biBitCount == 0) {
    if (!bits.empty()) return 0;
    h = BITMAPINFOHEADER{};
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = bitmap.IsMonochrome() ? 1 : 32;
  }
  if (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
  // Only the sign of the caller's height counts, as the choice of row order; the size is replaced
  // by the bitmap's. Zero means bottom-up.
  const bool bottomUp = h.biHeight >= 0;
  h.biSize = kBitmapInfoHeaderSize;
  h.biWidth = width;
  h.biHeight = bottomUp ? height : -height;
  h.biPlanes = 1;
  h.biCompression = BI_RGB;
  const int64_t stride = DibStride(width, h.biBitCount);
  h.biSizeImage = static_cast<uint32_t>(stride * height);
  if (h.biBitCount == 1) {
    info.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    h.biClrUsed = 0;
  }
  if (bits.empty()) return height;

  if (startScan < 0 || scanCount <= 0) return 0;
  const int64_t first = startScan;
  // Asking past the end is allowed: with height 100, startScan 90 and scanCount 20, 10 rows are
  // written, the buffer needs 10 strides and the result is 10.
  const int64_t end = std::min<int64_t>(int64_t{startScan} + scanCount, height);
  if (end <= first) return 0;
  if (static_cast<int64_t>(bits.size()) < (end - first) * stride) return 0;
  const QImage& image = bitmap.Image();
  for (int64_t scan = first; scan < end; ++scan) {
    const int y = static_cast<int>(bottomUp ? height - 1 - scan : scan);
    const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    uint8_t* out = bits.data() + (scan - first) * stride;
    // Clears the row padding and the unused fourth byte of 32-bit pixels, and gives the 1-bit
    // case, which only sets bits, a row of zeros to start from.
    std::memset(out, 0, static_cast<size_t>(stride));
    for (int x = 0; x < width; ++x) {
      const uint32_t p = src[x];
      switch (h.biBitCount) {
        case 32:
          out[x * 4] = static_cast<uint8_t>(p);
          out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
          out[x * 4 + 2] = static_cast<uint8_t>(p >> 16);
          break;
        case 24:
          out[x * 3] = static_cast<uint8_t>(p);
          out[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
          out[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
          break;
        default:
          if (MonochromeColor(FromPixel(p))) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
      }
    }
  }
  return static_cast<int>(end - first);
}

BitmapPtr Dc::CreateDIBitmap(const BITMAPINFOHEADER& header, std::span<const uint8_t> bits,
                             const BITMAPINFO& info, uint32_t usage) const {
  DibLayout dib;
  if (usage != DIB_RGB_COLORS || !ReadLayout(info.bmiHeader, dib)) return nullptr;
  // The bitmap has the size header names; the bits are laid out as info says.
  if (header.biWidth != dib.width ||
      (header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight) != dib.height) {
    return nullptr;
  }
  if (static_cast<int64_t>(bits.size()) < dib.ByteSize()) return nullptr;
  // CreateCompatibleBitmap settles whether the new bitmap is monochrome, so the loop below asks
  // the bitmap rather than this context's surface.
  BitmapPtr bitmap = CreateCompatibleBitmap(dib.width, dib.height);
  if (!bitmap) return nullptr;
  QImage& image = bitmap->Image();
  for (int y = 0; y < dib.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    DecodeRow(PictureRow(bits, dib, y), dib, info, 0, dib.width, row);
    if (bitmap->IsMonochrome()) MapToMono(row, dib.width);
  }
  return bitmap;
}

}  // namespace kov
