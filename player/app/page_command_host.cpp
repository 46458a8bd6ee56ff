/*
 * Carries out page and script commands on the main window. Many are passed straight to the dialog
 * or its timers; changing page by name, activating a field, launching a target and switching
 * project are sequences whose order matters. The current page and the window are looked up at each
 * call, since either may be absent or have changed since the last one.
 */
#include "player/app/page_command_host.h"

#include "player/app/input_field_host.h"
#include "player/app/input_focus_wnd.h"
#include "player/app/launch_target.h"
#include "player/app/launch_wait_loop.h"
#include "player/app/page_runtime_host.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/pages/edit_line.h"
#include "player/pages/page.h"

namespace kov {

CPage* CPageCommandHost::CurrentPage() {
  return m_dlg.Document().GetCurrentPage();
}

// The window state keeps ownership; the pointer is null while there is no page run time.
IPageWindow* CPageCommandHost::PageWindow() {
  return m_dlg.WindowState().pageRuntime.get();
}

void CPageCommandHost::SwitchPageByPosition(int position) {
  m_dlg.SwitchPage(0, -1, -1, position, {});
}

// The old page's timers are killed and the transition begun while that page is still current; the
// transition can run only after GotoPage has put the new one in place. Without a transition the
// whole window is repainted instead.
void CPageCommandHost::GotoPageByName(std::string_view name) {
  MainWindowState& w = m_dlg.WindowState();
  IMainWindowHooks& hooks = w.Hooks();
  PlayerWindow* window = m_dlg.Window();
  if (window) window->setFocus();
  m_dlg.KillPageAndScriptTimers();
  hooks.BeginTransition();
  std::string target(name);
  // "<File>" stands for the file the application has open, or for an empty name when there is no
  // application instance.
  if (target == "<File>") {
    CPlayerApp* app = CPlayerApp::Instance();
    target = app ? app->CurrentFile() : std::string();
  }
  const int entered = m_dlg.Document().GotoPage(target, true);
  hooks.OnPageEntered();
  if (!hooks.RunTransition()) m_dlg.Invalidate();
  // The enter script comes last, deferred by 1 ms, and only if GotoPage reported an entry; the
  // steps above run either way.
  if (entered) hooks.RunPageEnterScript(1);
}

void CPageCommandHost::SetWindowState(WindowStateRequest request) {
  PlayerWindow* window = m_dlg.Window();
  if (!window) return;
  switch (request) {
    case WindowStateRequest::kMinimize:
      window->showMinimized();
      break;
    case WindowStateRequest::kMaximize:
      window->showMaximized();
      break;
    case WindowStateRequest::kRestore:
      window->showNormal();
      break;
  }
}

void CPageCommandHost::ActivateInputField(CPageObject& field) {
  auto* line = dynamic_cast<CEditLine*>(field.m_editLine.get());
  // A field never drawn has no edit line yet: there is nothing to activate.
  if (!line) return;
  MainWindowInput& input = m_dlg.Input();
  // One field edits at a time: keys go to the first focused field of the page.
  m_dlg.KillInputFocus();
  line->Activate(input.fieldHost.get());
  // Recorded as the page's focused field, so that a press elsewhere ends the editing.
  CPage* page = CurrentPage();
  // The id is recorded only if it leads back to this very object on the current page; a field from
  // elsewhere is activated but not recorded.
  if (page && page->FindObjectById(field.m_id) == &field) page->m_interaction.focusedInputField = field.m_id;
  if (input.focusWnd) input.focusWnd->TakeFocus();
}

void CPageCommandHost::SetInputFieldText(CPageObject& field, std::string_view text) {
  // A field without an edit line ignores the text.
  if (auto* line = dynamic_cast<CEditLine*>(field.m_editLine.get())) line->SetText(text);
}

void CPageCommandHost::SetTimer(int id, double periodMs) {
  m_dlg.WindowState().timers.SetTimer(id, periodMs);
}

void CPageCommandHost::KillTimer(int id) {
  m_dlg.WindowState().timers.KillTimer(id);
}

void CPageCommandHost::SetPageTimerAction(int action, std::string target) {
  m_dlg.SetPageTimerAction(action, std::move(target));
}

void CPageCommandHost::SetScriptTimerReference(int id, std::string reference) {
  m_dlg.SetScriptTimerReference(id, std::move(reference));
}

void CPageCommandHost::RunScriptText(std::string_view text, bool reportErrors) {
  m_dlg.RunScriptText(text, reportErrors);
}

void CPageCommandHost::PostDeleteObject(CPage& page, CPageObject& object) {
  m_dlg.PostDeleteObject(page, object);
}

uint32_t CPageCommandHost::LaunchTarget(std::string_view target, std::string_view argument, int mode) {
  // The services hold plain pointers to this local and to members, so it is declared before the
  // launcher and destroyed after it.
  QtLaunchWaitLoop waitLoop(&m_dlg.WindowState().timers);
  LaunchServices services;
  services.launcher = &m_launcher;
  services.dialogs = &m_dlg.Dialogs();
  services.macros = &m_macros;
  services.waitLoop = &waitLoop;
  services.programFile = m_dlg.ProgramFile();
  CLauncher launcher(std::move(services));
  return launcher.LaunchTarget(target, argument, mode);
}

std::string CPageCommandHost::ExpandPathMacros(std::string_view text) {
  return m_macros.ExpandPathMacros(text);
}

// The leave script runs first, under its page's name, because StopScripts ends running scripts and
// sets the stop flag. The switch is requested only after that, so the old project's scripts are
// stopped by then.
void CPageCommandHost::SwitchProject(const std::string& path, const std::string& page) {
  if (CPage* current = CurrentPage()) {
    current->m_leaveScript.m_ownerName = current->m_name;
    m_dlg.RunScript(current->m_leaveScript);
  }
  m_dlg.StopScripts();
  m_dlg.RequestProjectSwitch(path, page);
}

std::string CPageCommandHost::WindowTitle() {
  const std::string& title = m_dlg.Settings().title;
  return title.empty() ? std::string("Untitled") : title;
}

}  // namespace kov
