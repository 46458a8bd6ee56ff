/*
 * Makes a uniquely named folder under the system's temporary one; Write and MakeFolder build paths
 * below it, and the destructor deletes the whole tree.
 */
#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace kov {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kov-folder-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports failure without throwing, which would end the program in
  // a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::Write(std::string_view relative, std::string_view bytes) const {
  // An absolute `relative` would replace m_path here.
  const std::filesystem::path path = std::filesystem::path(m_path) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also sets the stream's error state, so this catches both.
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path.string();
}

std::string ScratchFolder::MakeFolder(std::string_view relative) const {
  const std::filesystem::path path = std::filesystem::path(m_path) / relative;
  std::filesystem::create_directories(path);
  return path.string();
}

}  // namespace kov
