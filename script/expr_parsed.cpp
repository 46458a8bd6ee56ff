/*
 * Turns an expression text into a flat array of nodes once and then computes its value from those
 * nodes on later calls. EvaluateParsed is the way in: it renews the cached form when that no
 * longer matches, runs it against the evaluator's variables, and hands the text to the scanner
 * when the form gives up. Compiler builds the nodes, children before parents, with one method for
 * each level of precedence. Since the scanner then starts the text from the beginning, the
 * evaluation must give up before it changes a variable, never after.
 */
#include "script/expr_parsed.h"

#include <charconv>
#include <cmath>

#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "script/expr_evaluator.h"
#include "script/expr_functions.h"
#include "script/internal/expr_arithmetic.h"
#include "script/variable_store.h"

namespace kov {

using namespace expr_internal;

namespace {

// Comparison codes, fixed when parsing from the one or two operator characters.
constexpr char kLess = 'l';
constexpr char kGreater = 'g';
constexpr char kLessEqual = 'L';
constexpr char kGreaterEqual = 'G';
constexpr char kEqual = 'e';
constexpr char kNotEqual = 'n';
constexpr char kKeep = 'k';  // "<<" and ">>": the right side is read, the value kept

// A second character of 0 means a single-character operator. Both orders of a pair mean the same,
// so "=<" gives the code of "<=".
char ComparisonCode(char first, char second) {
  const std::string op = second ? std::string{first, second} : std::string{first};
  if (op == "<<" || op == ">>") return kKeep;
  if (op == "<") return kLess;
  if (op == ">") return kGreater;
  if (op == "<=" || op == "=<") return kLessEqual;
  if (op == ">=" || op == "=>") return kGreaterEqual;
  if (op == "=" || op == "==") return kEqual;
  return kNotEqual;  // "<>" and "><", the only pairs left
}

bool IsComparisonChar(char c) {
  return c == '<' || c == '>' || c == '=';
}

// Well below the scanner's own nesting limit, so a text parsed here never reaches it.
constexpr int kMaxParseDepth = 200;

}  // namespace

// Walks the text exactly as the scanner does (same blank skipping, same levels, same
// decisions), building nodes instead of values; anything the scanner would report as an
// error, or that the form does not cover, makes the text uncovered.
class ParsedExpression::Compiler {
 public:
  Compiler(ParsedExpression& out, std::string_view text) : m_out(out), m_text(Trim(text)) {}

  // Succeeds only when the whole text was used: "1)" stops at the ")" and is left to the scanner,
  // as is an empty text, for which Primary finds no operand.
  bool Run() {
    NextToken();
    // The position just past the first non-blank character. Identifier compares against it to know
    // whether a name starts the text.
    m_firstToken = m_pos;
    int32_t root = -1;
    if (!Logical(root) || m_cur != '\0') return false;
    m_out.m_root = root;
    return true;
  }

 private:
  // Skips blanks before every token, and since numbers and names are also collected through it, "1
  // 2" reads as 12. At the end it leaves '\0' as the current character.
  void NextToken() {
    do {
      if (m_pos >= m_text.size()) {
        m_cur = '\0';
        return;
      }
      m_cur = m_text[m_pos++];
    } while (m_cur == ' ' || m_cur == '\t');
  }
  // Keeps blanks, which string literals need.
  void NextChar() { m_cur = m_pos < m_text.size() ? m_text[m_pos++] : '\0'; }

  // Nodes refer to each other by index and not by pointer, because the vector may move its
  // contents as it grows.
  int32_t Add(Node node) {
    m_out.m_nodes.push_back(node);
    return static_cast<int32_t>(m_out.m_nodes.size() - 1);
  }
  // Gives equal names one slot, so that all uses of a variable in the text share one remembered
  // store position.
  int32_t NameSlot(const std::string& name) {
    for (size_t i = 0; i < m_out.m_names.size(); ++i) {
      if (m_out.m_names[i].text == name) return static_cast<int32_t>(i);
    }
    m_out.m_names.push_back({name});
    return static_cast<int32_t>(m_out.m_names.size() - 1);
  }
  // Checked after a number or a closing bracket: an operand that follows without an operator, as
  // in "2(3)", makes the text uncovered.
  bool OperandFollowsCleanly() const { return !(IsPlainWordChar(m_cur) || m_cur == '('); }

