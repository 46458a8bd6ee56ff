// The set-up of one plug-in page object when its project opens: the host made and
// stored in the object, the library loaded, then the object's window, target object,
// pictures, arguments, folder, bounds and scale handed over in that order.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/rect.h"

namespace kov {

class CPageObject;

struct PluginSetup {
  // The folder of the running program file (the file system's form).
  std::string programFolder;
  // The object's text as a path: macros expanded (unset: kept as written).
  std::function<std::string(std::string_view)> expandPathMacros;
  // Object texts are in this code page.
  CodePage codePage = SystemCodePage();
  // The main window's native id; none without a main window.
  std::optional<uintptr_t> mainWindow;
  // The object a name finds, as a source of its rectangle as it is at each call (none
  // once it has gone); an unset result when no object has the name.
  std::function<std::function<std::optional<Rect>()>(std::string_view name)> findTarget;
};

// 1 when the library loaded (the object then holds a loaded host); 0 otherwise, with a
// host that is not loaded.
int CreatePlugin(CPageObject& object, const PluginSetup& setup);

}  // namespace kov
