// The default web browser's command, as the desktop registers it: the "text/html" default
// of the freedesktop mimeapps.list files and the Exec line of that application's desktop
// entry, with the address put where the entry takes its URL or file. The files are the
// user's and the system's, so everything read here is outside input: a file that cannot
// be read or parsed gives no command.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// The desktop ids a mimeapps.list names for `mimeType` under "[Default Applications]",
// in order; empty when it names none.
std::vector<std::string> DefaultApplicationsOf(std::string_view mimeAppsText, std::string_view mimeType);

// The Exec value of a desktop entry's "[Desktop Entry]" group, its string escapes undone;
// nothing when there is none.
std::optional<std::string> DesktopEntryExec(std::string_view desktopEntryText);

// The Exec line cut at its first URL or file field code (its double quotes with it when it
// stands quoted), the other field codes dropped, then a blank and `url` (UTF-8) quoted as
// one argument. Empty when the result does not split.
std::string BrowserCommandFromExec(std::string_view exec, std::string_view url);

// The words of an Exec line by its quoting rules; nothing for an unterminated quote.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view line);

// The browser command for `url` (UTF-8) from the XDG folders of the environment; empty
// when no default browser or no Exec line is registered.
std::string GetBrowserCommand(std::string_view url);

}  // namespace kov
