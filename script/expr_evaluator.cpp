/*
 * Evaluates one expression by recursive descent over a scanner that holds a single current
 * character. Evaluate resets the scanner and error state and loads the first character; control
 * then goes down from logical operators through comparisons, sums, terms and powers to numbers,
 * brackets and names. Each level stops at the first character it cannot use and leaves it for its
 * caller, and what remains at the end is an error. String expressions take a path of their own,
 * entered from a name followed by "$" or from a function. The first error is kept while parsing
 * goes on.
 */
#include "script/expr_evaluator.h"

#include <array>
#include <cmath>

#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "script/expr_cursor.h"
#include "script/expr_functions.h"
#include "script/expr_owner.h"
#include "script/internal/expr_arithmetic.h"
#include "script/path_macro_expander.h"

namespace kov {

namespace {

using namespace expr_internal;

constexpr std::string_view kMixingDetail =
    "Error:You are trying to mix string and non-string variables.\nTo convert a numeric variable to the "
    "string use CHAR(variable)\nTo assign a constant string use: string$='abcdef' not string$=\"abcdef\"";

// The C runtime's tokenizer over a private copy: leading delimiters are skipped, a token
// runs to the next delimiter, which is consumed. Kept local so that no state is shared.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : m_text(text) {}
  // Runs of delimiters count as one, so a token is never empty, and an argument left empty between
  // two commas is skipped.
  bool Next(std::string_view delimiters, std::string_view& token) {
    while (m_pos < m_text.size() && delimiters.find(m_text[m_pos]) != std::string_view::npos) ++m_pos;
    if (m_pos >= m_text.size()) return false;
    size_t start = m_pos;
    while (m_pos < m_text.size() && delimiters.find(m_text[m_pos]) == std::string_view::npos) ++m_pos;
    token = m_text.substr(start, m_pos - start);
    if (m_pos < m_text.size()) ++m_pos;
    return true;
  }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};

}  // namespace

CExprEvaluator::CExprEvaluator(const ExprEnvironment& environment) : m_environment(environment) {}

void CExprEvaluator::SeedRandom(uint32_t seconds) {
  Rand15& random = Random();
  random.Seed(seconds);
  // Three numbers are drawn and dropped, so later draws start at the fourth.
  for (int i = 0; i < 3; ++i) random.Next();
}

// --- classes of characters and texts ---

namespace {

// The 40 operator characters: digits, brackets and signs. Looked up for every character
// the scanner passes, hence the table.
constexpr std::array<bool, 256> kOperatorTable = [] {
  std::array<bool, 256> table{};
  for (char c : std::string_view("0123456789(){}[]<>+-*/=&^%$#@?!:.,;'|~`\\")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

}  // namespace

bool CExprEvaluator::IsOperatorChar(char c) {
  // Without the cast, bytes above 127 could index below the table. They are not operators, so
  // accented letters can stand in words.
  return kOperatorTable[static_cast<unsigned char>(c)];
}

bool CExprEvaluator::IsPlainWord(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (IsOperatorChar(c)) return false;
  }
  return true;
}

bool CExprEvaluator::ContainsDigit(std::string_view text) {
  for (char c : text) {
    if (IsDigit(c)) return true;
  }
  return false;
}

// Parsing gives 0 for text that is no number, so the first character settles the kind: "0.0" is a
// number, "abc" is not.
double CExprEvaluator::TextToNumber(std::string_view text, NumberKind* kind) {
  double value = ParseDouble(text);
  if (kind) {
    if (text.empty()) {
      *kind = NumberKind::Empty;
    } else if (value == 0 && text[0] != '0') {
      *kind = NumberKind::NotANumber;
    } else {
      *kind = NumberKind::Number;
    }
  }
  return value;
}

std::string CExprEvaluator::FormatNumber(double value) {
  return FormatG12(value);
}

std::string CExprEvaluator::ExpandPathMacros(std::string_view text) const {
  if (m_environment.pathMacros) return m_environment.pathMacros->ExpandPathMacros(text);
  return std::string(text);
}

// --- variables ---

bool CExprEvaluator::SetNumberVariable(std::string_view name, double value) {
  return m_variables.SetNumber(name, value);
}

bool CExprEvaluator::SetStringVariable(std::string_view name, std::string_view text) {
  return m_variables.SetText(name, text);
}

// Leaves out untouched when the variable is missing, whereas GetStringVariable empties it; callers
// set a start value or test the result.
bool CExprEvaluator::GetNumberVariable(std::string_view name, double& out) {
  const CScriptVariable* v = m_variables.Find(ResolveArrayElementName(name));
  if (!v) return false;
  out = v->m_number;
  return true;
}

bool CExprEvaluator::GetStringVariable(std::string_view name, std::string& out) {
  const CScriptVariable* v = m_variables.Find(ResolveArrayElementName(name));
  out = v ? v->m_text : std::string();
  return v != nullptr;
}

// Turns an index into a plain number, so that an element is stored under one name. With i = 3,
// "a[i]" becomes "a[3]", and both "a$[i]" and "a[i]$" become "a$[3]". The index is a variable's
// name or a number, not an expression, and names without a proper bracket pair pass unchanged.
std::string CExprEvaluator::ResolveArrayElementName(std::string_view name) {
  const size_t open = name.find('[');
  const size_t close = name.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) {
    return std::string(name);
  }
  std::string_view indexText = name.substr(open + 1, close - open - 1);
  const CScriptVariable* indexVariable = m_variables.Find(indexText);
  const int index = TruncateToInt(indexVariable ? indexVariable->m_number : TextToNumber(indexText));
  const size_t dollar = name.find('$');
  if (dollar != std::string_view::npos && (dollar + 1 == open || dollar == close + 1)) {
    return std::string(name.substr(0, dollar < open ? dollar : open)) + "$[" + FormatInt(index) + "]";
  }
  return std::string(name.substr(0, open)) + "[" + FormatInt(index) + "]";
}

