/*
 * Reads an object's metafile in stored order; a count of 0 reads no further and leaves the bits
 * empty.
 */
#include "player/pages/stored_object_media.h"

#include <algorithm>

namespace kov {

StoredMetafile ReadStoredMetafile(ArchiveReader& ar) {
  StoredMetafile metafile;
  const auto header = ar.ReadSpan(metafile.header.size());
  std::copy(header.begin(), header.end(), metafile.header.begin());
  const uint32_t count = ar.ReadU32();
  if (count != 0) metafile.bits = ar.ReadBytes(count);
  return metafile;
}

}  // namespace kov
