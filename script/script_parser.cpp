// Parsing of run-time script texts into command records. Every line becomes a record;
// a line that fails becomes a remark, so the script still runs without it.
#include <string>
#include <vector>

#include "platform/base/dialog_service.h"
#include "platform/base/strings.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_command_table.h"

namespace kov {

namespace {

constexpr std::string_view kForFormat = "\nFormat is (example): For i=1 To 5";
constexpr std::string_view kIfFormat = "\nFormat is (example): If (i=1) Then";

void Report(bool report, const ScriptParseContext& context, std::string_view text) {
  if (report && context.dialogs) context.dialogs->ShowMessage(text);
}

// The test evaluations of the parser run in evaluators of their own: no variables of the
// run, no owner, and their own random generator, so nothing the run sees changes.
ExprEnvironment PrivateEnvironment(const ScriptParseContext& context) {
  ExprEnvironment environment = context.expr;
  environment.random = nullptr;
  return environment;
}

// Reports the evaluator's error (text, line feed, context); true when there was one.
bool ReportedError(const CExprEvaluator& evaluator, bool report, const ScriptParseContext& context) {
  if (!evaluator.HasError()) return false;
  Report(report, context, evaluator.GetErrorText() + "\n" + evaluator.GetErrorContext());
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

int CScriptCommand::ParseLine(std::string_view line, bool report, const ScriptParseContext& context) {
  if (!ParseStatement(line, report, context)) {
    if (!m_errorText.empty()) Report(report, context, m_errorText + "\n" + std::string(line));
    return 0;
  }
  if (!ParseArguments(line)) {
    Report(report, context, m_errorText + "\n" + std::string(line));
    return 0;
  }
  return 1;
}

int CScriptCommand::ParseStatement(std::string_view rawLine, bool report, const ScriptParseContext& context) {
  const std::string line = Trim(rawLine);
  if (line.empty()) return 0;

  if (m_inComment) {
    const size_t end = line.find("*/");
    if (end != std::string::npos && end + 2 == line.size()) {
      m_commandId = SCRIPT_COMMENTEND;
      m_argument = line;
      m_inComment = false;
      return 1;
    }
    m_commandId = SCRIPT_COMMENT;
    m_argument = line;
    return 1;
  }
  if (line.starts_with("/*")) {
    // A "*/" on the same line does not close the block.
    m_commandId = SCRIPT_COMMENTBEGIN;
    m_argument = line;
    m_inComment = true;
    return 1;
  }
  if (line.starts_with("**")) {
    m_commandId = SCRIPT_REMARK;
    m_argument = line;
    return 1;
  }
  if (EqualsNoCase(line, "end")) {
    m_commandId = SCRIPT_END;
    return 1;
  }
  if (EqualsNoCase(line, "else")) {
    m_commandId = SCRIPT_ELSE;
    return 1;
  }

  if (line.starts_with("For ")) {
    m_commandId = SCRIPT_FOR;  // marks a failing line as a failed For
    const std::string rest = TrimLeft(std::string_view(line).substr(4));
    const size_t to = rest.find(" To ");
    if (to == std::string::npos) {
      const bool anyTo = rest.find("To") != std::string::npos;
      Report(report, context,
             std::string(anyTo ? "Incorrect command format" : "Expecting 'To'") + std::string(kForFormat));
      return 0;
    }
    const std::string start = TrimRight(std::string_view(rest).substr(0, to));
    const std::string bound = Trim(std::string_view(rest).substr(to + 4));
    CExprEvaluator evaluator(PrivateEnvironment(context));
    evaluator.EvaluateNumber(start);
    if (ReportedError(evaluator, report, context)) return 0;
    evaluator.EvaluateNumber(bound);
    if (ReportedError(evaluator, report, context)) return 0;
    m_argument = start;
    m_bound = bound;
    return 1;
  }

  if (line.starts_with("Next ")) {
    m_commandId = SCRIPT_NEXT;
    m_argument = Trim(std::string_view(line).substr(5));
    return 1;
  }

  const size_t equals = line.find('=');
  const size_t paren = line.find('(');
  if (equals != std::string::npos && equals > 0 && (paren == std::string::npos || paren > equals)) {
    m_commandId = SCRIPT_ASSIGN;
    CExprEvaluator evaluator(PrivateEnvironment(context));
    evaluator.EvaluateNumber(line);
    if (ReportedError(evaluator, report, context)) return 0;
    m_argument = line;
    return 1;
  }

  if (StartsWithNoCase(line, "if ") || StartsWithNoCase(line, "if(")) {
    m_commandId = SCRIPT_IF;  // marks a failing line as a failed If
    const size_t left = line.find('(');
    const size_t right = line.rfind(')');
    if (left == std::string::npos) {
      Report(report, context, std::string("If command - missing left bracket.") + std::string(kIfFormat));
      return 0;
    }
    if (right == std::string::npos) {
      Report(report, context, std::string("If command - missing right bracket.") + std::string(kIfFormat));
      return 0;
    }
    const std::string condition = right > left ? line.substr(left + 1, right - left - 1) : std::string();
    CExprEvaluator evaluator(PrivateEnvironment(context));
    evaluator.EvaluateCondition(condition);
    if (evaluator.HasError()) {
      if (line.find("Then", right + 1) != std::string::npos) {
        Report(report, context, std::string("Incorrect command format") + std::string(kIfFormat));
      } else {
        ReportedError(evaluator, report, context);
      }
      return 0;
    }
    m_argument = condition;
    return 1;
  }

  // A table command: the name is everything before the first "(", blanks included; a line
  // without "(" has an empty name.
  const std::string lower = ToLowerAscii(line);
  const size_t open = lower.find('(');
  const std::string name = open == std::string::npos ? std::string() : lower.substr(0, open);
  if (const ScriptCommandDef* def = FindScriptCommand(name)) {
    m_commandId = def->id;
    m_argumentCount = def->argumentCount;
    return 1;
  }
  m_errorText = "Unknown function " + name;
  return 0;
}

int CScriptCommand::ParseArguments(std::string_view rawLine) {
  const std::string line = Trim(rawLine);
  m_target.clear();
  if (m_argumentCount == 0) return 1;

  const size_t first = line.find('"');
  if (first == std::string::npos) {
    m_errorText = "Missing ' \" ' before first argument: Command(\"Object\"...";
    return 0;
  }
  const size_t second = line.find('"', first + 1);
  if (second == std::string::npos) {
    m_errorText = "Missing ' \" ' after the first argument: Command(\"Object\"...";
    return 0;
  }
  m_target = line.substr(first + 1, second - first - 1);
  if (m_argumentCount != 2) return 1;

  // The second argument runs to the last quote of the line, so it may hold quotes itself.
  const size_t third = line.find('"', second + 1);
  const size_t last = line.rfind('"');
  if (third == std::string::npos || last <= third) {
    m_errorText = "This command needs another argument\n Command(\"ObjName\",\"Argument\")";
    return 0;
  }
  m_argument = line.substr(third + 1, last - third - 1);
  return 1;
}

int CScript::ParseText(std::string_view text, bool report, const ScriptParseContext& context) {
  RemoveAll();
  m_ifBalance = 0;
  if (text.empty()) return 1;

  std::vector<std::string> lines;
  const std::string all = std::string(text) + "\r\n";
  size_t start = 0;
  for (size_t lf = all.find('\n'); lf != std::string::npos; lf = all.find('\n', start)) {
    // Trimming also drops the carriage return before the line feed.
    std::string line = Trim(std::string_view(all).substr(start, lf - start));
    if (!line.empty()) lines.push_back(std::move(line));
    start = lf + 1;
  }
  if (lines.empty()) return 1;

  int result = 1;
  int failedIf = 0;
  int failedFor = 0;
  int forBalance = 0;
  bool inComment = false;
  for (const std::string& line : lines) {
    auto command = std::make_unique<CScriptCommand>();
    command->m_inComment = inComment;
    if (!command->ParseLine(line, report, context)) {
      result = 0;
      if (command->m_commandId == SCRIPT_IF) ++failedIf;
      if (command->m_commandId == SCRIPT_FOR) ++failedFor;
      // The line stays as a remark that does nothing when run. A line that fails is never
      // inside a comment block, so the remark is what parsing "** Error " + line gives.
      command = std::make_unique<CScriptCommand>();
      command->m_commandId = SCRIPT_REMARK;
      command->m_argument = "** Error " + line;
    }
    inComment = command->m_inComment;
    if (!inComment) {
      switch (command->m_commandId) {
        case SCRIPT_IF:
          ++m_ifBalance;
          break;
        case SCRIPT_END:
          --m_ifBalance;
          break;
        case SCRIPT_FOR:
          ++forBalance;
          break;
        case SCRIPT_NEXT:
          --forBalance;
          break;
        default:
          break;
      }
    }
    List().push_back(std::move(command));
  }

  if (m_ifBalance != 0 && m_ifBalance + failedIf != 0) {
    Report(report, context,
           m_ifBalance > 0 ? "Expected 'End' \nYou have more 'If' than 'End' commands."
                           : "Expected 'If' \nYou have more 'End' than 'If' commands.");
    return 0;
  }
  if (forBalance != 0 && forBalance + failedFor != 0) {
    Report(report, context,
           forBalance > 0 ? "Expected 'Next' \nYou have more 'For' than 'Next' commands."
                          : "Expected 'For' \nYou have more 'Next' than 'For' commands.");
    return 0;
  }
  return result;
}

}  // namespace kov
