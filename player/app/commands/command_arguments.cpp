/*
 * Reads command arguments through the script host, with the integer form built on the number form.
 */
#include "player/app/commands/command_arguments.h"

#include "platform/base/numbers.h"
#include "script/expr_evaluator.h"
#include "script/script_host.h"

namespace kov {

std::string ExpandedArgument(IScriptHost& host, std::string_view text) {
  return host.ExpandVariableName(text);
}

double NumberArgument(IScriptHost& host, std::string_view text) {
  // Returns before the evaluator is asked, so IntegerArgument also yields -1 here.
  if (text.empty()) return -1.0;
  return host.Evaluator().EvaluateNumber(text);
}

int IntegerArgument(IScriptHost& host, std::string_view text) {
  return TruncateToInt(NumberArgument(host, text));
}

}  // namespace kov
