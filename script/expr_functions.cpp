/*
 * Translates between the function names written in scripts and the enumerators the evaluator works
 * with. Two tables hold the names in enumerator order, so a position in a table and an
 * enumerator's value are the same number. The Find functions turn a name into its position and
 * then into an enumerator; the Name functions index the same tables the other way.
 */
#include "script/expr_functions.h"

#include <array>

#include "platform/base/strings.h"

namespace kov {

namespace {

// Index = the enumerator's value.
constexpr std::array<std::string_view, 43> kNumericNames = {
    "rnd",
    "int",
    "abs",
    "val",
    "ord",
    "len",
    "pos",
    "mousex",
    "mousey",
    "mouserbutton",
    "mouselbutton",
    "mousembutton",
    "getarraynum",
    "pubwidth",
    "pubheight",
    "clientwidth",
    "clientheight",
    "pubx",
    "puby",
    "screenwidth",
    "screenheight",
    "workareawidth",
    "workareaheight",
    "ismaximized",
    "isminimized",
    "screencolors",
    "usingwinnt",
    "nol",
    "strtofile",
    "strtoline",
    "procfreq",
    "isvisible",
    "objectx",
    "objecty",
    "objectwidth",
    "objectheight",
    "imagescrollx",
    "imagescrolly",
    "imagewidth",
    "imageheight",
    "getimageopacity",
    "getvideoparam",
    "scrollbarsize",
};

constexpr std::array<std::string_view, 21> kStringNames = {
    "char",       "getarrayitem", "winver",    "chr",       "extractdrive", "extractdir",  "extractname",
    "extractext", "low",          "upp",       "strcopy",   "strdel",       "strins",      "strchange",
    "strget",     "strset",       "strofchar", "getmemory", "proctype",     "strfromfile", "currentobject",
};

// These catch a table and an enum of different length, but not a different order: two swapped
// names would still compile and select each other's function.
static_assert(kNumericNames.size() == static_cast<size_t>(ExprNumericFunction::ScrollbarSize) + 1);
static_assert(kStringNames.size() == static_cast<size_t>(ExprStringFunction::CurrentObject) + 1);

// Compares whole names, ignoring case, from the front of the table. "ABS" matches entry 2, which
// the caller casts to Abs; -1 means no entry matched.
template <typename Names>
int FindName(const Names& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualsNoCase(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::optional<ExprNumericFunction> FindNumericFunction(std::string_view name) {
  const int i = FindName(kNumericNames, name);
  if (i < 0) return std::nullopt;
  return static_cast<ExprNumericFunction>(i);
}

std::optional<ExprStringFunction> FindStringFunction(std::string_view name) {
  const int i = FindName(kStringNames, name);
  if (i < 0) return std::nullopt;
  return static_cast<ExprStringFunction>(i);
}

// The index is not checked, so f must be a declared enumerator.
std::string_view NumericFunctionName(ExprNumericFunction f) {
  return kNumericNames[static_cast<size_t>(f)];
}

std::string_view StringFunctionName(ExprStringFunction f) {
  return kStringNames[static_cast<size_t>(f)];
}

}  // namespace kov
