#include "player/document/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/regular_file.h"

namespace kov {

bool MemoryByteSource::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
  if (offset > m_bytes.size() || out.size() > m_bytes.size() - offset) return false;
  std::memcpy(out.data(), m_bytes.data() + offset, out.size());
  return true;
}

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::string& path, std::string* cause) {
  // A folder, a named pipe or a device is no file to read a project from, and a pipe must
  // not hold the player up.
  struct stat st {};
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0, &st);
  std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!file) {
    const int err = errno;
    if (fd >= 0) close(fd);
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
