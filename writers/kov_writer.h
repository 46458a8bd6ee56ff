// Test-only writer of KOV project streams: the header string, the wrapper (stored or
// zlib-compressed) and the stand-alone trailer. Later records are added here as their
// readers arrive; each writes through the archive writer and shares no code with the reader.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "writers/archive_writer.h"

namespace kov {

// "KOVRANdel" followed by the version's digits: the header string a project file starts
// with.
std::string KovHeaderText(int version);

class KovWriter {
 public:
  explicit KovWriter(int version) : m_version(version) {}

  int Version() const { return m_version; }
  ArchiveWriter& Archive() { return m_ar; }
  const std::vector<uint8_t>& Bytes() const { return m_ar.Bytes(); }

  // The header string for this writer's version, or any other header text.
  KovWriter& WriteHeader();
  KovWriter& WriteHeader(std::string_view text, StringForm form = StringForm::Shortest);

  // The wrapped flag of version 13 and later, 0: the settings follow.
  KovWriter& WriteNotWrapped();
  // A wrapper holding `inner` (a whole project stream, header included) as it is.
  KovWriter& WriteStoredWrapper(std::span<const uint8_t> inner);
  // A wrapper holding `inner` compressed with zlib.
  KovWriter& WriteZlibWrapper(std::span<const uint8_t> inner, int level = 9);
  // A wrapper with any field values: wrapped 1, u32 size, int stored, then the payload.
  KovWriter& WriteWrapperFields(uint32_t size, int32_t stored, std::span<const uint8_t> payload);

 private:
  int m_version;
  ArchiveWriter m_ar;
};

// zlib's one-shot compression of `bytes`.
std::vector<uint8_t> ZlibCompress(std::span<const uint8_t> bytes, int level = 9);

// The fields after the appended project, each written with exactly its length
// (shorter texts are padded with NUL bytes).
struct StandaloneTrailerFields {
  std::string flag = std::string(11, '\0');
  std::string mutexName = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
  std::string standalone = "STANDALONE";
  std::optional<uint32_t> blockSize;  // N; by default the project's size plus 49
};

// `program`, then `project`, then the trailer.
std::vector<uint8_t> AppendStandaloneProject(std::span<const uint8_t> program,
                                             std::span<const uint8_t> project,
                                             const StandaloneTrailerFields& fields = {});

}  // namespace kov
