// The web browser objects' show operations for the page run time: the host made at an
// object's first show, set up from the object's fields and navigated to its text, and
// closed and freed at page leave.
#pragma once
#include <memory>

#include "media/web/web_browser_host.h"
#include "media/windowed/windowed_objects.h"

namespace kov {

class CPageObject;

// The host's options as the object's fields give them.
WebBrowserOptions WebBrowserOptionsOf(const CPageObject& object);

// `owner` is what every host of this kind reaches of the main window.
std::unique_ptr<IWindowedKind> MakeWebBrowserKind(std::unique_ptr<IWebBrowserOwner> owner);

}  // namespace kov
