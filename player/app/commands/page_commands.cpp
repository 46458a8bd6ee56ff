/*
 * Fills the dispatch table with the page commands by running each family's registration, and holds
 * helpers the families share. SetCommand finds a command's id by name and stores the handler under
 * it; a name not in the command table is silently skipped. The number and rectangle helpers
 * saturate instead of overflowing.
 */
#include "player/app/commands/page_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "script/script_command_table.h"

namespace kov {

void RegisterPageCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  RegisterVisibilityCommands(table, host);
  RegisterTimerCommands(table, host);
  RegisterRunCommands(table, host);
  RegisterMessageCommands(table, host);
  RegisterMovementCommands(table, host);
  RegisterWaitCommands(table, host);
  RegisterGifMatrixCommands(table, host);
  RegisterProgramCommands(table, host);
}

void SetCommand(ScriptDispatchTable& table, std::string_view name, ScriptCommandHandler handler) {
  if (const ScriptCommandDef* def = FindScriptCommand(name)) table.Set(def->id, std::move(handler));
}

int LeadingPositiveInteger(std::string_view text) {
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // Capped at each digit, so the next multiplication by ten fits in 64 bits however long the
    // text is.
    value = std::min<int64_t>(value * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

int SaturatedInteger(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), double{INT_MIN}, double{INT_MAX}));
}

Rect EnlargedRect(const Rect& r, int by) {
  const auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
  return Rect{clamp(int64_t{r.left} - by), clamp(int64_t{r.top} - by), clamp(int64_t{r.right} + by),
              clamp(int64_t{r.bottom} + by)};
}

}  // namespace kov
