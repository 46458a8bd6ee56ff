// MoveObject, MoveTo, ReorderObject and DeleteObject.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/page_commands.h"
#include "player/pages/object_kind.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/script_host.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

constexpr int kVideoFollowObject = 17;

int Coordinate(IScriptHost& host, const std::string& text) {
  return SaturatedInteger(NumberArgument(host, text));
}

// Callers add in 64 bits and saturate here, since an int sum could overflow.
int Clamped(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Called before and after a move, so that the place left behind and the new one are both
// repainted, with a margin of one.
void AddOuter(Rect& dirty, const CPageObject& object) {
  UnionRect(dirty, dirty, EnlargedRect(object.GetOuterRect(), 1));
}

void FollowVideo(CPageObject& object) {
  if (object.m_kind == ObjectKind::VIDEO && object.m_videoWindow)
    object.VideoCommand(kVideoFollowObject, nullptr);
}

// Takes a position, or a position and a size; one or three arguments do nothing. The target's page
// is used when there is one, else the current page.
ScriptCommandOutcome MoveObject(ScriptCommandContext& c, IPageCommandHost& host) {
  CPageObject* object = c.targetObject;
  if (!object || c.record.m_argument.empty()) return ScriptCommandOutcome::kContinue;
  CPage* page = c.targetPage ? c.targetPage : host.CurrentPage();
  if (!page) return ScriptCommandOutcome::kContinue;
  const SplitParts<4> p = SplitArguments<4>(c.host.ExpandVariableName(c.record.m_argument));
  if (p.count != 2 && p.count != 4) return ScriptCommandOutcome::kContinue;
  const int x = Coordinate(c.host, p.parts[0]);
  const int y = Coordinate(c.host, p.parts[1]);
  int width = object->m_rect.Width();
  int height = object->m_rect.Height();
  bool resize = false;
  if (p.count == 4) {
    const int w = Coordinate(c.host, p.parts[2]);
    const int h = Coordinate(c.host, p.parts[3]);
    // The size counts as changed only when it differs from the present one, so repeating the same
    // width and height is a plain move.
    resize = w != width || h != height;
    width = w;
    height = h;
  }
  AddOuter(c.dirty, *object);
  // A group's rectangle is not written here: the page moves it to x, y, and a given width and
  // height have no effect.
  if (object->m_kind == ObjectKind::GROUP) {
    page->MoveObject(host.PageWindow(), object, x, y, false);
  } else {
    // Right and bottom saturate: x 2147483000 with width 1000 gives a right edge of INT_MAX. The
    // rectangle is already in place when the page is told of the move.
    object->m_rect = Rect{x, y, Clamped(int64_t{x} + width), Clamped(int64_t{y} + height)};
    page->MoveObject(host.PageWindow(), object, x, y, resize);
    FollowVideo(*object);
  }
  AddOuter(c.dirty, *object);
  return ScriptCommandOutcome::kContinue;
}

// One step's wait: more than 5 ms of pumping, then one more pass.
bool StepWait(ScriptCommandContext& c) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(6);
  // The stop flag is read before and after each pump because the messages handled there can set
  // it. False means the caller must end its run.
  if (c.executor.IsStopScriptSet() || !c.host.PumpMessagesUntil(deadline)) return false;
  if (c.executor.IsStopScriptSet() || !c.host.PumpMessages()) return false;
  return !c.executor.IsStopScriptSet();
}

