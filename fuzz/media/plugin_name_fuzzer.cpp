// Feeds arbitrary plug-in names (as projects and scripts give them) to the library search
// and the export check, and checks what must hold for any name: three candidates, the
// last two in the program folder and its Plugins folder; no native path keeps a ".dll"
// ending; a path accepted as inside lies directly in one of the two folders; and a name
// found callable is none of the refused ones. The program folder is an empty scratch
// folder, so nothing is ever loaded.
//
// Input: the name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "media/plugin/plugin_library.h"
#include "platform/base/strings.h"

namespace {

// Made on first use, removed when the process ends.
struct ScratchProgramFolder {
  ScratchProgramFolder()
      : root(std::filesystem::temp_directory_path() / ("kov_plugin_fuzz_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root / "program" / "Plugins");
    folder = std::filesystem::canonical(root / "program").string();
  }
  ~ScratchProgramFolder() {
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  std::filesystem::path root;
  std::string folder;
};

const std::string& ProgramFolder() {
  static const ScratchProgramFolder scratch;
  return scratch.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string& folder = ProgramFolder();
  const auto candidates = kov::PluginCandidates(name, folder);
  if (candidates.size() != 3) std::abort();
  if (!candidates[1].starts_with(folder + "\\") || !candidates[2].starts_with(folder + "\\Plugins\\"))
    std::abort();
  for (const std::string& candidate : candidates) {
    const std::string path = kov::NativeLibraryPath(candidate);
    if (path.size() >= 4 && kov::CompareNoCase(std::string_view(path).substr(path.size() - 4), ".dll") == 0)
      std::abort();
    if (kov::IsInPluginFolders(path, folder)) {
      std::error_code error;
      const auto parent = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), error);
      if (!error && parent != folder && parent != std::filesystem::path(folder) / "Plugins") std::abort();
    }
  }
  // The folders are empty: no name may load.
  if (kov::PluginLibrary::Load(name, folder) != nullptr) std::abort();
  if (kov::IsCallableExportName(name) &&
      (name.empty() || name == "SetString" || name == "Draw" || name == "Next"))
    std::abort();
  return 0;
}
