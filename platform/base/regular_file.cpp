/*
 * Opens first and checks afterwards on the descriptor, not the path, so the file examined is the
 * one handed back.
 */
#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kov {

int OpenRegularFile(const char* path, int flags, mode_t mode, struct stat* status) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat own {};
  struct stat& st = status ? *status : own;
  int err = 0;
  if (fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  } else {
    const int fileFlags = fcntl(fd, F_GETFL);
    if (fileFlags < 0 || fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0) err = errno;
  }
  if (err != 0) {
    // close may change errno, so the first failure's code is kept aside and restored.
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

std::FILE* OpenRegularFileForReading(const char* path) {
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor open; on success the stream owns it and fclose closes
  // it.
  if (!file) {
    const int err = errno;
    close(fd);
    errno = err;
  }
  return file;
}

}  // namespace kov
