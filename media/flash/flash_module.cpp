// The entry of the web-engine module for Flash objects. The player loads the module at the
// first Flash object and makes the kind through this function, so that a project without
// such objects never loads the engine.
#include <memory>

#include "media/flash/flash_host.h"
#include "media/flash/flash_kind.h"
#include "media/windowed/windowed_objects.h"

// Takes `window`; the caller owns the kind returned.
extern "C" __attribute__((visibility("default"))) kov::IWindowedKind* kov_make_flash_kind(
    kov::IFlashHostWindow* window) {
  return kov::MakeFlashKind(std::unique_ptr<kov::IFlashHostWindow>(window)).release();
}
