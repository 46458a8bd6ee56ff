/*
 * Picks the started program's main window by asking the window system about each top-level window
 * in turn. Ownership by process is tested first, then the title as SearchTitle reduces it, and the
 * first window to pass ends the search.
 */
#include "media/externalapp/program_window_search.h"

#include "platform/base/strings.h"

namespace kov {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view what) {
  return ToLowerAscii(text).find(ToLowerAscii(what)) != std::string::npos;
}

// The server's answer is asked for only when the window carries no process id; one that differs is
// final.
bool BelongsTo(IWindowSystem& windows, NativeWindowId window, int pid) {
  if (const std::optional<int> own = windows.WindowPid(window)) return *own == pid;
  const std::optional<int> client = windows.ClientPid(window);
  return client && *client == pid;
}

}  // namespace

std::string SearchTitle(std::string_view utf8Title, const CodePage& codePage) {
  std::string title = codePage.FromUtf8(utf8Title);
  if (title == "DDE Server Window" || title == "OleMainThreadWndName" || title.starts_with("DShow"))
    title.clear();
  return title;
}

std::optional<NativeWindowId> FindProgramWindow(IWindowSystem& windows, const ProgramWindowSearch& search,
                                                const CodePage& codePage) {
  // The default pid of -1 matches no window.
  if (search.pid <= 0) return std::nullopt;
  for (NativeWindowId window : windows.TopLevelWindows()) {
    if (!BelongsTo(windows, window, search.pid)) continue;
    const std::string title = SearchTitle(windows.Title(window), codePage);
    if (title.empty()) continue;
    // An empty text is found in every title, so without the emptiness test every window would be
    // excluded.
    if (!search.excludeText.empty() && ContainsNoCase(title, search.excludeText)) continue;
    if (!search.findText.empty()) {
      if (!ContainsNoCase(title, search.findText)) continue;
    } else if (windows.HasOwner(window)) {
      continue;
    }
    return window;
  }
  return std::nullopt;
}

}  // namespace kov
