// What an expression function sees of the evaluation that called it: the scanner on the
// "(" after the function's name, the ways to read what follows, the error state, the
// variables and what the evaluator was handed. The evaluator keeps its scanner private,
// so this is the one door through which a function moves it.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "script/expr_evaluator.h"

namespace kov {

class IExprOwner;

class ExprCursor {
 public:
  explicit ExprCursor(CExprEvaluator& evaluator) : m_ev(evaluator) {}
  ExprCursor(const ExprCursor&) = delete;
  ExprCursor& operator=(const ExprCursor&) = delete;

  // The character under the scanner; '\0' at the end of the expression.
  char CurrentChar() const { return m_ev.CurrentChar(); }
  void NextToken() { m_ev.NextToken(); }
  bool IsConditionMode() const { return m_ev.IsConditionMode(); }
  // "(" expression ")": the value, with the scanner past the ")".
  double EvaluateParenthesis() { return m_ev.EvaluateParenthesis(); }
  // A string expression from the current character; leaves the character that ends it.
  std::string EvaluateStringExpression() { return m_ev.EvaluateStringExpression(); }
  // Splits the argument list after the current "(" into outputs.size() texts and moves
  // the scanner past the matching ")". False when the ")" is missing (error 10) or an
  // argument is missing (no error of its own: the caller records error 11).
  bool SplitFunctionArguments(std::span<std::string> outputs) { return m_ev.SplitFunctionArguments(outputs); }
  void SetError(int code, std::string_view detail, std::string_view context = {}) {
    m_ev.SetError(code, detail, context);
  }

  bool GetNumberVariable(std::string_view name, double& out) { return m_ev.GetNumberVariable(name, out); }
  bool GetStringVariable(std::string_view name, std::string& out) {
    return m_ev.GetStringVariable(name, out);
  }
  const VariableStore& Variables() const { return m_ev.Variables(); }

  // Null in the parser's private evaluators.
  IExprOwner* GetOwner() const { return m_ev.GetOwner(); }
  Rand15& Random() { return m_ev.Random(); }
  std::string ExpandPathMacros(std::string_view text) const { return m_ev.ExpandPathMacros(text); }

 private:
  CExprEvaluator& m_ev;
};

}  // namespace kov