// --- entry, scanner, errors ---

double CExprEvaluator::EvaluateCondition(std::string_view expression) {
  // In this mode "=" after a name compares; otherwise it assigns. The mode is switched off again
  // so that it does not leak into a later evaluation.
  m_conditionMode = true;
  double value = Evaluate(expression);
  m_conditionMode = false;
  return value;
}

double CExprEvaluator::EvaluateNumber(std::string_view expression) {
  m_conditionMode = false;
  return Evaluate(expression);
}

double CExprEvaluator::Evaluate(std::string_view expression) {
  // Expressions were C strings: a NUL byte ends them.
  expression = expression.substr(0, expression.find('\0'));
  m_current = '\0';
  m_original = std::string(expression);
  m_expression = Trim(expression);
  m_errorFlag = false;
  m_errorCode = kExprNoError;
  m_errorText.clear();
  m_position = 0;
  m_aborted = false;
  m_depth = 0;

  NextToken();
  double value = ParseLogical();
  if (m_current == ')') {
    SetError(kExprUnmatchedBraces, " : You have more ')' braces than '('");
  } else if (m_current != '\0') {
    SetError(kExprTrailingText, "", m_original);
  }
  // Errors other than too deep nesting still return the value computed, so the caller has to look
  // at the error state to tell them apart.
  return m_aborted ? -1 : value;
}

// Blanks are dropped between any two characters, inside numbers and names too: "1 2" reads as 12.
// m_position ends up one past m_current, which SetError and SplitFunctionArguments rely on.
void CExprEvaluator::NextToken() {
  do {
    if (m_position >= m_expression.size()) {
      m_current = '\0';
      return;
    }
    m_current = m_expression[m_position++];
  } while (m_current == ' ' || m_current == '\t');
}

void CExprEvaluator::NextChar() {
  m_current = m_position < m_expression.size() ? m_expression[m_position++] : '\0';
}

void CExprEvaluator::SetError(int code, std::string_view detail, std::string_view context) {
  if (m_errorFlag) return;
  m_errorFlag = true;
  m_errorCode = code;
  std::string_view codeText =
      code >= 0 && static_cast<size_t>(code) < ExprErrorTexts.size() ? ExprErrorTexts[code] : "";
  m_errorText = std::string(codeText) + " " + std::string(detail);
  if (context.empty()) {
    m_errorContext = m_expression.substr(0, m_position) + " ?????";
  } else {
    m_errorContext = std::string(context);
  }
}

// Called from ParseLogical, through which brackets, parentheses and assignments recurse, so their
// nesting is bounded here. A refused level is not counted, and its caller returns without
// LeaveLevel, which keeps the depth balanced.
bool CExprEvaluator::EnterLevel() {
  if (m_aborted) return false;
  if (m_depth > kMaxNesting) {
    SetError(kExprString, kTooDeepDetail);
    // Nothing more is read: the scanner jumps to the end, so every level unwinds at once.
    m_aborted = true;
    m_position = m_expression.size();
    m_current = '\0';
    return false;
  }
  ++m_depth;
  return true;
}

