// The expression evaluator and the variable store of the script language. One instance
// lives as long as the player (every command, status-variable writer and component reads
// and writes its variables); the script parser makes short-lived private ones to test
// lines. Numbers are doubles; names ending in "$" are string variables; expressions are
// read by a recursive-descent parser of six levels over a blank-skipping scanner. An
// evaluation never stops at an error: it records the first one (text and context) and
// goes on; the caller asks afterwards.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/rand15.h"
#include "script/expr_environment.h"
#include "script/expr_error.h"
#include "script/variable_store.h"

namespace kov {

class IExprOwner;
class ParsedExpression;

// The parsed form of one expression text, kept by whoever keeps the text (a script
// record), so that a text evaluated again and again is scanned once.
using ExprCache = std::shared_ptr<ParsedExpression>;

class CExprEvaluator {
 public:
  // Nesting deeper than this (parentheses, brackets, chained assignments, function
  // arguments) ends the evaluation with an error and -1 instead of exhausting the stack.
  static constexpr int kMaxNesting = 256;
  // Detail of that error (code 10).
  static constexpr std::string_view kTooDeepDetail = "Expression nested too deeply.";

  explicit CExprEvaluator(const ExprEnvironment& environment = {});
  CExprEvaluator(const CExprEvaluator&) = delete;
  CExprEvaluator& operator=(const CExprEvaluator&) = delete;

  // Seeds the random generator with the time in seconds and draws three numbers, as the
  // player does once at start.
  void SeedRandom(uint32_t seconds);

  // --- evaluation ---
  // Condition mode: "=" compares, string variables compare with "=", "<", ">", "<>".
  double EvaluateCondition(std::string_view expression);
  // Number mode: "name = value" and "name$ = text" assign.
  double EvaluateNumber(std::string_view expression);
  // The same through the parsed form in `cache`, made on first use and again whenever the
  // text changes. What the form does not cover, and any evaluation that would meet an
  // error, goes through the scanner, so values, errors and contexts are the scanner's.
  double EvaluateCondition(std::string_view expression, ExprCache& cache);
  double EvaluateNumber(std::string_view expression, ExprCache& cache);
  bool HasError() const { return m_errorFlag; }
  const std::string& GetErrorText() const { return m_errorText; }
  const std::string& GetErrorContext() const { return m_errorContext; }
  // The code of the first error of the last evaluation (0 when none).
  int GetErrorCode() const { return m_errorCode; }

  // --- variables ---
  // Exact names; true when the variable existed.
  bool SetNumberVariable(std::string_view name, double value);
  bool SetStringVariable(std::string_view name, std::string_view text);
  // Resolve an index written in the name first; `out` is unchanged when none is found.
  bool GetNumberVariable(std::string_view name, double& out);
  // Also gives the text of a numeric variable; the empty text and false when none.
  bool GetStringVariable(std::string_view name, std::string& out);
  // "a[i]" with i a variable or a number becomes "a[2]"; "a$[i]" and "a[i]$" become "a$[2]".
  std::string ResolveArrayElementName(std::string_view name);
  static std::string FormatNumber(double value);  // "%.12g"

  VariableStore& Variables() { return m_variables; }
  const VariableStore& Variables() const { return m_variables; }

  void SetOwner(IExprOwner* owner) { m_owner = owner; }
  IExprOwner* GetOwner() const { return m_owner; }

  const ExprEnvironment& Environment() const { return m_environment; }
  Rand15& Random() { return m_environment.random ? *m_environment.random : m_ownRandom; }
  // ExpandPathMacros when an expander was given, else the text unchanged.
  std::string ExpandPathMacros(std::string_view text) const;

 private:
  // The functions reach the scanner through ExprCursor only.
  friend class ExprCursor;

  // --- for the functions (through ExprCursor, while the scanner stands on "(") ---
  // The character under the scanner; '\0' at the end of the expression.
  char CurrentChar() const { return m_current; }
  void NextToken();
  bool IsConditionMode() const { return m_conditionMode; }
  // "(" expression ")": the value, with the scanner past the ")".
  double EvaluateParenthesis();
  // A string expression from the current character; leaves the character that ends it.
  std::string EvaluateStringExpression();
  // Splits the argument list after the current "(" into outputs.size() texts and moves
  // the scanner past the matching ")". False when the ")" is missing (error 10) or an
  // argument is missing (no error of its own: the caller records error 11).
  bool SplitFunctionArguments(std::span<std::string> outputs);

 public:
  // Records the first error of an evaluation; later ones are ignored. An empty context
  // gives the expression up to the current character and " ?????".
  void SetError(int code, std::string_view detail, std::string_view context = {});

  // What TextToNumber tells of a text besides its value.
  enum class NumberKind { Number = 0, NotANumber = 1, Empty = 2 };
  static double TextToNumber(std::string_view text, NumberKind* kind = nullptr);
  static bool IsOperatorChar(char c);
  static bool IsPlainWord(std::string_view text);
  static bool ContainsDigit(std::string_view text);

 private:
  double Evaluate(std::string_view expression);
  double EvaluateParsed(std::string_view expression, ExprCache& cache, bool conditionMode);
  void NextChar();
  double ParseLogical();
  double ParseComparison();
  double ParseSum();
  double ParseTerm();
  double ParsePower();
  double ParsePrimary();
  double ParseNumberLiteral();
  double ParseParenthesis();
  double ParseBracket();
  double ParseGroup(char close, std::string_view detail);
  double ParseAssignment(const std::string& name);
  double EvaluateIdentifier();
  double EvaluateStringVariable(const std::string& name);
  std::string EvaluateStringPart();
  std::string CollectName();
  std::string StringVariableName(const std::string& name);
  std::string ParseStringLiteral();
  std::string ParseAngleText();
  std::string SongListText();
  void CheckOperandFollows();
  bool EnterLevel();
  void LeaveLevel() { --m_depth; }

  ExprEnvironment m_environment;
  Rand15 m_ownRandom;
  IExprOwner* m_owner = nullptr;

  char m_current = '\0';
  std::string m_expression;  // trimmed
  std::string m_original;    // as the caller passed it, for the context of error 12
  size_t m_position = 0;
  bool m_errorFlag = false;
  int m_errorCode = 0;
  bool m_conditionMode = false;
  bool m_aborted = false;  // nesting too deep: nothing more is read or assigned
  int m_depth = 0;
  std::string m_errorText;
  std::string m_errorContext;

  VariableStore m_variables;
};

}  // namespace kov
