/*
 * Decides whether a byte span begins with an EMF header record and copies out the fields playback
 * needs. ReadEmfHeader checks length, record type, record size and signature before it fills
 * anything through the little-endian readers U32 and I32.
 */
#include "imaging/emf_header.h"

#include <cstddef>

namespace kov {

namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kHeaderSize = 88;

uint32_t U32(std::span<const uint8_t> b, size_t off) {
  return uint32_t{b[off]} | (uint32_t{b[off + 1]} << 8) | (uint32_t{b[off + 2]} << 16) |
         (uint32_t{b[off + 3]} << 24);
}

int32_t I32(std::span<const uint8_t> b, size_t off) {
  return static_cast<int32_t>(U32(b, off));
}

}  // namespace

bool ReadEmfHeader(std::span<const uint8_t> emf, EmfHeader* header) {
  // The fixed offsets read below all end by byte 88, so this one length test covers every U32 and
  // I32 call.
  if (emf.size() < kHeaderSize) return false;
  const uint32_t size = U32(emf, 4);
  if (U32(emf, 0) != kEmrHeader || size < kHeaderSize || size % 4 != 0 || size > emf.size() ||
      U32(emf, 40) != kEmfSignature)
    return false;
  EmfHeader h;
  h.bounds = Rect{I32(emf, 8), I32(emf, 12), I32(emf, 16), I32(emf, 20)};
  h.frame = Rect{I32(emf, 24), I32(emf, 28), I32(emf, 32), I32(emf, 36)};
  h.recordCount = U32(emf, 52);
  h.handleCount = static_cast<uint16_t>(U32(emf, 56) & 0xFFFF);
  h.device = Size{I32(emf, 72), I32(emf, 76)};
  h.millimeters = Size{I32(emf, 80), I32(emf, 84)};
  if (header) *header = h;
  return true;
}

}  // namespace kov
