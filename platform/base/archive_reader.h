// The loading archive: the little-endian record encoding every project record is read
// through (ints, u32, bytes, doubles, raw blocks, strings in their four length forms).
// It stands in for the framework's load archive over a memory file.
//
// A value that runs past the end throws ArchiveException, as the framework's archive did;
// that is the record-reading protocol (the readers of pages, objects and scripts let it
// pass), and the function that started the load catches it. Every length is checked
// against the bytes that remain before anything is allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/codepage.h"

namespace kov {

class ArchiveException : public std::runtime_error {
 public:
  enum class Cause { EndOfFile, BadLength };
  ArchiveException(Cause cause, size_t offset);
  Cause GetCause() const { return m_cause; }
  size_t Offset() const { return m_offset; }

 private:
  Cause m_cause;
  size_t m_offset;
};

class ArchiveReader {
 public:
  // `bytes` must outlive the reader. 16-bit strings are converted into `codePage`.
  explicit ArchiveReader(std::span<const uint8_t> bytes, const CodePage& codePage = SystemCodePage());

  int32_t ReadInt();
  uint32_t ReadU32();
  uint16_t ReadU16();
  int16_t ReadI16();
  uint8_t ReadByte();
  double ReadDouble();
  std::string ReadString();
  // n bytes as they are; throws before allocating when n exceeds what remains.
  std::vector<uint8_t> ReadBytes(size_t n);
  std::span<const uint8_t> ReadSpan(size_t n);
  void Skip(size_t n);

  // Throws BadLength unless `count` items of at least `minBytesEach` bytes can still
  // follow; lets a reader refuse a huge count before it reserves or loops.
  void RequireItems(uint64_t count, size_t minBytesEach) const;

  size_t Position() const { return m_pos; }
  size_t Remaining() const { return m_bytes.size() - m_pos; }
  bool AtEnd() const { return m_pos == m_bytes.size(); }
  std::span<const uint8_t> Bytes() const { return m_bytes; }

  // The format version of the header being read; record readers consult it.
  int Version() const { return m_version; }
  void SetVersion(int version) { m_version = version; }

  const CodePage& GetCodePage() const { return m_codePage; }

 private:
  void Need(size_t n) const;

  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
  int m_version = 0;
  CodePage m_codePage;
};

}  // namespace kov