// --- the six levels ---

double CExprEvaluator::ParseLogical() {
  if (!EnterLevel()) return -1;
  double value = ParseComparison();
  // Both operators have one rank and work on the bits of the truncated values: 1|0&0 is (1|0)&0 =
  // 0. The right side is evaluated whatever the left gives.
  while (m_current == '&' || m_current == '|') {
    const char op = m_current;
    NextToken();
    const double right = ParseComparison();
    const int32_t a = TruncateToInt(value);
    const int32_t b = TruncateToInt(right);
    value = op == '&' ? (a & b) : (a | b);
  }
  LeaveLevel();
  return value;
}

double CExprEvaluator::ParseComparison() {
  double value = ParseSum();
  auto isComparison = [](char c) { return c == '<' || c == '>' || c == '='; };
  // Comparisons chain from the left, each leaving 1 or 0: 3>2>1 becomes 1>1, which is 0.
  while (isComparison(m_current)) {
    std::string op(1, m_current);
    NextToken();
    if (isComparison(m_current)) {
      op += m_current;
      NextToken();
    }
    const double right = ParseSum();
    // The right side is read to move the scanner, then dropped; the left value stands.
    if (op == "<<" || op == ">>") continue;
    bool result = false;
    if (op == "<") {
      result = value < right;
    } else if (op == ">") {
      result = value > right;
    } else if (op == "<=" || op == "=<") {
      result = value <= right;
    } else if (op == ">=" || op == "=>") {
      result = value >= right;
    } else if (op == "=" || op == "==") {
      result = std::fabs(value - right) <= kEqualTolerance;
    } else if (op == "<>" || op == "><") {
      result = value != right;
    }
    value = result ? 1 : 0;
  }
  return value;
}

double CExprEvaluator::ParseSum() {
  double value = ParseTerm();
  while (m_current == '+' || m_current == '-') {
    const char op = m_current;
    NextToken();
    const double right = ParseTerm();
    value = op == '+' ? value + right : value - right;
  }
  return value;
}

double CExprEvaluator::ParseTerm() {
  double value = ParsePower();
  while (m_current == '*' || m_current == '/') {
    const char op = m_current;
    NextToken();
    const double right = ParsePower();
    if (op == '*') {
      value *= right;
    } else {
      // Division by zero gives 0 and records no error.
      value = right == 0.0 ? 0 : value / right;
    }
  }
  // Checked once after the whole chain: a larger value is cut to the limit and recorded as an
  // overflow.
  if (value > kTermLimit) {
    value = kTermLimit;
    SetError(kExprOverflow, "");
  }
  return value;
}

double CExprEvaluator::ParsePower() {
  const double base = ParsePrimary();
  // One "^" is taken per power. In 2^3^2 the second is left over, and Evaluate reports it as
  // trailing text.
  if (m_current != '^') return base;
  NextToken();
  const double exponent = ParsePrimary();
  return IntegerPower(base, exponent);
}

double CExprEvaluator::ParsePrimary() {
  const char c = m_current;
  if (IsDigit(c) || c == '-') return ParseNumberLiteral();
  if (c == '(') return ParseParenthesis();
  if (IsPlainWordChar(c)) return EvaluateIdentifier();
  SetError(kExprSyntaxError, "");
  return -1;
}

double CExprEvaluator::ParseNumberLiteral() {
  std::string text;
  for (;;) {
    const char c = m_current;
    // A minus is taken just after an exponent letter, as in 1e-3. A leading minus is therefore not
    // part of the number: for "-5" nothing is collected, the empty text reads as 0, and ParseSum
    // then subtracts 5. So -2^2 is 0 - 4.
    const bool take = IsDigit(c) || c == '.' || IsExponentLetter(c) ||
                      (c == '-' && !text.empty() && IsExponentLetter(text.back()));
    if (!take) break;
    text += c;
    NextToken();
  }
  const double value = TextToNumber(Trim(text));
  CheckOperandFollows();
  return value;
}

void CExprEvaluator::CheckOperandFollows() {
  if (IsPlainWordChar(m_current) || m_current == '(') SetError(kExprOperandMissing, "");
}

