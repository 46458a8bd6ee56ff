// The nine Create commands: run-time objects made on the target or current page from a
// comma list, with their defaults; the new object's name goes to the variable of part 1.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/base/rect.h"
#include "player/app/commands/settings_command_util.h"
#include "player/app/commands/settings_commands_internal.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "script/script_executor.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

// Page coordinates stay in this range, so that a right or bottom edge (and a width or
// height taken from two edges) never wraps.
constexpr int64_t kCoordinateLimit = 0x3FFFFFFF;

int ClampCoordinate(int64_t v) {
  return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

struct Defaults {
  int64_t w, h;
  const char* text;
};

}  // namespace

// Turns one Create command into a RunTimeObjectRequest, has the host make the object, then records
// its area as dirty and its name in a variable. An unknown id, no page at all, or a host that
// returns null ends the command quietly with kContinue.
ScriptCommandOutcome CreateRunTimeObject(ScriptCommandContext& ctx, ISettingsCommandHost& host,
                                         int commandId) {
  const ScriptCommandDef* def = FindScriptCommandById(commandId);
  if (!def) return ScriptCommandOutcome::kContinue;
  const std::string_view command = def->name;
  CExprEvaluator& evaluator = ctx.host.Evaluator();
  const SplitParts<8> parts = SplitArguments<8>(ctx.record.m_argument);
  // Parts are counted from 1 here but stored from 0. An empty part counts as not given, so "v,,20"
  // takes the default 0 for part 2 and 20 for part 3.
  auto given = [&](int n) { return n <= parts.count && !parts.parts[n - 1].empty(); };
  auto integer = [&](int n, int64_t fallback) -> int64_t {
    return given(n) ? ArgumentInteger(evaluator, parts.parts[n - 1]) : fallback;
  };
  // The fallback also replaces a part that was given but expands to nothing.
  auto text = [&](int n, const char* fallback) {
    std::string t = given(n) ? ctx.host.ExpandVariableName(parts.parts[n - 1]) : std::string();
    return t.empty() ? std::string(fallback) : t;
  };
  // Without colour parts the channels are 255, 0, 0, because part 6 alone defaults to 255. Values
  // outside the byte range are clamped before the cast, so 300 becomes 255 and does not wrap to
  // 44.
  auto channel = [&](int n) {
    return static_cast<uint8_t>(std::clamp<int64_t>(integer(n, n == 6 ? 255 : 0), 0, 255));
  };

  CPage* page = ctx.targetPage;
  std::string name = ctx.expandedTarget;
  // A resolved target page means the page prefix has done its work: "Page2::Box" names the object
  // "Box". With no target page the current page is used and the expanded target stays whole as the
  // name.
  if (page) {
    const size_t sep = name.find("::");
    if (sep != std::string::npos) name.erase(0, sep + 2);
  } else {
    page = host.CurrentPage();
  }
  if (!page) return ScriptCommandOutcome::kContinue;

  RunTimeObjectRequest request;
  request.name = name;
  const bool shape = command == "CreateCircle" || command == "CreateRectangle" || command == "CreateLine" ||
                     command == "CreateLineAB";
  const bool boxed = command != "CreateScript" && command != "CreateText";
  int64_t x = integer(2, 0), y = integer(3, 0);
  int64_t w = 0, h = 0;
  if (command == "CreateTextButton") {
    w = integer(4, 80);
    h = integer(5, 25);
  } else if (command == "CreateParagraph") {
    w = integer(4, 80);
    h = integer(5, 80);
  } else if (command == "CreateLineAB") {
    // Parts 4 and 5 are the end point, not a size. Subtracting the start lets the shared x + w
    // below give it back: x 10 and end 60 make w 50 and a right edge of 60.
    w = integer(4, 50) - x;
    h = integer(5, 50) - y;
  } else {
    w = integer(4, 50);
    h = integer(5, 50);
  }
  const bool flips = command != "CreateLine" && command != "CreateLineAB";
  // A negative size is turned round so that left stays below right: x 100 with w -30 becomes x 70
  // with w 30. Lines are left out because the sign is their direction. CreateText is left out
  // because its part 4 is the text, and a number read from it must not shift x.
  if (boxed && flips) {
    if (w < 0) {
      x += w;
      w = -w;
    }
    if (h < 0) {
      y += h;
      h = -h;
    }
  }
  // The sums are made in 64 bits and clamped last, so the edges are limited after the addition and
  // not before it.
  request.rect = Rect{ClampCoordinate(x), ClampCoordinate(y), ClampCoordinate(x + w), ClampCoordinate(y + h)};
  if (shape) request.color = MakeRgb(channel(6), channel(7), channel(8));

  if (command == "CreateCircle")
    request.kind = RunTimeObjectKind::kCircle;
  else if (command == "CreateRectangle")
    request.kind = RunTimeObjectKind::kRectangle;
  else if (shape)
    request.kind = RunTimeObjectKind::kLine;
  else if (command == "CreateHotSpot")
    request.kind = RunTimeObjectKind::kHotSpot;
  else if (command == "CreateScript") {
    request.kind = RunTimeObjectKind::kScript;
    request.rect = Rect{0, 0, 0, 0};
  } else if (command == "CreateText") {
    request.kind = RunTimeObjectKind::kText;
    request.rect = Rect{request.rect.left, request.rect.top, request.rect.left, request.rect.top};
    request.text = text(4, "Text");
  } else if (command == "CreateTextButton") {
    request.kind = RunTimeObjectKind::kTextButton;
    request.text = text(6, "Button");
  } else {
    request.kind = RunTimeObjectKind::kParagraph;
    request.text = text(6, "Paragraph");
  }

  CPageObject* object = host.CreateRunTimeObject(*page, request);
  if (!object) return ScriptCommandOutcome::kContinue;
  // Puts the requested rectangle back on a text button. It has to come before UnionRect, which
  // takes the object's own m_rect as the area to repaint.
  if (request.kind == RunTimeObjectKind::kTextButton) object->m_rect = request.rect;
  UnionRect(ctx.dirty, ctx.dirty, object->m_rect);
  if (given(1)) {
    // The array element is resolved first, so part 1 may be an element with a computed index. The
    // name stored is the one the finished object carries, not the one requested.
    const std::string variable = evaluator.ResolveArrayElementName(parts.parts[0]);
    if (!variable.empty()) evaluator.SetStringVariable(variable, object->m_name);
  }
  return ScriptCommandOutcome::kContinue;
}

}  // namespace kov