  // Groups, indexes and assigned values all come back through here, so this is where depth is
  // counted. A failure leaves the count raised, which does no harm because the whole parse is then
  // abandoned. "&" and "|" have equal rank and group from the left: "1|0&0" is (1|0)&0, which is
  // 0.
  bool Logical(int32_t& out) {
    if (++m_depth > kMaxParseDepth) return false;
    int32_t value = -1;
    if (!Comparison(value)) return false;
    while (m_cur == '&' || m_cur == '|') {
      const char op = m_cur;
      NextToken();
      int32_t right = -1;
      if (!Comparison(right)) return false;
      value = Add({Op::kLogical, op, value, right});
    }
    --m_depth;
    out = value;
    return true;
  }

  // Chains group from the left on the 0 or 1 of the previous comparison: "3>2>1" becomes 1>1 and
  // gives 0. The two characters of an operator may have blanks between them.
  bool Comparison(int32_t& out) {
    int32_t value = -1;
    if (!Sum(value)) return false;
    while (IsComparisonChar(m_cur)) {
      const char first = m_cur;
      char second = 0;
      NextToken();
      if (IsComparisonChar(m_cur)) {
        second = m_cur;
        NextToken();
      }
      int32_t right = -1;
      if (!Sum(right)) return false;
      value = Add({Op::kComparison, ComparisonCode(first, second), value, right});
    }
    out = value;
    return true;
  }

  bool Sum(int32_t& out) {
    int32_t value = -1;
    if (!Term(value)) return false;
    while (m_cur == '+' || m_cur == '-') {
      const char op = m_cur;
      NextToken();
      int32_t right = -1;
      if (!Term(right)) return false;
      value = Add({Op::kSum, op, value, right});
    }
    out = value;
    return true;
  }

  bool Term(int32_t& out) {
    int32_t value = -1;
    if (!Power(value)) return false;
    while (m_cur == '*' || m_cur == '/') {
      const char op = m_cur;
      NextToken();
      int32_t right = -1;
      if (!Power(right)) return false;
      value = Add({Op::kTerm2, op, value, right});
    }
    // The limit check of the term rides on the node that gives its value (each node gives
    // the value of at most one term).
    m_out.m_nodes[static_cast<size_t>(value)].checkLimit = true;
    out = value;
    return true;
  }

  // Takes one exponent only. In "2^3^2" the second "^" stays unread, so Run fails and the scanner
  // evaluates the text.
  bool Power(int32_t& out) {
    int32_t base = -1;
    if (!Primary(base)) return false;
    if (m_cur != '^') {
      out = base;
      return true;
    }
    NextToken();
    int32_t exponent = -1;
    if (!Primary(exponent)) return false;
    out = Add({Op::kPower, 0, base, exponent});
    return true;
  }

  bool Primary(int32_t& out) {
    const char c = m_cur;
    if (IsDigit(c) || c == '-') return NumberLiteral(out);
    if (c == '(') return Group(')', out);
    if (IsPlainWordChar(c)) return Identifier(out);
    return false;
  }

  // A "-" is taken only right after an exponent letter, as in "1e-5". A leading one is left in
  // place: the literal is then empty, and Sum reads the "-" of "-5" as a subtraction from the
  // value TextToNumber gives for no text.
  bool NumberLiteral(int32_t& out) {
    std::string text;
    for (;;) {
      const char c = m_cur;
      const bool take = IsDigit(c) || c == '.' || IsExponentLetter(c) ||
                        (c == '-' && !text.empty() && IsExponentLetter(text.back()));
      if (!take) break;
      text += c;
      NextToken();
    }
    if (!OperandFollowsCleanly()) return false;
    Node node{Op::kConst};
    node.value = CExprEvaluator::TextToNumber(Trim(text));
    out = Add(node);
    return true;
  }

  // Adds no node of its own; the result is the node of the inner expression. Also used for the
  // index between "[" and "]".
  bool Group(char close, int32_t& out) {
    NextToken();
    if (!Logical(out) || m_cur != close) return false;
    NextToken();
    return OperandFollowsCleanly();
  }

  std::string CollectName() {
    std::string name;
    while (IsNameChar(m_cur)) {
      name += m_cur;
      NextToken();
    }
    return name;
  }