// Moves in steps that each pump messages, so other input is handled during the animation. Unlike
// MoveObject it accepts three arguments, the third being the step count.
ScriptCommandOutcome MoveTo(ScriptCommandContext& c, IPageCommandHost& host) {
  CPageObject* object = c.targetObject;
  if (!object || c.record.m_argument.empty()) return ScriptCommandOutcome::kContinue;
  const SplitParts<4> p = SplitArguments<4>(c.host.ExpandVariableName(c.record.m_argument));
  if (p.count < 2) return ScriptCommandOutcome::kContinue;
  const int tx = Coordinate(c.host, p.parts[0]);
  const int ty = Coordinate(c.host, p.parts[1]);
  int steps = 100;
  enum class Easing { kNone, kTo, kFrom } easing = Easing::kNone;
  if (p.count >= 3) steps = Coordinate(c.host, p.parts[2]);
  if (p.count == 4) {
    const std::string keyword = ToUpperAscii(Trim(p.parts[3]));
    if (keyword == "EASYTO") easing = Easing::kTo;
    if (keyword == "EASYFROM") easing = Easing::kFrom;
  }
  // Zero would divide by zero below. A negative count skips the loop, and the object jumps
  // straight to the target.
  if (steps == 0) steps = 100;
  const double x0 = object->m_rect.left;
  const double y0 = object->m_rect.top;
  const double dx = (tx - x0) / steps;
  const double dy = (ty - y0) / steps;
  // A quarter turn spread over the steps, so the angle i * k runs from near 0 to 90 degrees.
  const double k = 1.570796327 / steps;
  AddOuter(c.dirty, *object);
  // Objects are deleted only once no script runs, and a page change ends the wait, so the
  // object stays valid across the steps.
  for (int i = 1; i <= steps; ++i) {
    double t = i;
    // Easing replaces the step number by a curved one. At step 50 of 100 the sine gives 70, fast
    // first and slow at the end; the cosine form gives 29, slow first.
    if (easing == Easing::kTo) t = std::trunc(std::sin(i * k) * steps);
    if (easing == Easing::kFrom) t = std::trunc(steps - std::cos(i * k) * steps);
    // Fetched anew at each step, since the messages pumped in between may change the page.
    CPage* page = host.CurrentPage();
    if (!page) break;
    // Each position is computed from the start point, not from the last one, so truncation errors
    // do not add up.
    page->MoveObject(host.PageWindow(), object, SaturatedInteger(t * dx + x0), SaturatedInteger(t * dy + y0),
                     false);
    AddOuter(c.dirty, *object);
    if (!StepWait(c)) {
      c.executor.ClearScriptRunning();
      return ScriptCommandOutcome::kInterrupted;
    }
    c.host.InvalidateRect(c.dirty, true);
  }
  // The last step can be truncated short of the target, so the exact position is set once more.
  if (CPage* page = host.CurrentPage()) page->MoveObject(host.PageWindow(), object, tx, ty, false);
  AddOuter(c.dirty, *object);
  c.host.InvalidateRect(c.dirty, true);
  return ScriptCommandOutcome::kContinue;
}

// The object to reorder is looked up by its expanded name; the context's target must exist too,
// and it is the one whose video window follows.
ScriptCommandOutcome ReorderObject(ScriptCommandContext& c, IPageCommandHost& host) {
  CPageObject* target = c.targetObject;
  if (!target || c.record.m_argument.empty()) return ScriptCommandOutcome::kContinue;
  const SplitParts<1> p = SplitArguments<1>(c.host.ExpandVariableName(c.record.m_argument));
  if (p.count < 1) return ScriptCommandOutcome::kContinue;
  CPageObject* object = c.host.FindObjectByName(c.host.ExpandVariableName(c.record.m_target), true);
  CPage* page = host.CurrentPage();
  if (!object || !page) return ScriptCommandOutcome::kContinue;
  // Only an object of the current page's own list moves.
  const auto& list = page->m_objects;
  if (std::none_of(list.begin(), list.end(), [object](const auto& o) { return o.get() == object; })) {
    return ScriptCommandOutcome::kContinue;
  }
  const std::string keyword = ToUpperAscii(p.parts[0]);
  if (keyword == "FRONT") {
    page->BringToFront(object);
  } else if (keyword == "BACK") {
    page->SendToBack(object);
  } else if (keyword == "FORWARD") {
    page->BringForward(object);
  } else if (keyword == "BACKWARD") {
    page->SendBackward(object);
  } else {
    // An unknown word leaves before anything is marked for repainting.
    return ScriptCommandOutcome::kContinue;
  }
  AddOuter(c.dirty, *target);
  AddOuter(c.dirty, *object);
  FollowVideo(*target);
  return ScriptCommandOutcome::kContinue;
}

}  // namespace

void RegisterMovementCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "MoveObject", [&host](ScriptCommandContext& c) { return MoveObject(c, host); });
  SetCommand(table, "MoveTo", [&host](ScriptCommandContext& c) { return MoveTo(c, host); });
  SetCommand(table, "ReorderObject", [&host](ScriptCommandContext& c) { return ReorderObject(c, host); });
  SetCommand(table, "DeleteObject", [&host](ScriptCommandContext& c) {
    CPage* page = c.targetPage ? c.targetPage : host.CurrentPage();
    // Deletion is posted, not done here: MoveTo, for one, keeps its object pointer while it pumps
    // messages, and an immediate deletion could leave that pointer dangling.
    if (c.targetObject && page) host.PostDeleteObject(*page, *c.targetObject);
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace kov
