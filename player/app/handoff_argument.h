// The "ECPA|SA:" argument by which one player instance starts the next one: the second
// word of the command line carries "NEW_WINDOW" (start a new window even where a single
// instance is asked for) and a start page name.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/argument_list.h"

namespace kov {

inline constexpr std::string_view kHandOffPrefix = "ECPA|SA:";
inline constexpr std::string_view kNewWindowTag = "NEW_WINDOW";

struct HandOffArgument {
  bool present = false;    // word 1 begins with the prefix (case-sensitive)
  bool newWindow = false;  // set only by the "NEW_WINDOW" forms
  std::string startPage;   // leading white space removed
};

HandOffArgument ParseHandOffArgument(std::string_view word);

// Start-up's step: when word 1 of `args` is the argument, its new-window flag is set on
// `newWindow` (other forms leave it as it was), the start page stored, and the list left
// holding the project path (word 0) alone. False when there is no such argument.
bool ApplyHandOffArgument(ArgumentList& args, bool& newWindow, std::string& startPage);

}  // namespace kov
