// A picture file that a loader reads by path. A project or a script names the file, so it
// may be anything: it is opened as platform/base/regular_file.h opens files, which refuses
// what is not a regular file instead of waiting on a named pipe or a device.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kov {

class ImageFile {
 public:
  // Opens the regular file at path for reading; IsOpen() says whether that worked.
  explicit ImageFile(const char* path);
  ~ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to size bytes from offset; the count read, short at the end of the file or
  // where a read error stopped it.
  size_t ReadAt(uint64_t offset, void* buffer, size_t size) const;

 private:
  int m_fd = -1;
};

}  // namespace kov
