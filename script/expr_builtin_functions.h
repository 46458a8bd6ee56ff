// The script language's built-in functions: what each numeric and string function
// gives, the "CBK_" texts and the text-file functions. Text and number work is done
// here; what needs the window, the screen, the mouse, the objects or the processor is
// asked of IExprQueries, the machine's version and memory of ISystemInfoSource.
//
// Except in "rnd", "int", "abs" and "val", arguments are raw texts split from the list
// and read in one of four ways: as a text (the string variable of that name, else the
// text itself), an integer or a number (the variable's number, else the text read as
// one) or a flag. Functions that need the main window give 0 or the empty text when the
// evaluator has no owner (the parser's private evaluators).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "script/expr_functions.h"
#include "script/expr_queries.h"
#include "script/system_info.h"
#include "script/text_case.h"

namespace kov {

class IDialogService;

struct ExprFunctionServices {
  // Null: NullExprQueries.
  const IExprQueries* queries = nullptr;
  // The file-function messages. Null: not shown.
  IDialogService* dialogs = nullptr;
  // Null: the running machine.
  const ISystemInfoSource* system = nullptr;
  // The code page of texts. Null: the player's code page when the functions are made.
  const CodePage* codePage = nullptr;
  // A file name with its macros expanded, as the file system opens it. Empty: NativePath
  // in the code page.
  std::function<std::string(std::string_view)> nativePath;
};

class ExprBuiltinFunctions : public IExprFunctions {
 public:
  // Texts made by "strofchar" and "strchange" stop growing at this size.
  static constexpr size_t kMaxResultSize = 16 * 1024 * 1024;

  explicit ExprBuiltinFunctions(ExprFunctionServices services = {});
  ~ExprBuiltinFunctions() override;

  double CallNumericFunction(ExprNumericFunction f, ExprCursor& ev) override;
  std::string CallStringFunction(ExprStringFunction f, ExprCursor& ev) override;
  std::string StatusText(std::string_view name, ExprCursor& ev) override;

 private:
  double Numeric(ExprNumericFunction f, ExprCursor& ev);
  std::string String(ExprStringFunction f, ExprCursor& ev);
  double ObjectFunction(ExprNumericFunction f, ExprCursor& ev);
  double TextFileFunction(ExprNumericFunction f, ExprCursor& ev);
  std::string ReadLinesFunction(ExprCursor& ev);
  std::string NativeFileName(ExprCursor& ev, std::string_view name, std::string& expanded) const;
  const TextCaseTables& CaseTables() const;

  ExprFunctionServices m_services;
  NullExprQueries m_nullQueries;
  PosixSystemInfoSource m_machine;
  CodePage m_codePage;
  mutable std::unique_ptr<TextCaseTables> m_caseTables;
};

}  // namespace kov
