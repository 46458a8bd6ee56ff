/*
 * Loads the web-engine module with dlopen when one of its functions is first asked for, and hands
 * out its functions by name. LazyKind puts off making a windowed kind until its first object is
 * made, so a project without such objects need not load the module through it.
 * PrepareWebEngineBeforeApplication must run before the engine starts, as it sets an environment
 * variable the engine reads.
 */
#include "player/app/web_engine_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>
#include <string>

#include "media/windowed/windowed_objects.h"
#include "platform/base/winpath.h"
#include "player/app/player_dlg.h"

namespace kov {

namespace {

constexpr const char* kModuleName = "kovplayer-web.so";

void* LoadModule() {
  std::string reasons;
  // The program's own folder is tried before the built-in one, and the first module that loads
  // wins.
  for (const std::string& folder : {FolderPart(CurrentProgramFile()), std::string(KOV_WEB_MODULE_DIR)}) {
    if (folder.empty()) continue;
    const std::string path = folder + "/" + kModuleName;
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      // The start function is optional: a module without it still counts as loaded.
      if (auto start = reinterpret_cast<void (*)()>(::dlsym(handle, "kov_start_web_engine"))) start();
      return handle;
    }
    if (const char* error = ::dlerror()) reasons += std::string("\n  ") + error;
  }
  qWarning("kovplayer: the web-engine module could not be loaded:%s", reasons.c_str());
  return nullptr;
}

class LazyKind : public IWindowedKind {
 public:
  explicit LazyKind(std::function<std::unique_ptr<IWindowedKind>()> make) : m_make(std::move(make)) {}

  void Make(CPageObject& object, QWidget& parent) override {
    if (m_make) {
      m_kind = m_make();
      // Cleared even when the result is null, so a failed make is not tried again and later
      // objects are passed over.
      m_make = nullptr;
    }
    if (m_kind) m_kind->Make(object, parent);
  }
  bool Leave(CPageObject& object) override { return m_kind ? m_kind->Leave(object) : true; }

 private:
  std::function<std::unique_ptr<IWindowedKind>()> m_make;
  std::unique_ptr<IWindowedKind> m_kind;
};

}  // namespace

void PrepareWebEngineBeforeApplication() {
  // Chromium refuses to run as root with its sandbox on.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void* WebEngineModuleFunction(const char* name) {
  // The static runs LoadModule once, so a failure is remembered too and its warning is not
  // repeated.
  static void* const module = LoadModule();
  if (!module) return nullptr;
  void* function = ::dlsym(module, name);
  if (!function) qWarning("kovplayer: the web-engine module has no %s", name);
  return function;
}

std::unique_ptr<IWindowedKind> MakeLazyKind(std::function<std::unique_ptr<IWindowedKind>()> make) {
  return std::make_unique<LazyKind>(std::move(make));
}

}  // namespace kov
