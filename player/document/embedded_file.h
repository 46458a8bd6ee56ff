// One file embedded in a project: sounds, cursors and any file a project names through
// "<Embedded>". The kind says what becomes of it when it is read (CEmbeddedFileStore).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "player/document/record_read_context.h"

namespace kov {

// Kinds 1 to 7 are sounds (wav, mod, mid, s3m, xm, it, rmi); 0, 8 and 9 other data; all
// of these stay in memory. Kinds from 10 on must exist as files and are extracted.
inline constexpr int kFirstSoundKind = 1;
inline constexpr int kLastSoundKind = 7;
inline constexpr int kFirstExtractedKind = 10;

class EmbeddedFile {
 public:
  // The record: int kind; the data (before version 11 an int size and that many raw
  // bytes, from version 11 the packed form of ReadPacked); the name.
  void Serialize(ArchiveReader& ar, RecordReadContext& ctx);
  // int size (0: no data); int packed: 0 means size raw bytes follow, any other value
  // is the length of the zlib bytes that follow and inflate to size bytes.
  void ReadPacked(ArchiveReader& ar, RecordReadContext& ctx);

  bool IsExtracted() const { return m_kind >= kFirstExtractedKind; }

  int32_t m_kind = 0;
  std::vector<uint8_t> m_data;
  // Packed data of an extracted kind: they are inflated only into their file, in pieces.
  std::vector<uint8_t> m_packed;
  int32_t m_size = 0;       // as stored
  bool m_dataValid = true;  // false when packed data did not inflate to their size
  std::string m_name;
};

}  // namespace kov