  bool Identifier(int32_t& out) {
    // Must be read before CollectName, which moves m_pos.
    const bool first = m_pos == m_firstToken;
    const std::string name = CollectName();
    if (m_cur == '$') return !m_out.m_conditionMode && first && TextAssignment(name, out);
    if (name == "TRUE" || name == "FALSE") {
      Node node{Op::kConst};
      node.value = name == "TRUE" ? 1 : 0;
      out = Add(node);
      return true;
    }
    if (m_cur == '(' && m_out.m_withFunctions) {
      if (auto f = FindNumericFunction(name)) {
        int32_t argument = -1;
        // Only "int" is computed here. Any other known function makes the text uncovered, so that
        // the scanner calls it.
        if (*f != ExprNumericFunction::Int || !Group(')', argument)) return false;
        out = Add({Op::kInt, 0, argument});
        return true;
      }
    }
    // Stays -1 when no index is written, which the nodes below use to tell a plain variable from
    // an element.
    int32_t index = -1;
    if (m_cur == '[' && !Group(']', index)) return false;
    if (m_cur == '=' && !m_out.m_conditionMode) {
      // Only an assignment that starts the text and whose value ends it: the value then
      // passes up the levels unchanged but for the limit check, which the assignment
      // makes first, so giving up never follows a change. (A "^" left after the value
      // would raise the assigned value to a power on the way up.)
      if (!first) return false;
      NextToken();
      int32_t value = -1;
      if (!Logical(value) || m_cur != '\0') return false;
      // The node holds the value in a and the index in b, while kElement below holds its index in
      // a.
      out = Add({Op::kAssign, 0, value, index, NameSlot(name)});
      return true;
    }
    out = Add({index >= 0 ? Op::kElement : Op::kVariable, 0, index, -1, NameSlot(name)});
    return true;
  }

  // Covers "name$ = part + part ...", where a part is a quoted literal or a plain string variable.
  // The "$" belongs to the stored name, so "a" and "a$" get separate slots.
  bool TextAssignment(const std::string& name, int32_t& out) {
    NextToken();
    if (m_cur != '=') return false;  // the end, an element or anything else
    NextToken();
    std::vector<Node> parts;
    for (;;) {
      Node part{Op::kTextLiteral};
      if (m_cur == '\'') {
        std::string text;
        if (!StringLiteral(text)) return false;
        m_out.m_texts.push_back(std::move(text));
        part.slot = static_cast<int32_t>(m_out.m_texts.size() - 1);
      } else {
        const std::string variable = CollectName();
        if (m_cur != '$') return false;  // functions, status texts, angle texts, errors
        NextToken();
        if (m_cur == '[') return false;
        part.op = Op::kTextVariable;
        part.slot = NameSlot(variable + "$");
      }
      parts.push_back(part);
      if (m_cur != '+') break;
      NextToken();
    }
    // Whatever could follow would act after the text was assigned; not covered.
    if (m_cur != '\0') return false;
    // The parts are stored side by side, so the assignment needs only the first index and the
    // count. For "x$ = 'a' + b$" the parts are nodes 0 and 1, and node 2 holds a = 0 and b = 2.
    const int32_t firstPart = static_cast<int32_t>(m_out.m_nodes.size());
    for (const Node& part : parts) Add(part);
    out = Add({Op::kAssignText, 0, firstPart, static_cast<int32_t>(parts.size()), NameSlot(name + "$")});
    return true;
  }

  // Starts on the opening quote. A backslash before a quote makes the quote part of the text, so
  // 'it\'s' gives it's; two backslashes before a quote become one and the quote ends the literal.
  // Other backslashes stay as written. A missing closing quote makes the text uncovered.
  bool StringLiteral(std::string& text) {
    for (;;) {
      NextChar();
      if (m_cur == '\0') return false;
      if (m_cur == '\'') {
        const size_t n = text.size();
        if (n >= 1 && text[n - 1] == '\\') {
          if (n >= 2 && text[n - 2] == '\\') {
            text.pop_back();
            break;
          }
          text[n - 1] = '\'';
          continue;
        }
        break;
      }
      text += m_cur;
    }
    NextToken();
    return true;
  }

