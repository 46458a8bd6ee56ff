// The animated picture and the metafile of an object as its record carries them, kept
// until their decoders take them over: the GIF bytes as stored (the stream begins at
// their fifth byte), and the metafile record's placeable header and EMF bits.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/archive_reader.h"

namespace kov {

struct StoredGif {
  std::vector<uint8_t> bytes;
};

struct StoredMetafile {
  std::array<uint8_t, 24> header{};
  std::vector<uint8_t> bits;  // empty when the record holds no picture
};

// The metafile record: 24 header bytes, a 32-bit count, that many bytes.
StoredMetafile ReadStoredMetafile(ArchiveReader& ar);

}  // namespace kov
