#include "script/mci_status_query.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/base/mci_service.h"
#include "platform/base/numbers.h"
#include "script/path_macro_expander.h"

namespace kov {

int MciAnswerValue(std::string_view answer) {
  if (answer == "playing") return -2;
  if (answer == "stopped") return -1;
  // A time in the "m:ss" format: a colon anywhere after the first character.
  const size_t colon = answer.size() > 1 ? answer.find(':', 1) : std::string_view::npos;
  if (colon != std::string_view::npos) {
    const int64_t minutes = ParseInt(answer);
    const int64_t seconds = ParseInt(answer.substr(colon + 1, 2));
    const int64_t total = minutes * 60 + seconds;
    return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
  }
  return ParseInt(answer);
}

int QueryMciStatus(std::string_view command, uint64_t window, const IPathMacroExpander* pathMacros,
                   IMciService& mci) {
  std::string text = pathMacros ? pathMacros->ExpandPathMacros(command) : std::string(command);
  constexpr std::string_view kThis = "<This>";
  if (const size_t at = text.find(kThis); at != std::string::npos) {
    text.replace(at, kThis.size(), std::to_string(window));
  }
  std::string answer;
  mci.SendString(text, answer);  // a failed command answers empty, which reads as 0
  // What the fixed answer buffer would have held: its text up to the terminator.
  answer.resize(std::min(answer.size(), kMciAnswerBufferSize - 1));
  answer.resize(std::min(answer.size(), answer.find('\0')));
  return MciAnswerValue(answer);
}

}  // namespace kov