  ParsedExpression& m_out;
  std::string m_text;
  size_t m_pos = 0;
  size_t m_firstToken = 0;
  char m_cur = '\0';
  int m_depth = 0;
};

// Always returns an object. For an uncovered text its root is -1, so the cache remembers the
// refusal as well and need not parse the same text at each evaluation.
std::shared_ptr<ParsedExpression> ParsedExpression::Parse(std::string_view text, bool conditionMode,
                                                          bool withFunctions) {
  auto parsed = std::make_shared<ParsedExpression>();
  parsed->m_source = std::string(text);
  parsed->m_conditionMode = conditionMode;
  parsed->m_withFunctions = withFunctions;
  // Expressions were C strings: a NUL byte ends them.
  Compiler compiler(*parsed, text.substr(0, text.find('\0')));
  if (!compiler.Run()) {
    parsed->m_root = -1;
    parsed->m_nodes.clear();
    parsed->m_names.clear();
    parsed->m_texts.clear();
  }
  return parsed;
}

double CExprEvaluator::EvaluateCondition(std::string_view expression, ExprCache& cache) {
  return EvaluateParsed(expression, cache, true);
}

double CExprEvaluator::EvaluateNumber(std::string_view expression, ExprCache& cache) {
  return EvaluateParsed(expression, cache, false);
}

// The mode and the presence of functions are part of the match because they change the parse:
// "a=1" is a comparison in condition mode and an assignment in number mode.
double CExprEvaluator::EvaluateParsed(std::string_view expression, ExprCache& cache, bool conditionMode) {
  const bool withFunctions = m_environment.functions != nullptr;
  if (!cache || !cache->Matches(expression, conditionMode, withFunctions)) {
    cache = ParsedExpression::Parse(expression, conditionMode, withFunctions);
  }
  double value = 0;
  if (cache->Evaluate(*this, value)) {
    // What a scanner evaluation without an error leaves.
    m_errorFlag = false;
    m_errorCode = kExprNoError;
    m_errorText.clear();
    m_aborted = false;
    m_current = '\0';
    return value;
  }
  // Runs the text again from its start, which is right only because a form that returned false has
  // not assigned anything.
  return conditionMode ? EvaluateCondition(expression) : EvaluateNumber(expression);
}

// Tries the position remembered from the last lookup first, and trusts it only if the name there
// still matches, since the store may have changed meanwhile. A failed search returns null and
// leaves the hint as it was.
CScriptVariable* ParsedExpression::Resolve(const Name& name, VariableStore& store) const {
  if (name.hint < store.Size() && store.At(name.hint).m_name == name.text) return &store.At(name.hint);
  const size_t index = store.FindIndex(name.text);
  if (index == std::string::npos) return nullptr;
  name.hint = index;
  return &store.At(index);
}

// The view points into m_elementName and holds only until the next call. An index of 2.9 on "a"
// gives "a[2]".
std::string_view ParsedExpression::ElementName(const Name& name, double index) const {
  // "name[index]" as the scanner writes it ("%d" of the truncated index), built in a
  // buffer kept for the purpose.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, TruncateToInt(index)).ptr;
  m_elementName.assign(name.text);
  m_elementName += '[';
  m_elementName.append(digits, end);
  m_elementName += ']';
  return m_elementName;
}

bool ParsedExpression::Evaluate(CExprEvaluator& ev, double& value) const {
  return m_root >= 0 && Eval(m_root, ev, value);
}

// False means that the form gives up, not that the value is zero. The limit applies upwards only;
// a large negative value passes.
bool ParsedExpression::Eval(int32_t index, CExprEvaluator& ev, double& value) const {
  const Node& n = m_nodes[static_cast<size_t>(index)];
  return EvalNode(n, ev, value) && !(n.checkLimit && value > kTermLimit);
}

// Leaves and assignments return from the first switch. The operators with two operands leave it
// through default and share the reading of both sides, left first.
bool ParsedExpression::EvalNode(const Node& n, CExprEvaluator& ev, double& value) const {
  VariableStore& store = ev.Variables();
  double a = 0;
  double b = 0;
  switch (n.op) {
    case Op::kConst:
      value = n.value;
      return true;
    case Op::kVariable: {
      const CScriptVariable* v = Resolve(m_names[static_cast<size_t>(n.slot)], store);
      // Reading an unknown variable gives 0 and does not create it.
      value = v ? v->m_number : 0;
      return true;
    }
    case Op::kElement: {
      if (!Eval(n.a, ev, a)) return false;
      const CScriptVariable* v = store.Find(ElementName(m_names[static_cast<size_t>(n.slot)], a));
      value = v ? v->m_number : 0;
      return true;
    }
    case Op::kInt:
      if (!Eval(n.a, ev, a)) return false;
      value = TruncateToInt(a);
      return true;
    case Op::kAssign: {
      // The element's index is read before the value, as the scanner reads it.
      if (n.b >= 0 && !Eval(n.b, ev, b)) return false;
      // The limit is tested before the store is touched, because returning false makes the scanner
      // carry out the assignment again.
      if (!Eval(n.a, ev, a) || a > kTermLimit) return false;
      const Name& name = m_names[static_cast<size_t>(n.slot)];
      if (n.b >= 0) {
        // The name is built only now: evaluating the value may use the same buffer, as in "a[1] =
        // b[2]".
        store.SetNumber(ElementName(name, b), a);
      } else if (CScriptVariable* v = Resolve(name, store)) {
        v->m_number = a;
      } else {
        store.SetNumber(name.text, a);
      }
      value = a;
      return true;
    }
    case Op::kAssignText: {
      std::string text;
      // The text is complete before the target is looked up, so "a$ = a$ + 'x'" still reads the
      // old text: "b" becomes "bx".
      for (int32_t i = 0; i < n.b; ++i) AppendPart(n.a + i, ev, text);
      const Name& name = m_names[static_cast<size_t>(n.slot)];
      if (CScriptVariable* v = Resolve(name, store)) {
        v->m_text = std::move(text);
      } else {
        store.SetText(name.text, text);
      }
      // A text assignment has the number 1 as its value.
      value = 1;
      return true;
    }
    case Op::kTextLiteral:
    case Op::kTextVariable:
      return false;  // only reached as parts
    default:
      break;
  }
  if (!Eval(n.a, ev, a) || !Eval(n.b, ev, b)) return false;
  switch (n.op) {
    // Works on the bits of the truncated operands: 6 & 3 is 2, and 2.9 | 1 is 3. Both sides have
    // been evaluated by then; there is no short cut.
    case Op::kLogical: {
      const int32_t x = TruncateToInt(a);
      const int32_t y = TruncateToInt(b);
      value = n.sign == '&' ? (x & y) : (x | y);
      return true;
    }
    case Op::kComparison: {
      bool result = false;
      switch (n.sign) {
        case kKeep:
          value = a;
          return true;
        case kLess:
          result = a < b;
          break;
        case kGreater:
          result = a > b;
          break;
        case kLessEqual:
          result = a <= b;
          break;
        case kGreaterEqual:
          result = a >= b;
          break;
        case kEqual:
          // Equality allows a tolerance, while "<>" in the default branch compares exactly. Two
          // numbers that differ by less than the tolerance therefore satisfy both.
          result = std::fabs(a - b) <= kEqualTolerance;
          break;
        default:
          result = a != b;
          break;
      }
      value = result ? 1 : 0;
      return true;
    }
    case Op::kSum:
      value = n.sign == '+' ? a + b : a - b;
      return true;
    case Op::kTerm2:
      // Division by zero gives 0 and not an infinity, so "7/0" is 0.
      value = n.sign == '*' ? a * b : (b == 0.0 ? 0 : a / b);
      return true;
    case Op::kPower:
      value = IntegerPower(a, b);
      return true;
    default:
      return false;
  }
}

// Macros are expanded at each evaluation, not when parsing, so the cached literal stays as written
// and follows the expander's current answer. An unknown variable adds nothing.
bool ParsedExpression::AppendPart(int32_t index, CExprEvaluator& ev, std::string& out) const {
  const Node& n = m_nodes[static_cast<size_t>(index)];
  if (n.op == Op::kTextLiteral) {
    out += ev.ExpandPathMacros(m_texts[static_cast<size_t>(n.slot)]);
  } else if (const CScriptVariable* v = Resolve(m_names[static_cast<size_t>(n.slot)], ev.Variables())) {
    out += v->m_text;
  }
  return true;
}

}  // namespace kov
