// The header record of an enhanced metafile (EMF): whether bytes start one, and the fields
// playback needs. Kept apart from the player so that the record readers, which never draw,
// can tell a metafile from other bytes.
#pragma once
#include <cstdint>
#include <span>

#include "platform/base/rect.h"

namespace kov {

struct EmfHeader {
  Rect bounds;       // device units of the reference device, inclusive
  Rect frame;        // 0.01 mm, inclusive
  Size device;       // reference device in pixels
  Size millimeters;  // reference device in millimetres
  uint32_t recordCount = 0;
  uint16_t handleCount = 0;
};

// Reads the header record; false when the bytes do not start an enhanced metafile.
bool ReadEmfHeader(std::span<const uint8_t> emf, EmfHeader* header);

}  // namespace kov
