// Where a Flash object's movie comes from: a project path ("<SrcDir>\Intro.swf", made
// native where it is opened) or a URL.
#pragma once
#include <string>
#include <string_view>

namespace kov {

// The scheme of a URL, lower-cased ("http", "file"); empty for a path ("C:" is a drive).
std::string MovieScheme(std::string_view movie);
// A path, or a "file:" URL: a movie that may run project scripts.
bool IsLocalMovie(std::string_view movie);
// The text after the last "\" or "/".
std::string MovieFileName(std::string_view movie);

}  // namespace kov
