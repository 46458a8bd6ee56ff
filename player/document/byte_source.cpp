#include "player/document/byte_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace kov {

bool MemoryByteSource::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  if (offset > m_bytes.size() || out.size() > m_bytes.size() - offset) return false;
  std::memcpy(out.data(), m_bytes.data() + offset, out.size());
  return true;
}

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::string& path, std::string* cause) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  struct stat st {};
  int err = errno;
  if (file) {
    // A folder or a device opens under Linux but is no file to read a project from.
    if (fstat(fileno(file), &st) != 0)
      err = errno;
    else if (!S_ISREG(st.st_mode))
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else
      err = 0;
    if (err != 0) {
      std::fclose(file);
      file = nullptr;
    }
  }
  if (!file) {
    if (cause) *cause = std::strerror(err);
    return nullptr;
  }
  return std::unique_ptr<FileByteSource>(new FileByteSource(file, static_cast<uint64_t>(st.st_size)));
}

FileByteSource::~FileByteSource() {
  std::fclose(m_file);
}

bool FileByteSource::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  if (offset > m_size || out.size() > m_size - offset) return false;
  if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(out.data(), 1, out.size(), m_file) == out.size();
}

}  // namespace kov
