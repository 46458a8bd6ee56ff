// AGifPlay, AGifStop, AGifReset; MatrixSet and MatrixGet.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/page_commands.h"
#include "player/pages/object_fields.h"
#include "player/pages/object_kind.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_host.h"

namespace kov {

namespace {

// Gives null for anything but an animated GIF with its animation loaded, and the AGif commands
// then do nothing.
CPageObject* GifObject(ScriptCommandContext& c) {
  CPageObject* object = c.targetObject;
  if (!object || object->m_kind != ObjectKind::ANIMATEDGIF || !object->m_gifAnimation) return nullptr;
  return object;
}

// The cell of "name[col,row]": from the last "[" to its last "]", split at the last comma.
bool MatrixCell(const std::string& target, int& column, int& row) {
  // Searching from the end lets the object's name contain brackets itself. "grid[2,5]" gives
  // column 2 and row 5; without a bracket the function fails and leaves both outputs untouched.
  const size_t open = target.rfind('[');
  if (open == std::string::npos) return false;
  std::string inner = target.substr(open + 1);
  if (const size_t close = inner.rfind(']'); close != std::string::npos) inner.resize(close);
  const size_t comma = inner.rfind(',');
  const std::string first = Trim(comma == std::string::npos ? inner : inner.substr(0, comma));
  const std::string second = comma == std::string::npos ? std::string() : Trim(inner.substr(comma + 1));
  // A missing part counts as 0, so "grid[3]" is column 3, row 0.
  column = first.empty() ? 0 : SaturatedInteger(ParseDouble(first));
  row = second.empty() ? 0 : SaturatedInteger(ParseDouble(second));
  return true;
}

}  // namespace

// The handlers keep a reference to the host, which must therefore outlive their use in the table.
void RegisterGifMatrixCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "AGifPlay", [&host](ScriptCommandContext& c) {
    CPageObject* object = GifObject(c);
    if (!object) return ScriptCommandOutcome::kContinue;
    // The delay of the current frame sets the period. If it is 0 or less, no timer is set and one
    // already running is left alone.
    const int delay = object->GetGifFrameDelay(object->Param(AnimatedGifFields::kCurrentFrame));
    // The timer service takes the period from its shortest to its longest: a speed of 0
    // or below runs at the shortest, a huge one at the longest.
    if (delay > 0) {
      // At 100 percent a delay of 10 gives a period of 100, at 50 percent 50 and at 200 percent
      // 200, so a larger percentage lengthens the period.
      const double period = std::trunc(object->Param(AnimatedGifFields::kSpeedPercent) * 0.01 * delay * 10);
      host.SetTimer(object->TimerId(), period);
    }
    return ScriptCommandOutcome::kContinue;
  });
  SetCommand(table, "AGifStop", [&host](ScriptCommandContext& c) {
    // The timer is found by the same id AGifPlay used. The current frame is kept, so a later
    // AGifPlay starts from there.
    if (CPageObject* object = GifObject(c)) host.KillTimer(object->TimerId());
    return ScriptCommandOutcome::kContinue;
  });
  SetCommand(table, "AGifReset", [](ScriptCommandContext& c) {
    if (CPageObject* object = GifObject(c)) {
      // Goes back to the first frame without touching the timer, so a running animation keeps
      // running. The object's area is marked because the frame shown changes.
      object->Param(AnimatedGifFields::kCurrentFrame) = 0;
      UnionRect(c.dirty, c.dirty, object->m_rect);
    }
    return ScriptCommandOutcome::kContinue;
  });
  SetCommand(table, "MatrixSet", [](ScriptCommandContext& c) {
    CPageObject* object = c.targetObject;
    int column = 0;
    int row = 0;
    // MatrixCell stands last in the test because it fills column and row, which are needed just
    // when the other conditions hold.
    if (!object || object->m_kind != ObjectKind::MATRIX || c.record.m_argument.empty() ||
        !MatrixCell(c.expandedTarget, column, row)) {
      return ScriptCommandOutcome::kContinue;
    }
    object->MatrixSet(column, row, SaturatedInteger(NumberArgument(c.host, c.record.m_argument)));
    UnionRect(c.dirty, c.dirty, object->m_rect);
    return ScriptCommandOutcome::kContinue;
  });
  SetCommand(table, "MatrixGet", [](ScriptCommandContext& c) {
    CPageObject* object = c.targetObject;
    int column = 0;
    int row = 0;
    if (!object || object->m_kind != ObjectKind::MATRIX || c.record.m_argument.empty() ||
        !MatrixCell(c.expandedTarget, column, row)) {
      return ScriptCommandOutcome::kContinue;
    }
    // Reading changes nothing on the page, so unlike MatrixSet no area is marked dirty.
    c.host.Evaluator().SetNumberVariable(c.record.m_argument, object->MatrixGet(column, row));
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace kov
