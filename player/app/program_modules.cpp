/*
 * Loads the player's optional modules at first use and wraps the functions they export as
 * factories and lazy objects. Each module's handle sits in a function-local static, so loading is
 * tried once per process and a failure is remembered as null. Callers then get no graph, no
 * printer or no windowed object instead of an error. The handles are not closed here, which keeps
 * function pointers and objects from the modules valid.
 */
#include "player/app/program_modules.h"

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

// Loads `name`, then runs its function `start` (when given) once.
void* LoadModule(const char* name, const char* start) {
  // Collects the loader's message from each folder that failed, so that the one warning at the end
  // explains them all.
  std::string reasons;
  for (const std::string& folder : {FolderPart(CurrentProgramFile()), std::string(KOV_MODULE_DIR)}) {
    // An empty folder would turn the path into one at the file system's root, such as
    // /kovplayer-web.so.
    if (folder.empty()) continue;
    const std::string path = folder + "/" + name;
    // RTLD_NOW resolves every function at once, so a module with missing symbols fails here, where
    // the next folder can still be tried, and not at some later call.
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (start != nullptr) {
        // A start function the module does not have is passed over, and the module still counts as
        // loaded.
        if (auto run = reinterpret_cast<void (*)()>(::dlsym(handle, start))) run();
      }
      return handle;
    }
    if (const char* error = ::dlerror()) reasons += std::string("\n  ") + error;
  }
  qWarning("kovplayer: the module %s could not be loaded:%s", name, reasons.c_str());
  return nullptr;
}

void* ModuleFunction(void* module, const char* name) {
  if (!module) return nullptr;
  void* function = ::dlsym(module, name);
  if (!function) qWarning("kovplayer: a module has no %s", name);
  return function;
}

// Stands in for a windowed kind until the first object is made, so registering the kind loads
// nothing.
class LazyKind : public IWindowedKind {
 public:
  explicit LazyKind(std::function<std::unique_ptr<IWindowedKind>()> make) : m_make(std::move(make)) {}

  void Make(CPageObject& object, QWidget& parent) override {
    // The maker is dropped after one call, whatever it returned: a failed attempt is not repeated,
    // and what the maker captured is released.
    if (m_make) {
      m_kind = m_make();
      m_make = nullptr;
    }
    if (m_kind) m_kind->Make(object, parent);
  }
  // Without a real kind no object was made through it, so there is nothing to leave and the answer
  // is true.
  bool Leave(CPageObject& object) override { return m_kind ? m_kind->Leave(object) : true; }

 private:
  std::function<std::unique_ptr<IWindowedKind>()> m_make;
  std::unique_ptr<IWindowedKind> m_kind;
};

}  // namespace

void PrepareWebEngineBeforeApplication() {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void* WebEngineModuleFunction(const char* name) {
  static void* const module = LoadModule("kovplayer-web.so", "kov_start_web_engine");
  return ModuleFunction(module, name);
}

namespace {

void* MediaModuleFunction(const char* name) {
  static void* const module = LoadModule("kovplayer-media.so", nullptr);
  return ModuleFunction(module, name);
}

}  // namespace

MediaGraphFactory ModuleMediaGraphFactory() {
  return [](IMediaGraphListener& listener, QWidget* videoParent) -> std::unique_ptr<IMediaGraph> {
    using Make = IMediaGraph* (*)(IMediaGraphListener&, QWidget*);
    // The lookup result is static too, so a missing function is reported once and each later
    // request just returns null.
    static const auto make = reinterpret_cast<Make>(MediaModuleFunction("kov_make_media_graph"));
    if (!make) return nullptr;
    // The module hands over a bare pointer, and the caller owns the graph from here on.
    return std::unique_ptr<IMediaGraph>(make(listener, videoParent));
  };
}

namespace {

void* PrintModuleFunction(const char* name) {
  static void* const module = LoadModule("kovplayer-print.so", nullptr);
  return ModuleFunction(module, name);
}

}  // namespace

QtDialogService::PrinterChooser ModulePrinterChooser() {
  return [](QWidget* parent, const CodePage& codePage,
            const PrintDialogOptions& options) -> std::optional<PrintDialogResult> {
    using Run = bool (*)(QWidget*, const CodePage&, const PrintDialogOptions&, PrintDialogResult&);
    const auto run = reinterpret_cast<Run>(PrintModuleFunction("kov_run_print_dialog"));
    PrintDialogResult result;
    // A missing module and a false answer from the dialog both give an empty result, so the caller
    // cannot tell them apart.
    if (!run || !run(parent, codePage, options, result)) return std::nullopt;
    return result;
  };
}

namespace {

// Made by the module at the first print, so that making the commands loads nothing.
class LazyCommandPrinting : public ICommandPrinting {
 public:
  LazyCommandPrinting(IDialogService& dialogs, std::function<RgbImageHandle()> renderPage, CodePage codePage)
      : m_dialogs(dialogs), m_renderPage(std::move(renderPage)), m_codePage(std::move(codePage)) {}

  void PrintText(std::string_view text, const std::optional<LOGFONT>& font) override {
    if (ICommandPrinting* printing = Printing()) printing->PrintText(text, font);
  }
  void PrintPageImage(int percent, const Rect& rect) override {
    if (ICommandPrinting* printing = Printing()) printing->PrintPageImage(percent, rect);
  }

 private:
  ICommandPrinting* Printing() {
    // While nothing has been made, each print tries again, but the module itself is not loaded a
    // second time.
    if (!m_printing) {
      using Make =
          ICommandPrinting* (*)(IDialogService&, const std::function<RgbImageHandle()>&, const CodePage&);
      if (const auto make = reinterpret_cast<Make>(PrintModuleFunction("kov_make_command_printing")))
        m_printing.reset(make(m_dialogs, m_renderPage, m_codePage));
    }
    return m_printing.get();
  }

  // Held by reference, so the dialog service must outlive this object; the page renderer and code
  // page are its own.
  IDialogService& m_dialogs;
  std::function<RgbImageHandle()> m_renderPage;
  CodePage m_codePage;
  // Declared last and so destroyed first, while the members it was made from still exist.
  std::unique_ptr<ICommandPrinting> m_printing;
};

}  // namespace

std::unique_ptr<ICommandPrinting> ModuleCommandPrinting(IDialogService& dialogs,
                                                        std::function<RgbImageHandle()> renderPage,
                                                        CodePage codePage) {
  return std::make_unique<LazyCommandPrinting>(dialogs, std::move(renderPage), std::move(codePage));
}

std::unique_ptr<IWindowedKind> MakeLazyKind(std::function<std::unique_ptr<IWindowedKind>()> make) {
  return std::make_unique<LazyKind>(std::move(make));
}

}  // namespace kov
