/*
 * Connects the main window's hook interface to the attached CPlayerDlg. Calls about scripts, page
 * entry and transitions go to the dialog or its executor. Calls about objects go to the page
 * itself, which is given the dialog's page run time as its window. The dialog pointer may be null,
 * and the calls then do nothing, answer false or 0, or use the base lookup.
 */
#include "player/app/player_script_hooks.h"

#include "player/app/page_runtime_host.h"
#include "player/app/player_dlg.h"
#include "player/pages/page.h"
#include "script/expr_evaluator.h"

namespace kov {

void PlayerScriptHooks::RunScript(CScript& script) {
  if (m_dlg) m_dlg->RunScript(script);
}

void PlayerScriptHooks::StopScripts() {
  if (m_dlg) m_dlg->StopScripts();
}

bool PlayerScriptHooks::IsStopScriptSet() const {
  return m_dlg && m_dlg->Executor().IsStopScriptSet();
}

void PlayerScriptHooks::ClearStopScript() {
  if (m_dlg) m_dlg->Executor().ClearStopScript();
}

int PlayerScriptHooks::RunDepth() const {
  return m_dlg ? m_dlg->Executor().Depth() : 0;
}

CPageObject* PlayerScriptHooks::FindObjectByName(CPageManager& document, std::string_view reference) {
  // The dialog searches only its own document, so a lookup in another one goes to the base class.
  if (!m_dlg || &document != &m_dlg->Document())
    return IMainWindowHooks::FindObjectByName(document, reference);
  return m_dlg->FindObjectByName(reference, true);
}

void PlayerScriptHooks::OnPageEntered() {
  if (m_dlg) m_dlg->OnPageEntered();
}

int PlayerScriptHooks::RunPageEnterScript(int delayMs) {
  return m_dlg ? m_dlg->RunPageEnterScript(delayMs) : 0;
}

void PlayerScriptHooks::BeginTransition() {
  if (m_dlg) m_dlg->BeginTransition();
}

bool PlayerScriptHooks::RunTransition() {
  return m_dlg && m_dlg->RunTransition() != 0;
}

bool PlayerScriptHooks::IsTransitionRunning() const {
  return m_dlg && m_dlg->IsTransitionRunning();
}

namespace {

// The page run time's view of the main window, when the window has one.
IPageWindow* PageWindowOf(CPlayerDlg* dlg) {
  return dlg ? dlg->WindowState().pageRuntime.get() : nullptr;
}

}  // namespace

void PlayerScriptHooks::ShowObject(CPage& page, CPageObject& object) {
  // The third argument is the hide flag: false shows here, and HideObject passes true to the same
  // function.
  page.ShowObject(PageWindowOf(m_dlg), &object, false, false);
}

void PlayerScriptHooks::HideObject(CPage& page, CPageObject& object) {
  page.ShowObject(PageWindowOf(m_dlg), &object, true, false);
}

void PlayerScriptHooks::DeleteObject(CPage& page, CPageObject& object) {
  page.DeleteObject(PageWindowOf(m_dlg), &object);
}

void PlayerScriptHooks::PageOnTimer(CPage& page, int id, bool& handled) {
  // The page takes the window by reference, so without a page run time the tick is dropped and
  // handled keeps the caller's value.
  if (IPageWindow* window = PageWindowOf(m_dlg)) page.OnTimer(*window, id, handled);
}

bool PlayerScriptHooks::StepEffects(CPage& page, Rect& region) {
  if (!m_dlg) return false;
  std::vector<Rect> rects;
  // When the page reports no step, the caller's region stays as it was.
  if (!page.StepEffects(rects, m_dlg->Evaluator().Random())) return false;
  for (const Rect& r : rects) {
    // The region becomes one bounding box: (0,0,10,10) joined with (20,20,30,30) gives
    // (0,0,30,30), the gap included. An empty region is replaced, so that its position adds
    // nothing to the box.
    if (region.IsEmpty()) {
      region = r;
    } else {
      Rect both;
      UnionRect(both, region, r);
      region = both;
    }
  }
  return true;
}

}  // namespace kov
