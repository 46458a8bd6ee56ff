/*
 * Lays out a BMP in one pass: file header, info header, colour table, optional gap, pixels. The
 * sizes and offsets come from the spec up front, so no field is filled in afterwards. The packing
 * functions turn plain top-first pixels into the stored rows that a spec's pixel data expects; the
 * spec itself must state the matching bit count and, for top-down rows, a negative height.
 */
#include "writers/bmp_file_writer.h"

#include <cstddef>

namespace kov {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Padded(size_t rowBytes) {
  return (rowBytes + 3) / 4 * 4;
}

}  // namespace

std::vector<uint8_t> WriteBmpFile(const BmpFileSpec& spec) {
  // At least 40 info bytes are written even when a smaller size is stated, so infoSize 12 still
  // gives 54 header bytes.
  const uint32_t headerBytes = 14 + (spec.infoSize < 40 ? 40 : spec.infoSize);
  const uint32_t offset =
      spec.pixelOffset ? spec.pixelOffset : headerBytes + static_cast<uint32_t>(spec.palette.size()) * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + static_cast<uint32_t>(spec.pixels.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, spec.infoSize);
  Put32(out, static_cast<uint32_t>(spec.width));
  Put32(out, static_cast<uint32_t>(spec.height));
  Put16(out, 1);
  Put16(out, spec.bitCount);
  Put32(out, spec.compression);
  Put32(out, static_cast<uint32_t>(spec.pixels.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, spec.colorsUsed);
  Put32(out, 0);
  out.resize(headerBytes, 0);
  for (uint32_t rgb : spec.palette) {
    out.push_back(static_cast<uint8_t>(rgb >> 16));
    out.push_back(static_cast<uint8_t>(rgb >> 8));
    out.push_back(static_cast<uint8_t>(rgb));
    out.push_back(0);
  }
  // A stated offset past the table is reached with zeros. A smaller one adds no gap: the pixels
  // still follow the table while the header keeps the given value.
  if (out.size() < offset) out.resize(offset, 0);
  out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
  return out;
}

std::vector<uint8_t> PackBmpRows24(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                   bool topDown) {
  const size_t stride = Padded(static_cast<size_t>(width) * 3);
  std::vector<uint8_t> out(stride * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    // For bottom-up rows of height 3, y 0 lands in stored row 2.
    const int32_t stored = topDown ? y : height - 1 - y;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      uint8_t* q = &out[stored * stride + x * 3];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  }
  return out;
}

std::vector<uint8_t> PackBmpRows8(const std::vector<uint8_t>& indices, int32_t width, int32_t height,
                                  bool topDown) {
  const size_t stride = Padded(static_cast<size_t>(width));
  std::vector<uint8_t> out(stride * height, 0);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t stored = topDown ? y : height - 1 - y;
    for (int32_t x = 0; x < width; ++x)
      out[stored * stride + x] = indices[static_cast<size_t>(y) * width + x];
  }
  return out;
}

}  // namespace kov
