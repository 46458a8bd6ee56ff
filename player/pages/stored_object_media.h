// The metafile of an object as its record carries it, kept until the metafile holder
// takes it over: the placeable header and the EMF bits.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/archive_reader.h"

namespace kov {

struct StoredMetafile {
  std::array<uint8_t, 24> header{};
  std::vector<uint8_t> bits;  // empty when the record holds no picture
};

// The metafile record: 24 header bytes, a 32-bit count, that many bytes.
StoredMetafile ReadStoredMetafile(ArchiveReader& ar);

}  // namespace kov
