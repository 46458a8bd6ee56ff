// Files opened by path without hanging on what is not a file: an ordinary open of a named
// pipe waits for its other end, and a device may never answer. The open itself does not
// block, anything but a regular file is refused, and the descriptor handed back blocks as
// usual.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>

namespace kov {

// open(2) of `path` with `flags` (and `mode` for O_CREAT), close-on-exec; -1 with errno
// set when the open fails or the path is no regular file (EISDIR for a folder, EINVAL for
// a pipe, socket or device). `status`, when given, receives the file's status.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0, struct stat* status = nullptr);
// The same open for reading, as a stream opened "rb"; null with errno set.
std::FILE* OpenRegularFileForReading(const char* path);

}  // namespace kov
