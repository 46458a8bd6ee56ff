// The external program object's part in the windowed-object machinery: the host is made at
// the first show of a visible object with a command, from the object's settings, and at
// page leave the program is closed or ended and the host freed only when the object asks
// for it; otherwise both stay, hidden, for the next entry.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "media/externalapp/external_app_wnd.h"
#include "media/windowed/windowed_objects.h"

namespace kov {

class CPageObject;

// ExternalAppSettings from the object's fields, its texts passed through `expand` (the
// path macros).
ExternalAppSettings ExternalAppSettingsOf(const CPageObject& object, QWidget* parent,
                                          const std::function<std::string(std::string_view)>& expand);

// `services.windows` none: the X server's, when the application runs on one.
std::unique_ptr<IWindowedKind> MakeExternalAppKind(ExternalAppServices services,
                                                   std::function<std::string(std::string_view)> expand);

}  // namespace kov
