/*
 * Builds the outer layers of a project stream: header text, the optional wrapper around a whole
 * inner stream, and the trailer that follows a project appended to a program. The KovWriter
 * methods append to one archive in call order and return the writer, so the caller's chain decides
 * the layout.
 */
#include "writers/kov_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace kov {

std::string KovHeaderText(int version) {
  return "KOVRANdel" + std::to_string(version);
}

KovWriter& KovWriter::WriteHeader() {
  return WriteHeader(KovHeaderText(m_version));
}

KovWriter& KovWriter::WriteHeader(std::string_view text, StringForm form) {
  m_ar.WriteString(text, form);
  return *this;
}

KovWriter& KovWriter::WriteNotWrapped() {
  m_ar.WriteInt(0);
  return *this;
}

KovWriter& KovWriter::WriteWrapperFields(uint32_t size, int32_t stored, std::span<const uint8_t> payload) {
  m_ar.WriteInt(1).WriteU32(size).WriteInt(stored).WriteRaw(payload);
  return *this;
}

// A stored value of 0 marks the payload as not compressed; size is then the payload's own length.
KovWriter& KovWriter::WriteStoredWrapper(std::span<const uint8_t> inner) {
  return WriteWrapperFields(static_cast<uint32_t>(inner.size()), 0, inner);
}

// size is the length before packing and stored the length after it. Even empty input packs to a
// non-empty zlib stream, so stored does not become 0 here.
KovWriter& KovWriter::WriteZlibWrapper(std::span<const uint8_t> inner, int level) {
  const std::vector<uint8_t> packed = ZlibCompress(inner, level);
  return WriteWrapperFields(static_cast<uint32_t>(inner.size()), static_cast<int32_t>(packed.size()), packed);
}

std::vector<uint8_t> ZlibCompress(std::span<const uint8_t> bytes, int level) {
  // compress2 takes the capacity in length and leaves the real size there, so the worst-case
  // buffer is cut down afterwards.
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> packed(length);
  if (compress2(packed.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  packed.resize(length);
  return packed;
}

namespace {

void AppendFixed(std::vector<uint8_t>& out, const std::string& text, size_t length) {
  std::string field = text;
  // Pads a short text with NULs and cuts a long one, which keeps the later fields at fixed
  // offsets.
  field.resize(length, '\0');
  out.insert(out.end(), field.begin(), field.end());
}

}  // namespace

std::vector<uint8_t> AppendStandaloneProject(std::span<const uint8_t> program,
                                             std::span<const uint8_t> project,
                                             const StandaloneTrailerFields& fields) {
  std::vector<uint8_t> out(program.begin(), program.end());
  out.insert(out.end(), project.begin(), project.end());
  AppendFixed(out, fields.flag, 11);
  AppendFixed(out, fields.mutexName, 38);
  AppendFixed(out, fields.standalone, 10);
  // 49 equals the flag and mutex fields together (11 + 38). A 100-byte project gives 149, written
  // low byte first as 95 00 00 00.
  const uint32_t n = fields.blockSize.value_or(static_cast<uint32_t>(project.size() + 49));
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(n >> shift));
  return out;
}

}  // namespace kov
