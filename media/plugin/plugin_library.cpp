/*
 * Finds a plug-in library on disk, opens it and looks up its functions. Load turns a name into
 * candidate paths, converts each to a native one, skips those outside the program folder and its
 * Plugins folder, and keeps the first that opens. The PluginLibrary it returns closes the handle
 * when destroyed, so addresses from Function must not be used after that.
 */
#include "media/plugin/plugin_library.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/base/strings.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

constexpr std::string_view kPluginsFolder = "Plugins";

// Exports that read arguments or hand back objects: called bare they would take
// whatever the registers hold.
constexpr std::array<std::string_view, 19> kRefusedExports = {
    "SetString",   "SetIntString", "SetFile",    "SetPath",  "SetData",   "SetParentWindow", "Draw",
    "MouseDown",   "MouseUp",      "RMouseDown", "RMouseUp", "MouseMove", "CreateObject",    "SetBuffer",
    "SetBufferIn", "SetBufferOut", "SetDim",     "SetType",  "Next",
};

// Both sides of a folder comparison pass through here, so links and ".." do not make one folder
// look like two. Parts of the path that do not exist are accepted.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  return error ? path.lexically_normal() : resolved;
}

std::string LastError() {
  // dlerror clears its message when read, so this must directly follow the failed call and works
  // once.
  const char* text = dlerror();
  return text ? text : "";
}

}  // namespace

// For "fx\a.dll" and folder "P" the order is "fx\a.dll", "P\a.dll", "P\Plugins\a.dll". A bare name
// gives the program folder twice, which merely repeats a failed attempt.
std::vector<std::string> PluginCandidates(std::string_view name, std::string_view folder) {
  std::vector<std::string> candidates;
  if (name.find('\\') != std::string_view::npos) {
    candidates.emplace_back(name);
  } else {
    candidates.push_back(std::string(folder) + "\\" + std::string(name));
  }
  const size_t last = name.rfind('\\');
  const std::string_view file = last == std::string_view::npos ? name : name.substr(last + 1);
  candidates.push_back(std::string(folder) + "\\" + std::string(file));
  candidates.push_back(std::string(folder) + "\\" + std::string(kPluginsFolder) + "\\" + std::string(file));
  return candidates;
}

std::string NativeLibraryPath(std::string_view candidate) {
  std::string path(candidate);
  // The size test comes first because a shorter name would make the substr position wrap around
  // and throw.
  if (path.size() >= 4 && CompareNoCase(std::string_view(path).substr(path.size() - 4), ".dll") == 0)
    path.replace(path.size() - 4, 4, ".so");
  return NativePath(path);
}

bool IsInPluginFolders(const std::string& nativePath, std::string_view folder) {
  const std::filesystem::path file(nativePath);
  // Only the parent folder is resolved below, so a last part of ".." would pass with an allowed
  // parent while naming another folder.
  if (!file.has_filename() || file.filename() == "." || file.filename() == "..") return false;
  const std::filesystem::path parent = Resolved(file.parent_path());
  const std::filesystem::path program = Resolved(NativePath(folder));
  if (parent == program) return true;
  return parent == Resolved(NativePath(std::string(folder) + "\\" + std::string(kPluginsFolder)));
}

bool IsCallableExportName(std::string_view name) {
  for (std::string_view refused : kRefusedExports) {
    // The match is case-sensitive, as symbol names are.
    if (name == refused) return false;
  }
  return !name.empty();
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(std::string_view name, std::string_view folder,
                                                   std::string* error) {
  std::string lastError = "no candidate lies in the program folder or its Plugins folder";
  for (const std::string& candidate : PluginCandidates(name, folder)) {
    const std::string path = NativeLibraryPath(candidate);
    if (!IsInPluginFolders(path, folder)) continue;
    const std::string absolute = Resolved(path).string();
    // An absolute path keeps dlopen from searching the system's library folders. RTLD_NOW reports
    // unresolved symbols here instead of at a later call, and RTLD_LOCAL lets several plug-ins
    // export the same names without mixing them.
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, absolute));
    lastError = LastError();
  }
  if (error) *error = lastError;
  return nullptr;
}

PluginLibrary::~PluginLibrary() {
  dlclose(m_handle);
}

void* PluginLibrary::Function(const char* name) const {
  if (name == nullptr || *name == '\0') return nullptr;
  dlerror();
  void* address = dlsym(m_handle, name);
  if (address == nullptr) return nullptr;
  link_map* own = nullptr;
  if (dlinfo(m_handle, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) return nullptr;
  Dl_info info{};
  void* extra = nullptr;
  // The symbol that starts at the address, with the library that defines it.
  link_map* definer = nullptr;
  if (dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) == 0) return nullptr;
  definer = static_cast<link_map*>(extra);
  // dlsym also searches the libraries this one depends on, so a name found there is refused by
  // comparing link maps.
  if (definer != own) return nullptr;
  const ElfW(Sym)* symbol = nullptr;  // x86-64: 64-bit symbols
  // dladdr1 gives one kind of extra result per call, hence the second call for the symbol entry.
  if (dladdr1(address, &info, reinterpret_cast<void**>(const_cast<ElfW(Sym)**>(&symbol)), RTLD_DL_SYMENT) ==
          0 ||
      symbol == nullptr)
    return nullptr;
  const unsigned type = ELF64_ST_TYPE(symbol->st_info);
  // An exported variable has an address too, but calling it would run data as code.
  if (type != STT_FUNC && type != STT_GNU_IFUNC) return nullptr;
  if (info.dli_saddr != address) return nullptr;
  return address;
}

}  // namespace kov
