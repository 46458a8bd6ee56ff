/*
 * Encodes every image first, then writes the directory and appends the encoded images in the same
 * order. The directory comes first in the file but needs each image's byte count, which is why the
 * bodies are built beforehand.
 */
#include "writers/cur_file_writer.h"

#include <cstddef>

namespace kov {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> ImageBytes(const CurImageSpec& spec) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(spec.width));
  Put32(out, static_cast<uint32_t>(spec.height * 2));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = spec.height - 1; y >= 0; --y) {
    for (int x = 0; x < spec.width; ++x) Put32(out, spec.argb[static_cast<size_t>(y * spec.width + x)]);
  }
  // One bit per pixel, rounded up to whole 32-bit words: width 32 takes 4 bytes a row, width 33
  // takes 8.
  const int maskStride = ((spec.width + 31) / 32) * 4;
  for (int y = spec.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(maskStride), 0);
    for (int x = 0; x < spec.width; ++x) {
      if ((spec.argb[static_cast<size_t>(y * spec.width + x)] >> 24) == 0) {
        // The leftmost pixel is the highest bit: x 10 sets 0x20 in byte 1.
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> WriteCurFile(const std::vector<CurImageSpec>& images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const CurImageSpec& spec : images) bodies.push_back(ImageBytes(spec));

  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 2);
  Put16(out, static_cast<uint32_t>(images.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry, so at 38 for two images.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const CurImageSpec& spec = images[i];
    // A width of 256 becomes 0, which the format reads as 256.
    out.push_back(static_cast<uint8_t>(spec.width & 0xFF));
    out.push_back(static_cast<uint8_t>(spec.height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    Put16(out, spec.hotX);
    Put16(out, spec.hotY);
    Put32(out, spec.statedSize ? spec.statedSize : static_cast<uint32_t>(bodies[i].size()));
    Put32(out, spec.statedOffset ? spec.statedOffset : offset);
    // Advances by the true size even when a stated one was written, so a wrong entry does not
    // shift the offsets of later ones.
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace kov
