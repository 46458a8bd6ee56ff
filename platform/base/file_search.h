// The recursive media-file search behind SearchForFiles: depth first, each folder's
// entries in name order ignoring case (so a search gives the same list on every run and
// every file system), a folder reached again through a symbolic link entered only once.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"

namespace kov {

// Whether a file's path matches an extension list: "*", "*.*" or an empty list match
// every file; otherwise the path's extension (lower-cased, empty without a dot) must
// equal one comma-separated item, each item stripped of blanks, "*" and ".".
bool MatchesExtensionList(std::string_view path, std::string_view extensions);

// Calls `found` with the path of every matching file below `folder`: the folder text
// followed by the relative path, joined with the separator the folder text uses
// (backslash when it uses none). Names from the disk are converted into the code page.
void SearchFiles(std::string_view folder, std::string_view extensions,
                 const std::function<void(const std::string& path)>& found,
                 const CodePage& codePage = SystemCodePage());

}  // namespace kov
