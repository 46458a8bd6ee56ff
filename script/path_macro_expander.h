// Replacement of the path macros ("<SrcDir>", "<Temp>", ...) in file names, as the
// player defines them. The script engine only calls it; the player implements it.
#pragma once
#include <string>
#include <string_view>

namespace kov {

class IPathMacroExpander {
 public:
  virtual ~IPathMacroExpander() = default;
  // A text with no macro comes back unchanged.
  virtual std::string ExpandPathMacros(std::string_view text) const = 0;
};

}  // namespace kov
