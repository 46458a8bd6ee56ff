/*
 * Splits the hand-off word into a new-window flag and a start page, then strips it from the
 * argument list so that start-up sees the project path alone. Without the prefix nothing is
 * changed.
 */
#include "player/app/handoff_argument.h"

#include "platform/base/strings.h"

namespace kov {

HandOffArgument ParseHandOffArgument(std::string_view word) {
  HandOffArgument result;
  if (word.substr(0, kHandOffPrefix.size()) != kHandOffPrefix) return result;
  result.present = true;
  const size_t tagEnd = kHandOffPrefix.size() + kNewWindowTag.size();
  const bool isNewWindow = ToUpperAscii(Mid(word, 8, 10)) == kNewWindowTag;
  // A bare tag is caught first, so the next branch has a character to read at index 18.
  // "ECPA|SA:NEW_WINDOW,Page2" then gives "Page2" from index 19.
  if (isNewWindow && word.size() == tagEnd) {
    result.newWindow = true;
  } else if (isNewWindow && word[tagEnd] == ',') {
    result.newWindow = true;
    result.startPage = Mid(word, 19);
  } else {
    // The character right behind the prefix is a separator of the older form.
    result.startPage = Mid(word, 9);
  }
  result.startPage = TrimLeft(result.startPage);
  return result;
}

bool ApplyHandOffArgument(ArgumentList& args, bool& newWindow, std::string& startPage) {
  const HandOffArgument argument = ParseHandOffArgument(args.GetAt(1));
  if (!argument.present) return false;
  if (argument.newWindow) newWindow = true;
  startPage = argument.startPage;
  // Copied into a string of its own before Clear empties the list.
  const std::string projectPath(args.GetAt(0));
  args.Clear();
  args.Add(projectPath);
  return true;
}

}  // namespace kov
