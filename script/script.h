// Scripts as the project stores them and as run-time texts are parsed into: an ordered
// list of command records (a command id and its argument texts). Pages and objects own
// their scripts; the executor walks the records and dispatches on the id.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/expr_environment.h"

namespace kov {

class ArchiveReader;
class IDialogService;
class ParsedExpression;

// Ids of the lines that are not commands of the table.
inline constexpr int32_t SCRIPT_ASSIGN = 99;
inline constexpr int32_t SCRIPT_IF = 100;
inline constexpr int32_t SCRIPT_END = 101;
inline constexpr int32_t SCRIPT_FOR = 102;
inline constexpr int32_t SCRIPT_NEXT = 103;
inline constexpr int32_t SCRIPT_ELSE = 104;
inline constexpr int32_t SCRIPT_COMMENTBEGIN = 105;
inline constexpr int32_t SCRIPT_COMMENT = 106;
inline constexpr int32_t SCRIPT_COMMENTEND = 107;
inline constexpr int32_t SCRIPT_REMARK = 200;

// What parsing a text may reach: the message boxes of the report, and what the private
// evaluators that test conditions, assignments and bounds are given (functions and path
// macros; never the run's variables, owner or random generator).
struct ScriptParseContext {
  IDialogService* dialogs = nullptr;  // null: nothing is shown even when reporting
  ExprEnvironment expr;
};

class CScriptCommand {
 public:
  // Reads the stored record (id, four texts, extra integer, argument count, extra real,
  // reserved); an end of file inside it raises the archive's error.
  void Serialize(ArchiveReader& ar);

  // One trimmed line of script text; 1 when it parsed.
  int ParseLine(std::string_view line, bool report, const ScriptParseContext& context);
  // Classifies the line and sets the id, the argument count and the pseudo commands' texts.
  int ParseStatement(std::string_view line, bool report, const ScriptParseContext& context);
  // Reads the quoted arguments of a table command into target and argument.
  int ParseArguments(std::string_view line);

  // Copies everything but the in-comment flag and the error text.
  void CopyFrom(const CScriptCommand& other);

  int32_t m_commandId = 0;
  bool m_inComment = false;  // parser state: a "/*" block is open
  std::string m_target;
  std::string m_argument;
  std::string m_bound;
  std::string m_extraText;
  int32_t m_extraInt = 0;
  int32_t m_argumentCount = 0;
  double m_extraReal = 0.0;
  std::string m_errorText;  // the last parse failure's message; never stored

  // The parsed forms of the argument and the bound, made by the executor on first use and
  // shared by copies (a For body's records).
  mutable std::shared_ptr<ParsedExpression> m_argumentParsed;
  mutable std::shared_ptr<ParsedExpression> m_boundParsed;
};

// The records of a script. Shared, so that a run keeps the list it walks alive while a
// command replaces the script's records.
using ScriptCommandList = std::vector<std::unique_ptr<CScriptCommand>>;

class CScript {
 public:
  CScript() = default;
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;
  // Destroying a script that a run still walks is a programming error (deletions wait for
  // run depth 0); debug builds stop on it with a message.
  ~CScript();

  // Replaces the records by the stored ones. A count larger than the bytes that remain
  // could hold is refused before anything is reserved; an end of file raises the
  // archive's error, which the page or object reader lets pass.
  void Serialize(ArchiveReader& ar);

  // Replaces the records by those parsed from `text`; 1 when every line parsed and the
  // If/End and For/Next counts balance. The records are built in either case.
  int ParseText(std::string_view text, bool report, const ScriptParseContext& context);

  // Replacing the records (CopyFrom, ParseText, Serialize, RemoveAll) starts a new list and
  // advances the generation; appending adds to the present list.
  void CopyFrom(const CScript& other);
  void AddCommand(std::unique_ptr<CScriptCommand> command);  // null is ignored
  void RemoveAll();

  size_t GetCount() const { return m_commands ? m_commands->size() : 0; }
  bool IsEmpty() const { return GetCount() == 0; }
  const CScriptCommand& GetCommand(size_t index) const { return *(*m_commands)[index]; }
  CScriptCommand& GetCommand(size_t index) { return *(*m_commands)[index]; }
  // The present list, for a run to hold; null when the script has no records.
  std::shared_ptr<const ScriptCommandList> GetCommandList() const { return m_commands; }

  // Grows whenever the records are replaced or removed, so a run can tell that a command
  // swapped the script it is walking.
  uint64_t GetGeneration() const { return m_generation; }

  // Counts the runs walking this script (kept by the executor).
  void BeginRun() const { ++m_runs; }
  void EndRun() const { --m_runs; }
  int RunCount() const { return m_runs; }

  int32_t m_ifBalance = 0;  // counted by the last parse
  std::string m_ownerName;  // the page or object whose script this is; set before a run

 private:
  ScriptCommandList& List();

  std::shared_ptr<ScriptCommandList> m_commands;  // null when there are no records
  uint64_t m_generation = 0;
  mutable int m_runs = 0;
};

}  // namespace kov
