// How the commands that act on pages, objects and hosts read their argument texts: as
// written, expanded (the string variable a text names), as a path (expanded, then the path
// macros), as a number (the player's evaluator; an empty text is -1, errors are not
// reported) or as an integer (that number truncated toward zero).
#pragma once
#include <string>
#include <string_view>

namespace kov {

class IScriptHost;

std::string ExpandedArgument(IScriptHost& host, std::string_view text);
double NumberArgument(IScriptHost& host, std::string_view text);
int IntegerArgument(IScriptHost& host, std::string_view text);

}  // namespace kov
