// What an evaluator reaches outside itself, handed in by whoever makes it: the
// expression functions and built-in texts, the path-macro expansion, and the run's
// random generator.
#pragma once

namespace kov {

class IExprFunctions;
class IPathMacroExpander;
class Rand15;

struct ExprEnvironment {
  // Null: no name is a function, "CBK_" names read as empty texts.
  IExprFunctions* functions = nullptr;
  // Null: texts keep their macros.
  const IPathMacroExpander* pathMacros = nullptr;
  // The run's generator, shared with everything else that draws random numbers. Null: the
  // evaluator draws from a generator of its own (the parser's private evaluators do, so
  // test evaluations never disturb the run's sequence).
  Rand15* random = nullptr;
};

}  // namespace kov
