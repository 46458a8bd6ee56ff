/*
 * Owns one file descriptor from constructor to destructor and reads through it at explicit
 * offsets, so reads share no file position.
 */
#include "imaging/image_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/base/regular_file.h"

namespace kov {

ImageFile::ImageFile(const char* path) : m_fd(OpenRegularFile(path, O_RDONLY)) {}

ImageFile::~ImageFile() {
  if (m_fd >= 0) close(m_fd);
}

size_t ImageFile::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  // A larger offset would turn negative as a 64-bit off_t.
  if (m_fd < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n =
        pread(m_fd, static_cast<uint8_t*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
    // A signal can interrupt pread before it moves a byte; that is no read error, so try again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace kov
