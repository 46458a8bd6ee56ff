// A temporary folder, removed with everything in it when the object goes; for code that
// walks or creates folders.
#pragma once
#include <string>
#include <string_view>

namespace kov {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, without a trailing "/".
  const std::string& Path() const { return m_path; }
  // Writes a file at a path relative to the folder, making its folders; returns its path.
  std::string Write(std::string_view relative, std::string_view bytes) const;
  // Makes a folder (and those above it); returns its path.
  std::string MakeFolder(std::string_view relative) const;

 private:
  std::string m_path;
};

}  // namespace kov
