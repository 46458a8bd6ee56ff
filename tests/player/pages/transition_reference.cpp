/*
 * Draws single transition frames by copying or blending bytes of oldPage and newPage into output,
 * at four bytes a pixel. Stepped and Burn do not size output and can leave bytes of it as they
 * were, so the caller supplies a full-sized buffer; Explosion and Roll first overwrite it with a
 * whole page. Stepped hands type 1 to MaskWipe.
 */
#include "tests/player/pages/transition_reference.h"

#include <algorithm>

namespace kov::reference {

namespace {

int64_t Pixel(const Pictures& p, int64_t y, int64_t x) {
  return (y * p.width + x) * 4;
}

void CopyBytes(Bytes& to, int64_t at, const Bytes& from, int64_t start, int64_t count) {
  for (int64_t i = 0; i < count; ++i) to[at + i] = from[start + i];
}

void MaskWipe(Pictures& p, int32_t t, const Mask& mask) {
  if (mask.width <= 0 || mask.height <= 0 ||
      mask.bytes.size() < static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height)) {
    return;
  }
  // With 4 of 10 frames left t arrives as 102, and mask bytes above 102 show the new page;
  // inverted, t becomes 153 and bytes below 153 show it.
  if (mask.invert) t = 255 - t;
  auto reveal = [&](uint8_t m) { return mask.invert ? m < t : m > t; };
  const int64_t w = p.width, h = p.height, s = w * h * 4;
  if (mask.subType == 0) {
    for (int64_t y = 0; y < h; ++y) {
      for (int64_t x = 0; x < w; ++x) {
        const uint8_t m = mask.bytes[(y % mask.height) * mask.width + x % mask.width];
        const Bytes& from = reveal(m) ? p.newPage : p.oldPage;
        for (int k = 0; k < 3; ++k) p.output[Pixel(p, y, x) + k] = from[Pixel(p, y, x) + k];
      }
    }
    return;
  }
  const double k = static_cast<double>(w) / mask.width;
  const double r = static_cast<double>(mask.height) / h;
  int64_t span = static_cast<int64_t>((k + 1) * 4.0);
  if (span < 4) span = 4;
  if (mask.width == w) span = 4;
  for (int64_t y = 0; y < h; ++y) {
    const int64_t row = y == 0 ? 0 : std::min<int64_t>(static_cast<int64_t>((y - 1) * r), mask.height - 1);
    for (int64_t j = 0; j < mask.width; ++j) {
      // Offsets count bytes and may fall inside a pixel; using the same offset in source and
      // target keeps the colour bytes matched. A 256-wide mask on 640 pixels steps 10 bytes but
      // copies 14, and the next cell overwrites the overlap.
      const auto offset = static_cast<int64_t>(j * k * 4.0 + static_cast<double>(y * w * 4));
      if (offset + span > s) continue;
      const Bytes& from = reveal(mask.bytes[row * mask.width + j]) ? p.newPage : p.oldPage;
      CopyBytes(p.output, offset, from, offset, span);
    }
  }
}

}  // namespace

void Stepped(Pictures& p, int32_t type, int32_t n, int32_t l, const Mask& mask) {
  const int64_t w = p.width, h = p.height, s = w * h * 4, N = n, L = l;
  // n must not be zero, whatever the type. For 480 rows and n = 10, l = 9 gives 144 rows, while l
  // = 0 gives 576, clipped to 480.
  const int64_t rows = std::min((N - L + 2) * (h / N) * w * 4, s);
  const int64_t cols = std::min((N - L + 1) * (w / N) * 4, w * 4);
  switch (type) {
    case 1:
      MaskWipe(p, static_cast<int32_t>(255.0 / N * L), mask);
      break;
    case 2:
      CopyBytes(p.output, s - rows, p.newPage, s - rows, rows);
      break;
    case 3:
      CopyBytes(p.output, 0, p.newPage, 0, rows);
      break;
    case 6:
      CopyBytes(p.output, s - rows, p.newPage, 0, rows);
      break;
    case 7:
      CopyBytes(p.output, 0, p.newPage, s - rows, rows);
      break;
    case 4:
    case 5:
    case 8:
    case 9:
      for (int64_t y = 0; y < h; ++y) {
        const int64_t row = y * w * 4;
        const int64_t left = 0, right = w * 4 - cols;
        const int64_t to = type == 4 || type == 8 ? left : right;
        // Types 4 and 5 uncover the page in place; 8 and 9 read from the opposite edge, so the
        // page slides in.
        const int64_t from = type == 4 ? left : type == 5 ? right : type == 8 ? right : left;
        CopyBytes(p.output, row + to, p.newPage, row + from, cols);
      }
      break;
    case 10:
    case 11:
      for (int64_t i = 0; i <= h / N; ++i) {
        const int64_t b = i * N * w * 4;
        const int64_t band = (N - L) * w * 4;
        int64_t shift = 0;
        if (type == 11) {
          shift = std::max<int64_t>(N * w * 4 - band, 0);
          // The last band may be cut short: with h = 100, N = 8 and L = 5, the band at row 96
          // lowers its shift from 5 rows to 1, so its 3 rows end at row 100.
          if (b + shift + band > s) shift = std::max<int64_t>(s - b - band, 0);
        }
        if (b + shift + band > s) continue;
        CopyBytes(p.output, b, p.newPage, b + shift, band);
      }
      break;
    case 12: {
      const int64_t a = std::min<int64_t>(static_cast<int64_t>(255.0 / N * (N - L)), 255);
      for (int64_t i = 0; i < s; ++i) {
        if (i % 4 == 3) continue;
        // The weights add up to 255 but the shift divides by 256, so 255 on both pages gives 254.
        p.output[i] = static_cast<uint8_t>((p.oldPage[i] * (255 - a) + p.newPage[i] * a) >> 8);
      }
      break;
    }
    default:
      break;
  }
}