// Expects the scanner on the opening bracket. A missing closing one is recorded, but the value is
// still returned.
double CExprEvaluator::ParseGroup(char close, std::string_view detail) {
  NextToken();
  const double value = ParseLogical();
  if (m_current != close) SetError(kExprUnmatchedBraces, detail);
  NextToken();
  CheckOperandFollows();
  return value;
}

double CExprEvaluator::ParseParenthesis() {
  return ParseGroup(')', " Expected ')'");
}

double CExprEvaluator::ParseBracket() {
  return ParseGroup(']', " Expected ']'");
}

double CExprEvaluator::EvaluateParenthesis() {
  return ParseParenthesis();
}

// --- names ---

std::string CExprEvaluator::CollectName() {
  std::string name;
  while (IsNameChar(m_current)) {
    name += m_current;
    NextToken();
  }
  return name;
}

// With the scanner just past the "$": the variable's name, with an index in brackets
// evaluated ("a$[2]") or with the "$" alone.
std::string CExprEvaluator::StringVariableName(const std::string& name) {
  if (m_current == '[') return name + "$[" + FormatInt(TruncateToInt(ParseBracket())) + "]";
  return name + "$";
}

double CExprEvaluator::EvaluateIdentifier() {
  const std::string name = CollectName();
  if (m_current == '$') return EvaluateStringVariable(name);
  if (name == "TRUE") return 1;
  if (name == "FALSE") return 0;
  // A name counts as a function just before a "(" and when the environment supplies functions.
  // Otherwise it is read as a variable, and the "(" is left over as trailing text.
  if (m_current == '(' && m_environment.functions) {
    if (auto f = FindNumericFunction(name)) {
      ExprCursor cursor(*this);
      return m_environment.functions->CallNumericFunction(*f, cursor);
    }
  }
  std::string variableName = name;
  if (m_current == '[') variableName = name + "[" + FormatInt(TruncateToInt(ParseBracket())) + "]";
  if (m_current == '=' && !m_conditionMode) return ParseAssignment(variableName);
  // An unknown variable reads as 0 without an error.
  const CScriptVariable* v = m_variables.Find(variableName);
  return v ? v->m_number : 0;
}

// The right side is a whole expression, so "a=b=3" sets b first, then a, and gives 3. Nothing is
// stored after an abort, since the value would be a stub.
double CExprEvaluator::ParseAssignment(const std::string& name) {
  NextToken();
  const double value = ParseLogical();
  if (!m_aborted) SetNumberVariable(name, value);
  return value;
}

double CExprEvaluator::EvaluateStringVariable(const std::string& name) {
  NextToken();
  if (m_current == '\0') {
    SetError(kExprString,
             "Using String variable in the wrong place \nor as a part of non-string expression..");
    return 0;
  }
  const std::string variableName = StringVariableName(name);
  if (m_current == '=') {
    NextToken();
    const std::string s = EvaluateStringExpression();
    // The same "=" compares in a condition and assigns otherwise. A missing variable compares as
    // an empty text, and a completed assignment gives 1.
    if (m_conditionMode) {
      std::string t;
      GetStringVariable(variableName, t);
      return t == s ? 1 : 0;
    }
    if (!m_aborted) SetStringVariable(variableName, s);
    return 1;
  }
  if (m_conditionMode && (m_current == '<' || m_current == '>')) {
    const char first = m_current;
    NextToken();
    bool inequality = false;
    if (m_current == '<' || m_current == '>') {
      inequality = true;
      NextToken();
    }
    const std::string s = EvaluateStringExpression();
    std::string t;
    GetStringVariable(variableName, t);
    // std::string compares its bytes as unsigned characters.
    if (inequality) return t != s ? 1 : 0;
    if (first == '>') return t > s ? 1 : 0;
    return t < s ? 1 : 0;
  }
  SetError(kExprString, "String on wrong place \nor using string in non-string expression.");
  return 0;
}

// --- string expressions ---

std::string CExprEvaluator::EvaluateStringExpression() {
  // Parts joined by "+", read in a loop rather than by recursion, so a long chain needs
  // no stack.
  std::string result = EvaluateStringPart();
  while (m_current == '+') {
    NextToken();
    result += EvaluateStringPart();
  }
  return result;
}

