// The functions an expression can call, as the evaluator recognises them, and the
// interface through which it calls them. The evaluator matches the names (whole names,
// any case, first match in the order below) and moves the scanner; what each function
// gives comes from the IExprFunctions it was handed.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kov {

class ExprCursor;

// In the order the names are compared.
enum class ExprNumericFunction {
  Rnd,
  Int,
  Abs,
  Val,
  Ord,
  Len,
  Pos,
  MouseX,
  MouseY,
  MouseRButton,
  MouseLButton,
  MouseMButton,
  GetArrayNum,
  PubWidth,
  PubHeight,
  ClientWidth,
  ClientHeight,
  PubX,
  PubY,
  ScreenWidth,
  ScreenHeight,
  WorkAreaWidth,
  WorkAreaHeight,
  IsMaximized,
  IsMinimized,
  ScreenColors,
  UsingWinNT,
  Nol,
  StrToFile,
  StrToLine,
  ProcFreq,
  IsVisible,
  ObjectX,
  ObjectY,
  ObjectWidth,
  ObjectHeight,
  ImageScrollX,
  ImageScrollY,
  ImageWidth,
  ImageHeight,
  GetImageOpacity,
  GetVideoParam,
  ScrollbarSize,
};

enum class ExprStringFunction {
  Char,
  GetArrayItem,
  WinVer,
  Chr,
  ExtractDrive,
  ExtractDir,
  ExtractName,
  ExtractExt,
  Low,
  Upp,
  StrCopy,
  StrDel,
  StrIns,
  StrChange,
  StrGet,
  StrSet,
  StrOfChar,
  GetMemory,
  ProcType,
  StrFromFile,
  CurrentObject,
};

// The function a name stands for when "(" follows it; none for any other name.
std::optional<ExprNumericFunction> FindNumericFunction(std::string_view name);
std::optional<ExprStringFunction> FindStringFunction(std::string_view name);
// The script's own spelling ("mousex", "getarrayitem", ...).
std::string_view NumericFunctionName(ExprNumericFunction f);
std::string_view StringFunctionName(ExprStringFunction f);

class IExprFunctions {
 public:
  virtual ~IExprFunctions() = default;

  // Called with the cursor's current character on the "(" after the name; returns with
  // the scanner past the matching ")". Arguments are read through the cursor
  // (EvaluateParenthesis, EvaluateStringExpression, SplitFunctionArguments, SetError and
  // the variable accessors).
  virtual double CallNumericFunction(ExprNumericFunction f, ExprCursor& ev) = 0;
  virtual std::string CallStringFunction(ExprStringFunction f, ExprCursor& ev) = 0;

  // The built-in text of a name that begins with "CBK_" in a string expression (followed
  // neither by "$" nor by "("); the scanner has already moved past the name.
  virtual std::string StatusText(std::string_view name, ExprCursor& ev) = 0;
};

}  // namespace kov
