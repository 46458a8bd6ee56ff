// A temporary file holding given bytes, removed when the object goes; for readers that
// take a path.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

class ScratchFile {
 public:
  explicit ScratchFile(const std::vector<uint8_t>& bytes);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const char* Path() const { return m_path.c_str(); }

 private:
  std::string m_path;
};

}  // namespace kov
