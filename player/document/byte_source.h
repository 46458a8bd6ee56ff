// Random access to the bytes of a file, so that the stand-alone trailer and the project
// appended before it can be read without loading the whole program file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace kov {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Fills all of `out` from `offset`; false when those bytes cannot be read.
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
};

// Bytes already in memory; they must outlive the source.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  uint64_t Size() const override { return m_bytes.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  std::span<const uint8_t> m_bytes;
};

// A file opened for reading.
class FileByteSource : public ByteSource {
 public:
  // Null when the file cannot be opened; `cause` then receives the system's reason.
  static std::unique_ptr<FileByteSource> Open(const std::string& path, std::string* cause = nullptr);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  uint64_t Size() const override { return m_size; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

 private:
  FileByteSource(std::FILE* file, uint64_t size) : m_file(file), m_size(size) {}
  std::FILE* m_file;
  uint64_t m_size;
};

}  // namespace kov
