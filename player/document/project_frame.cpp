#include "player/document/project_frame.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/base/numbers.h"
#include "player/pages/bounded_inflate.h"

namespace kov {

namespace {

constexpr int kFirstWrappedVersion = 13;
constexpr const char* kNewerVersion =
    "This file is corrupted or it was created for new version of KOV player.";
constexpr const char* kInflateFailed = "Uncompression failed (Secure layer)";

// One left-to-right pass, as a string replace does: removing an occurrence can bring
// a new one together ("KOVRKOVRANdelANdel"), and that one stays.
std::string RemoveMagic(std::string_view text) {
  std::string out;
  size_t from = 0;
  for (size_t at; (at = text.find(kProjectMagic, from)) != std::string_view::npos;
       from = at + kProjectMagic.size())
    out.append(text.substr(from, at - from));
  out.append(text.substr(from));
  return out;
}

// The header string, or none when it breaks off.
std::optional<std::string> ReadHeader(ArchiveReader& ar) {
  try {
    return ar.ReadString();
  } catch (const ArchiveException&) {
    return std::nullopt;
  }
}

bool IsProjectHeader(const std::optional<std::string>& header) {
  return header && header->find(kProjectMagic) != std::string::npos;
}

}  // namespace

bool LooksLikeProject(std::span<const uint8_t> head, const CodePage& codePage) {
  ArchiveReader ar(head, codePage);
  return IsProjectHeader(ReadHeader(ar));
}

ArchiveReader ProjectFrame::SettingsReader() const {
  ArchiveReader ar(Stream(), codePage);
  ar.Skip(std::min(settingsOffset, Stream().size()));
  ar.SetVersion(version);
  return ar;
}

ProjectFrame ReadProjectFrame(std::span<const uint8_t> bytes, const CodePage& codePage) {
  ProjectFrame f;
  f.outer = bytes;
  f.codePage = codePage;
  std::vector<uint8_t> owned;  // the stream being read, once it is an inner one
  std::span<const uint8_t> stream = bytes;

  for (int depth = 0;; ++depth) {
    ArchiveReader ar(stream, codePage);
    const std::optional<std::string> header = ReadHeader(ar);
    if (!IsProjectHeader(header)) {
      f.status = LoadOutcome::LoadFailed;
      return f;
    }
    f.version = ParseInt(RemoveMagic(*header));
    ar.SetVersion(f.version);
    if (f.version == 0) {
      f.messages.emplace_back(kNewerVersion);
      f.status = LoadOutcome::BadVersion;
      return f;
    }

    std::vector<uint8_t> next;
    try {
      if (f.version < kFirstWrappedVersion || ar.ReadInt() == 0) {
        f.status = LoadOutcome::Read;
        f.settingsOffset = ar.Position();
        f.wrapperDepth = depth;
        f.inner = std::move(owned);
        return f;
      }
      if (depth == kMaxWrapperDepth) {
        f.status = LoadOutcome::Broken;
        return f;
      }
      const uint32_t size = ar.ReadU32();
      if (size == 0) {
        f.status = LoadOutcome::Empty;
        return f;
      }
      const int32_t stored = ar.ReadInt();
      if (stored == 0) {
        next = ar.ReadBytes(size);
      } else {
        // The buffer grows only as zlib produces, never beyond `size`, so a stated size that
        // the packed bytes cannot fill costs no memory; only what zlib produced is read.
        InflateResult inflated = InflateBounded(ar.ReadSpan(static_cast<uint32_t>(stored)), size);
        if (!inflated.complete || inflated.bytes.size() != size || static_cast<int32_t>(size) < 0)
          f.messages.emplace_back(kInflateFailed);
        next = std::move(inflated.bytes);
      }
    } catch (const ArchiveException&) {
      f.status = LoadOutcome::Broken;
      return f;
    }
    owned = std::move(next);
    stream = owned;
  }
}

}  // namespace kov