void Burn(Pictures& p, const std::vector<int32_t>& noise, int32_t minimum, int32_t maximum, double progress) {
  // The extra 30 lets the three colour bands move past the range. For noise from 0 to 100 at
  // progress 0.5, v is 65: values below 35 show the new page, 35 to 64 the bands, the rest the old
  // page.
  const int32_t v = static_cast<int32_t>((maximum - minimum + 30) * progress) + minimum;
  for (int64_t i = 0; i < int64_t{p.width} * p.height; ++i) {
    const int32_t g = noise[i];
    uint8_t bgr[3];
    const uint8_t* from = nullptr;
    if (g < v - 30) {
      from = &p.newPage[i * 4];
    } else if (g < v - 20) {
      bgr[0] = 0, bgr[1] = 0, bgr[2] = 128;
      from = bgr;
    } else if (g < v - 10) {
      bgr[0] = 0, bgr[1] = 255, bgr[2] = 255;
      from = bgr;
    } else if (g < v) {
      bgr[0] = 0, bgr[1] = 96, bgr[2] = 255;
      from = bgr;
    } else {
      from = &p.oldPage[i * 4];
    }
    for (int k = 0; k < 3; ++k) p.output[i * 4 + k] = from[k];
  }
}

void Explosion(Pictures& p, const std::vector<int32_t>& rows, const std::vector<int32_t>& columns,
               bool turned, double progress) {
  p.output = p.newPage;
  const int64_t w = p.width, h = p.height;
  const int64_t q = static_cast<int64_t>(progress * 1024.0);
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      const int64_t i = y * w + x;
      // Squaring makes pixels start slowly: at progress 0.5, q is 512 and a pixel 100 columns from
      // its target has moved 25.
      const int64_t tx = x + (columns[i] - x) * q * q / 1048576;
      const int64_t ty = y + (rows[i] - y) * q * q / 1048576;
      if (tx < 0 || tx >= w || ty < 0 || ty >= h) continue;
      if (!turned) {
        CopyBytes(p.output, Pixel(p, ty, tx), p.oldPage, i * 4, 4);
      } else {
        CopyBytes(p.output, Pixel(p, h - 1 - ty, w - 1 - tx), p.oldPage, (w * h - 1 - i) * 4, 4);
      }
    }
  }
}

void Roll(Pictures& p, const std::vector<int32_t>& columns, const std::vector<int32_t>& rows,
          const std::vector<float>& shade, bool oldRolls, int32_t position) {
  const Bytes& rolled = oldRolls ? p.oldPage : p.newPage;
  p.output = oldRolls ? p.newPage : p.oldPage;
  const int64_t w = p.width, h = p.height, P = position, L = 250;
  auto inside = [&](int64_t y, int64_t x) { return y >= 0 && y < h && x >= 0 && x < w; };
  // Rows go bottom-up because the folded-over part lands more than 125 rows below its source,
  // where the flat pixels must already be drawn for it to stay on top.
  for (int64_t y = h - 1; y >= 0; --y) {
    for (int64_t x = 0; x < w; ++x) {
      const int64_t d = x - y;
      if (d <= P) {
        CopyBytes(p.output, Pixel(p, y, x), rolled, Pixel(p, y, x), 4);
      } else if (d <= P + L) {
        const int64_t i = d - P;
        if (i >= L) continue;
        const int64_t ty = y + rows[i], tx = P + y + columns[i];
        if (!inside(ty, tx)) continue;
        for (int k = 0; k < 3; ++k) {
          p.output[Pixel(p, ty, tx) + k] = static_cast<uint8_t>(rolled[Pixel(p, y, x) + k] * shade[i]);
        }
        p.output[Pixel(p, ty, tx) + 3] = rolled[Pixel(p, y, x) + 3];
      } else {
        // Swapping x and y mirrors the page across a diagonal: at P = 0, column 300 of row 10
        // lands at row 175, column 135.
        const int64_t ty = x + 125 - P - L, tx = y + 125 + P;
        if (!inside(ty, tx)) continue;
        CopyBytes(p.output, Pixel(p, ty, tx), rolled, Pixel(p, y, x), 4);
      }
    }
  }
}

}  // namespace kov::reference
