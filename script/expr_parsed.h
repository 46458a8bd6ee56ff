// Expressions parsed once. A script loop evaluates the same few texts over and over;
// scanning them again each time is most of what a pass costs. The parsed form covers
// what loops are made of (numbers, number variables and array elements, the operators,
// int(), one assignment of a number or of a text built from literals and string
// variables, conditions over numbers) and names are resolved to store positions. It is
// made only for texts that the scanner reads without an error; an evaluation that would
// meet one (a term above the limit) gives up before it has changed anything, so the
// caller runs the scanner instead and results, error texts and contexts stay the
// scanner's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class CExprEvaluator;
class VariableStore;
class CScriptVariable;

class ParsedExpression {
 public:
  // Parses `text` as the scanner would in the given mode; a form that covers nothing
  // when the text is outside what the form covers (evaluating it then always gives up).
  static std::shared_ptr<ParsedExpression> Parse(std::string_view text, bool conditionMode,
                                                 bool withFunctions);

  bool Matches(std::string_view text, bool conditionMode, bool withFunctions) const {
    return m_conditionMode == conditionMode && m_withFunctions == withFunctions && m_source == text;
  }
  bool Covers() const { return m_root >= 0; }

  // False when the scanner must evaluate the text instead; nothing was changed then.
  bool Evaluate(CExprEvaluator& ev, double& value) const;

 private:
  class Compiler;

  enum class Op : uint8_t {
    kConst,
    kVariable,      // a number variable by name
    kElement,       // name[index]
    kInt,           // int(a)
    kAssign,        // name = a, or name[b] = a
    kAssignText,    // name$ = the parts a .. a + count - 1
    kTextLiteral,   // a literal part (m_texts[slot]), its path macros expanded
    kTextVariable,  // a string variable part
    kLogical,
    kComparison,
    kSum,
    kTerm2,  // * and /
    kPower,
  };
  struct Node {
    Op op;
    char sign = 0;  // the operator: '&', '|', '+', '-', '*', '/', or a comparison code
    int32_t a = -1;
    int32_t b = -1;
    int32_t slot = -1;  // a name (m_names) or a literal (m_texts)
    double value = 0;
    bool checkLimit = false;  // gives a term's value: above the limit the scanner reports it
  };
  struct Name {
    std::string text;
    mutable size_t hint = std::string::npos;  // the store position last seen
  };

  bool Eval(int32_t node, CExprEvaluator& ev, double& value) const;
  bool EvalNode(const Node& node, CExprEvaluator& ev, double& value) const;
  CScriptVariable* Resolve(const Name& name, VariableStore& store) const;
  bool AppendPart(int32_t node, CExprEvaluator& ev, std::string& out) const;
  std::string_view ElementName(const Name& name, double index) const;

  std::string m_source;
  bool m_conditionMode = false;
  bool m_withFunctions = false;
  int32_t m_root = -1;
  std::vector<Node> m_nodes;
  std::vector<Name> m_names;
  std::vector<std::string> m_texts;
  mutable std::string m_elementName;  // ElementName's buffer
};

}  // namespace kov