// The first character, or the one behind the collected name, decides what the part is: a literal,
// a string variable, a function, a status text or a text in angle brackets. A bare name is an
// error and gives the name itself.
std::string CExprEvaluator::EvaluateStringPart() {
  if (m_current == '\'') return ParseStringLiteral();
  const std::string name = CollectName();
  if (m_current == '$') {
    NextToken();
    std::string text;
    GetStringVariable(StringVariableName(name), text);
    return text;
  }
  if (m_current == '(') {
    if (m_environment.functions) {
      if (auto f = FindStringFunction(name)) {
        ExprCursor cursor(*this);
        return m_environment.functions->CallStringFunction(*f, cursor);
      }
    }
    return name;  // the "(" is left over
  }
  if (name.starts_with("CBK_")) {
    if (!m_environment.functions) return {};
    ExprCursor cursor(*this);
    return m_environment.functions->StatusText(name, cursor);
  }
  if (m_current == '<') return ParseAngleText();
  SetError(kExprString, kMixingDetail);
  return name;
}

std::string CExprEvaluator::ParseStringLiteral() {
  std::string text;
  for (;;) {
    // NextChar keeps blanks, which NextToken would drop from the literal.
    NextChar();
    if (m_current == '\0') {
      NextToken();
      SetError(kExprString, "Missing ' on the end of constant string.");
      return {};
    }
    if (m_current == '\'') {
      const size_t n = text.size();
      // The backslash has already been collected, so the quote looks back at it: 'it\'s' gives
      // it's. Before other characters a backslash stays as written.
      if (n >= 1 && text[n - 1] == '\\') {
        if (n >= 2 && text[n - 2] == '\\') {
          text.pop_back();  // "\\'" is one backslash, and the quote ends the literal
          break;
        }
        text[n - 1] = '\'';  // "\'" is a quote inside the literal
        continue;
      }
      break;
    }
    text += m_current;
  }
  NextToken();
  return ExpandPathMacros(text);
}

// Reads with NextToken, so blanks between the angle brackets are lost, unlike in a quoted literal.
std::string CExprEvaluator::ParseAngleText() {
  std::string text(1, '<');
  do {
    NextToken();
    if (m_current == '\0') {
      SetError(kExprString, "Expecting >");
      return {};
    }
    text += m_current;
  } while (m_current != '>');
  NextToken();
  if (text == "<List>") return SongListText();
  return ExpandPathMacros(text);
}

std::string CExprEvaluator::SongListText() {
  const std::string word = CollectName();
  const CScriptVariable* v = m_variables.Find(word);
  const double value = v ? v->m_number : TextToNumber(word);
  if (!m_owner) return {};
  // Items count from 1 in scripts and from 0 in the owner: "<List>" followed by a variable holding
  // 3 asks for item 2.
  const int item = TruncateToInt(value - 1);
  // The item is checked against the size as well: a value of 2^31 or more wraps to a
  // negative count that would pass the first test alone.
  const int size = m_owner->GetSongListSize();
  if (TruncateToInt(value) > size || item < 0 || item >= size) return {};
  return m_owner->GetSongListItem(item);
}

// --- function arguments ---

bool CExprEvaluator::SplitFunctionArguments(std::span<std::string> outputs) {
  for (std::string& out : outputs) out.clear();
  // Taken before the scanner moves: the first pass below finds the matching ")", the second cuts
  // this copy into arguments.
  const std::string copy = m_position < m_expression.size() ? m_expression.substr(m_position) : std::string();

  int depth = 0;
  for (;;) {
    NextToken();
    if (m_current == '\0') break;
    if (m_current == '(') {
      ++depth;
    } else if (m_current == ')') {
      if (depth == 0) break;
      --depth;
    }
  }
  if (m_current != ')') {
    SetError(kExprString, "Expecting )");
    return false;
  }
  // Done before the cutting, so a missing argument still leaves the scanner behind the list.
  NextToken();

  const size_t n = outputs.size();
  if (n == 0) return true;
  Tokenizer tokens(copy);
  for (size_t i = 0; i < n; ++i) {
    const bool last = i + 1 == n;
    std::string_view token;
    // The last argument runs to the next ")" and may hold commas, so a function of one argument
    // reads 'a,b' whole.
    if (!tokens.Next(last ? ")" : ",", token)) return false;
    if (token.front() == '\'') {
      if (token.back() == '\'') {
        // A lone quote is both first and last character; the size test keeps size - 2 from
        // wrapping.
        outputs[i] = std::string(token.size() >= 2 ? token.substr(1, token.size() - 2) : std::string_view());
      } else {
        SetError(kExprString, "Expecting '");
      }
    } else {
      outputs[i] = std::string(token);
    }
    outputs[i] = Trim(outputs[i]);
  }
  return true;
}

}  // namespace kov
