// The one loader of plug-in libraries, for plug-in objects and transitions alike. Names
// come from projects written on Windows ("Plugins\Wave.dll"); the library found is an
// ELF ".so" in the program folder or its "Plugins" folder, nowhere else, and only the
// functions it defines itself can be looked up.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// The paths tried for `name` (UTF-8) in program folder `folder`, in order, as written:
// the name itself when it holds a "\", else folder\name; then folder\file part; then
// folder\Plugins\file part.
std::vector<std::string> PluginCandidates(std::string_view name, std::string_view folder);

// A candidate as the file system opens it: each level found without regard to case, a
// final ".dll" (any case) turned into ".so".
std::string NativeLibraryPath(std::string_view candidate);

// True when `nativePath` names a file directly in `folder` or in its "Plugins" folder
// (any case), symbolic links and ".." resolved in the folders.
bool IsInPluginFolders(const std::string& nativePath, std::string_view folder);

// True when `name` is an export that the scripts' PluginRun may call: one of the
// interface's exports that take arguments or make objects is not.
bool IsCallableExportName(std::string_view name);

class PluginLibrary {
 public:
  // The first candidate that lies in the two folders and loads, or null with the
  // loader's text in `error`.
  static std::unique_ptr<PluginLibrary> Load(std::string_view name, std::string_view folder,
                                             std::string* error = nullptr);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The export `name` when it is a function defined in this library's own file; null
  // for a missing name, a data symbol, or a symbol of a library it depends on.
  void* Function(const char* name) const;
  template <typename F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Function(name));
  }

  const std::string& Path() const { return m_path; }

 private:
  PluginLibrary(void* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
  void* m_handle;
  std::string m_path;
};

}  // namespace kov
