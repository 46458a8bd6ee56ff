// Finding the started program's main window among the top-level windows: the first, top
// of the stack first, that belongs to the process, has a title that is not one of the
// helper windows', holds the find text and not the exclude text, and (without a find
// text) has no owner.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "media/externalapp/window_system.h"
#include "platform/base/codepage.h"

namespace kov {

struct ProgramWindowSearch {
  int pid = -1;
  std::string findText;     // code page; empty: none
  std::string excludeText;  // code page; empty: none
};

// The title as the search compares it (code page): the helper windows' titles count as
// empty.
std::string SearchTitle(std::string_view utf8Title, const CodePage& codePage);

std::optional<NativeWindowId> FindProgramWindow(IWindowSystem& windows, const ProgramWindowSearch& search,
                                                const CodePage& codePage);

}  // namespace kov
