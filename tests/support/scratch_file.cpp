/*
 * Makes a uniquely named file in the system's temporary folder, fills it before the constructor
 * returns, and unlinks it in the destructor.
 */
#include "tests/support/scratch_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kov {

ScratchFile::ScratchFile(const std::vector<uint8_t>& bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kov-scratch-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot make a scratch file");
  m_path = pattern;
  size_t done = 0;
  // write may take only part of the bytes, so the loop resumes at done.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      // A throwing constructor gets no destructor call.
      unlink(m_path.c_str());
      throw std::runtime_error("cannot write a scratch file");
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
}

ScratchFile::~ScratchFile() {
  unlink(m_path.c_str());
}

}  // namespace kov
