// The MCICommand script command's query: one MCI command string sent, and its answer
// turned into the number that "MCIResult" receives.
#pragma once
#include <cstdint>
#include <string_view>

namespace kov {

class IMciService;
class IPathMacroExpander;

// Expands the path macros (none when `pathMacros` is null), puts `window` in decimal in
// place of the first "<This>", sends the command and reads the answer: "playing" -2,
// "stopped" -1, "m:ss" as minutes * 60 + seconds, else the answer as an integer (0 when
// it is empty or no number). Numbers saturate at the 32-bit limits.
int QueryMciStatus(std::string_view command, uint64_t window, const IPathMacroExpander* pathMacros,
                   IMciService& mci);

// The reading of an answer alone.
int MciAnswerValue(std::string_view answer);

}  // namespace kov
