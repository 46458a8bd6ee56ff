// The parts of the player that cost tens of milliseconds and megabytes to load live in
// modules of their own, loaded at the first object that needs them, from the program's
// folder, else from where the build put them; their symbols bind to the program's own
// copies of everything both contain. One module holds the objects shown by Qt WebEngine,
// one the media graph (GStreamer) of video and MCI objects, one printing.
#pragma once
#include <functional>
#include <memory>

#include "imaging/rgb_image.h"
#include "media/video/media_graph.h"
#include "platform/qt/services/qt_dialog_service.h"
#include "player/app/commands/command_services.h"

namespace kov {

class IWindowedKind;

// Before the application object: run as root, the engine's sandbox off (it refuses to
// start otherwise). The engine's GL set-up waits for the module.
void PrepareWebEngineBeforeApplication();

// The web-engine module's function `name`, loading the module at the first call; null when
// the module or the function is missing (the reason goes to the debug output once).
void* WebEngineModuleFunction(const char* name);

// Graphs made by the media module, loaded at the first graph; without the module the
// factory makes none.
MediaGraphFactory ModuleMediaGraphFactory();

// The print dialog and the commands' printing from the print module, loaded at the first
// dialog or print; without the module there is no printer and nothing prints.
QtDialogService::PrinterChooser ModulePrinterChooser();
std::unique_ptr<ICommandPrinting> ModuleCommandPrinting(IDialogService& dialogs,
                                                        std::function<RgbImageHandle()> renderPage,
                                                        CodePage codePage);

// A kind whose operations are made at the first object that needs them; until then, and
// when they cannot be made, the kind makes nothing.
std::unique_ptr<IWindowedKind> MakeLazyKind(std::function<std::unique_ptr<IWindowedKind>()> make);

// A kind made at its first object by the web-engine module's function `function`, which
// takes the main window's side of the kind (made then by `makeWindow`) and returns the kind.
template <typename Window>
std::unique_ptr<IWindowedKind> MakeModuleKind(const char* function, std::function<Window*()> makeWindow) {
  return MakeLazyKind([function, makeWindow = std::move(makeWindow)]() -> std::unique_ptr<IWindowedKind> {
    auto make = reinterpret_cast<IWindowedKind* (*)(Window*)>(WebEngineModuleFunction(function));
    if (!make) return nullptr;
    return std::unique_ptr<IWindowedKind>(make(makeWindow()));
  });
}

}  // namespace kov
