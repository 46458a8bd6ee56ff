// Reads one page or object record from bytes at a format version, catching what ends a
// load, so that tests can look at the fields, the messages and where reading stopped.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "player/document/record_read_context.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"

namespace kov {

struct RecordOutcome {
  RecordReadContext ctx;
  bool failed = false;   // an archive error or a corrupt record ended the read
  bool corrupt = false;  // ... through IRecordContext::Fail
  size_t consumed = 0;
  size_t remaining = 0;
  const std::vector<std::string>& messages() const { return ctx.Messages(); }
};

// The messages a read should collect: the one given, or none for "".
inline std::vector<std::string> ExpectedMessages(const char* message) {
  return *message ? std::vector<std::string>{message} : std::vector<std::string>{};
}

template <typename Record>
RecordOutcome ReadRecord(Record& record, int version, std::span<const uint8_t> bytes,
                         RecordReadContext ctx = RecordReadContext()) {
  RecordOutcome out{std::move(ctx)};
  ArchiveReader ar(bytes);
  ar.SetVersion(version);
  try {
    record.Serialize(ar, out.ctx);
  } catch (const RecordCorruptException&) {
    out.failed = out.corrupt = true;
  } catch (const ArchiveException&) {
    out.failed = true;
  }
  out.consumed = ar.Position();
  out.remaining = ar.Remaining();
  return out;
}

}  // namespace kov
