// Hide, Show, Invert; the page changes by position and by name; Exit and the window states.
#include "player/app/commands/page_commands.h"
#include "player/pages/object_kind.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/script.h"
#include "script/script_dispatch.h"
#include "script/script_executor.h"
#include "script/script_host.h"

namespace kov {

namespace {

enum class Visibility { kHide, kShow, kInvert };

// Serves Hide, Show and Invert. Without a target object, or without a page to change it on,
// nothing happens. The changed area is added to the context's dirty rectangle and not painted
// here, so what earlier commands collected there is kept.
ScriptCommandOutcome SetVisibility(ScriptCommandContext& c, IPageCommandHost& host, Visibility mode) {
  CPageObject* object = c.targetObject;
  if (!object) return ScriptCommandOutcome::kContinue;
  // No target page means that the object is looked for on the current page.
  CPage* page = c.targetPage ? c.targetPage : host.CurrentPage();
  if (!page) return ScriptCommandOutcome::kContinue;
  // Read before ShowObject is called, because both Invert and the input-field test need the state
  // from before the change.
  const bool wasVisible = object->m_hidden == 0;
  bool hide = mode == Visibility::kHide;
  if (mode == Visibility::kInvert) hide = wasVisible;
  page->ShowObject(host.PageWindow(), object, hide, false);
  if (mode == Visibility::kShow) {
    UnionRect(c.dirty, c.dirty, object->m_rect);
    // A field already on screen takes the input again; one just shown waits for a click.
    if (!c.targetPage && wasVisible && object->m_kind == ObjectKind::INPUTFIELD)
      host.ActivateInputField(*object);
  } else {
    // Invert comes here even when it makes the object visible, so it too adds the rectangle
    // enlarged by 2, where Show adds the plain one.
    UnionRect(c.dirty, c.dirty, EnlargedRect(object->m_rect, 2));
  }
  return ScriptCommandOutcome::kContinue;
}

// `position` is captured by value, since it is gone by the time the command runs; `host` is
// captured by reference and must outlive the table.
void RegisterPosition(ScriptDispatchTable& table, IPageCommandHost& host, std::string_view name,
                      int position) {
  SetCommand(table, name, [&host, position](ScriptCommandContext&) {
    host.SwitchPageByPosition(position);
    return ScriptCommandOutcome::kContinue;
  });
}

void RegisterWindowState(ScriptDispatchTable& table, IPageCommandHost& host, std::string_view name,
                         WindowStateRequest request) {
  SetCommand(table, name, [&host, request](ScriptCommandContext&) {
    host.SetWindowState(request);
    return ScriptCommandOutcome::kContinue;
  });
}

}  // namespace

void RegisterVisibilityCommands(ScriptDispatchTable& table, IPageCommandHost& host) {
  SetCommand(table, "Hide",
             [&host](ScriptCommandContext& c) { return SetVisibility(c, host, Visibility::kHide); });
  SetCommand(table, "Show",
             [&host](ScriptCommandContext& c) { return SetVisibility(c, host, Visibility::kShow); });
  SetCommand(table, "Invert",
             [&host](ScriptCommandContext& c) { return SetVisibility(c, host, Visibility::kInvert); });
  // The numbers are the host's codes for a position and do not follow the order of these lines:
  // previous is 2 and next is 3.
  RegisterPosition(table, host, "FirstPage", 0);
  RegisterPosition(table, host, "LastPage", 1);
  RegisterPosition(table, host, "NextPage", 3);
  RegisterPosition(table, host, "PrevPage", 2);
  SetCommand(table, "Page", [&host](ScriptCommandContext& c) {
    // An empty target returns before the wait stop is raised, so such a command leaves waits as
    // they are.
    if (c.record.m_target.empty()) return ScriptCommandOutcome::kContinue;
    c.executor.RaiseWaitStop();
    host.GotoPageByName(c.host.ExpandVariableName(c.record.m_target));
    return ScriptCommandOutcome::kContinue;
  });
  // Only calls the host's OnOK; the outcome itself does not end the script.
  SetCommand(table, "Exit", [](ScriptCommandContext& c) {
    c.host.OnOK();
    return ScriptCommandOutcome::kContinue;
  });
  RegisterWindowState(table, host, "Minimize", WindowStateRequest::kMinimize);
  RegisterWindowState(table, host, "Maximize", WindowStateRequest::kMaximize);
  RegisterWindowState(table, host, "Restore", WindowStateRequest::kRestore);
}

}  // namespace kov
