#include "player/document/embedded_file.h"

#include "player/pages/bounded_inflate.h"

namespace kov {

namespace {

constexpr int kFirstPackedVersion = 11;
constexpr const char* kInflateFailed = "Uncompression failed (Embedded Sound)";

// A length that must be followed by that many bytes; a negative one cannot be, and the
// stream cannot be read past it.
size_t FollowingLength(int32_t n, const ArchiveReader& ar) {
  if (n < 0) throw ArchiveException(ArchiveException::Cause::BadLength, ar.Position());
  return static_cast<size_t>(n);
}

}  // namespace

void EmbeddedFile::Serialize(ArchiveReader& ar, RecordReadContext& ctx) {
  m_kind = ar.ReadInt();
  if (ar.Version() < kFirstPackedVersion) {
    m_size = ar.ReadInt();
    if (m_size > 0) m_data = ar.ReadBytes(static_cast<size_t>(m_size));
  } else {
    ReadPacked(ar, ctx);
  }
  m_name = ar.ReadString();
}

void EmbeddedFile::ReadPacked(ArchiveReader& ar, RecordReadContext& ctx) {
  m_size = ar.ReadInt();
  m_data.clear();
  m_packed.clear();
  m_dataValid = true;
  if (m_size == 0) return;
  const int32_t packed = ar.ReadInt();
  if (packed == 0) {
    m_data = ar.ReadBytes(FollowingLength(m_size, ar));
    return;
  }
  const std::span<const uint8_t> bytes = ar.ReadSpan(FollowingLength(packed, ar));
  if (m_size < 0) {
    m_dataValid = false;
    ctx.AddMessage(kInflateFailed);
    return;
  }
  if (IsExtracted()) {
    // Checked here to inflate to their size, without keeping what they inflate to.
    const InflateStreamResult checked =
        InflateBoundedTo(bytes, static_cast<uint64_t>(m_size), [](std::span<const uint8_t>) { return true; });
    if (checked.complete && checked.produced == static_cast<uint64_t>(m_size)) {
      m_packed.assign(bytes.begin(), bytes.end());
    } else {
      m_dataValid = false;
      ctx.AddMessage(kInflateFailed);
    }
    return;
  }
  InflateResult inflated = InflateBounded(bytes, static_cast<size_t>(m_size));
  m_data = std::move(inflated.bytes);
  if (!inflated.complete || m_data.size() != static_cast<size_t>(m_size)) {
    m_dataValid = false;
    ctx.AddMessage(kInflateFailed);
  }
}

}  // namespace kov
