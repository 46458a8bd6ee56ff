// Object references as scripts, links, timers and status variables write them, and the
// variable step every command argument goes through. Both read the player's variables
// and the open document only; they are the main window's, kept here so that they can be
// tested, fuzzed and measured without a window.
#pragma once
#include <string>
#include <string_view>

namespace kov {

class CExprEvaluator;
class CPage;
class CPageManager;
class CPageObject;

// The text, or the value of the string variable it names: a "$" after its first
// character and a string variable of the trimmed text's name. Otherwise the text as
// given (untrimmed).
std::string ExpandVariableName(CExprEvaluator& variables, std::string_view text);

// The object a reference names, or null. `evaluateIndex` (every caller but MatrixSet and
// MatrixGet): an index in square brackets becomes the integer of its number variable or
// number, and the variable step follows. Clear: the name before the first "[" (unless
// the reference holds more than one "]", which evaluates as set). Then, in this order:
// "Master Layer::name", "Master Page::name", a name holding "CBK_" (master layer, master
// page, current page), "page::name" (both parts case-insensitive), else the current page.
CPageObject* FindObjectByName(CPageManager& document, CExprEvaluator& variables, std::string_view reference,
                              bool evaluateIndex);

// The first object of `page` in list order that owns main-window timer `id`: an animated
// GIF by its timer id, a timer object by its parameter 4.
CPageObject* FindTimerObject(const CPage& page, int id);

}  // namespace kov
