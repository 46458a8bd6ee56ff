// The show operations of Flash objects for the windowed-object machinery: the first show
// of a visible object makes its host, loads the movie with the object's settings and
// starts or stops it; page leave closes the host.
#pragma once
#include <memory>

#include "media/flash/flash_control.h"
#include "media/flash/flash_settings.h"

namespace kov {

class CPageObject;
class IFlashHostWindow;
class IWindowedKind;

// The object's settings for its movie.
FlashSettings FlashSettingsOf(const CPageObject& object);

// `window` must outlive the kind and its hosts. Without a factory the program's control
// is made.
std::unique_ptr<IWindowedKind> MakeFlashKind(IFlashHostWindow& window, FlashControlFactory factory = {});
// The same, the kind owning the window.
std::unique_ptr<IWindowedKind> MakeFlashKind(std::unique_ptr<IFlashHostWindow> window,
                                             FlashControlFactory factory = {});

}  // namespace kov
