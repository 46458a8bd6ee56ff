// The main window as the script executor's host: the run entry, the stop flags, the
// message pump over the Qt wait service, and what waits for the outermost run to return
// (deferred deletions, a close asked for while a script waited).
#include "platform/base/numbers.h"
#include "player/app/object_lookup.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"

namespace kov {

int CPlayerDlg::RunScript(CScript& script) {
  return m_executor.RunScript(script);
}

int CPlayerDlg::ExecuteScript(CScript& script) {
  return m_executor.ExecuteScript(script);
}

void CPlayerDlg::StopScripts() {
  m_executor.StopScripts();
}

bool CPlayerDlg::HasWindow() const {
  const PlayerWindow* window = Window();
  return window && !window->HasEnded();
}

bool CPlayerDlg::HasCurrentPage() const {
  return m_document.GetCurrentPage() != nullptr;
}

std::string CPlayerDlg::ExpandVariableName(std::string_view text) {
  return kov::ExpandVariableName(Evaluator(), text);
}

CPage* CPlayerDlg::FindPage(std::string_view reference) {
  return m_document.FindPage(reference);
}

CPageObject* CPlayerDlg::FindObjectByName(std::string_view reference, bool evaluateIndex) {
  return kov::FindObjectByName(m_document, Evaluator(), reference, evaluateIndex);
}

void CPlayerDlg::InvalidateRect(const Rect& rect, bool /*erase*/) {
  // Paints cover the whole update region, so erasing first changes nothing on the screen.
  InvalidateRect(rect);
}

void CPlayerDlg::InvalidateClient(bool /*erase*/) {
  Invalidate();
}

void CPlayerDlg::ShowBeforeFirstPump() {
  // A script of the set-up (the first enter script) that waits would otherwise wait
  // behind a window that is not on the screen yet and cannot be closed.
  if (!m_inInitDialog) return;
  if (PlayerWindow* window = Window(); window && !window->HasEnded() && !window->isVisible()) window->show();
}

bool CPlayerDlg::PumpMessages() {
  ShowBeforeFirstPump();
  return m_executor.PumpMessages(m_wait);
}

bool CPlayerDlg::PumpMessagesUntil(Clock::time_point deadline) {
  ShowBeforeFirstPump();
  return m_executor.PumpMessagesUntil(m_wait, deadline);
}

CExprEvaluator& CPlayerDlg::Evaluator() {
  CExprEvaluator* variables = m_window.Variables();
  return variables ? *variables : m_ownVariables;
}

void CPlayerDlg::OnOutermostRunEnded() {
  if (m_pendingClose != PendingClose::None || !m_pendingDeletions.empty()) PostDeferredWork();
}

void CPlayerDlg::OnCloseRequest() {
  if (m_document.MasterLayer().FindObject("CBK_EXIT", false) || m_executor.Depth() == 0) {
    OnCancel();
    return;
  }
  // A script waits under us: it must end before the window can go.
  if (m_pendingClose == PendingClose::None) m_pendingClose = PendingClose::User;
  m_wait.RequestClose();
  m_window.Hooks().StopScripts();
}

void CPlayerDlg::OnSystemClose() {
  if (m_executor.Depth() == 0) {
    CloseSteps();
    EndDialog(kDialogCancel);
    if (CPlayerApp* app = CPlayerApp::Instance(); app && app->MainWindow() == this)
      app->SetMainWindow(nullptr);
    return;
  }
  m_pendingClose = PendingClose::System;
  m_wait.RequestClose();
  m_window.Hooks().StopScripts();
}

void CPlayerDlg::PostDeferredWork() {
  if (m_deferredWorkPosted) return;
  PlayerWindow* window = Window();
  if (!window) return;
  m_deferredWorkPosted = true;
  window->Post([this] {
    m_deferredWorkPosted = false;
    RunDeferredWork();
  });
}

void CPlayerDlg::RunDeferredWork() {
  // A run that started meanwhile keeps everything waiting for its end.
  if (m_executor.Depth() > 0) return;
  std::vector<PendingDeletion> deletions = std::move(m_pendingDeletions);
  m_pendingDeletions.clear();
  for (const PendingDeletion& d : deletions) DeleteObjectNow(d.generation, d.page, d.id);

  const PendingClose close = m_pendingClose;
  m_pendingClose = PendingClose::None;
  if (close == PendingClose::None) return;
  m_wait.ClearCloseRequest();
  if (close == PendingClose::User) {
    OnCancel();
  } else {
    OnSystemClose();
  }
}

void CPlayerDlg::DocumentHost::RunLeaveScript(CPage& page) {
  page.m_leaveScript.m_ownerName = page.m_name;
  m_dlg.m_window.Hooks().RunScript(page.m_leaveScript);
}

void CPlayerDlg::DocumentHost::SetStringVariable(std::string_view name, std::string_view value) {
  m_dlg.Evaluator().SetStringVariable(name, value);
}

double CPlayerDlg::DocumentHost::GetNumberVariable(std::string_view name) {
  double value = 0.0;
  return m_dlg.Evaluator().GetNumberVariable(name, value) ? value : 0.0;
}

CPageObject* CPlayerDlg::DocumentHost::FindObjectByName(std::string_view reference) {
  return m_dlg.m_window.Hooks().FindObjectByName(m_dlg.m_document, reference);
}

std::string CPlayerDlg::DocumentHost::ProgramFileName() {
  return m_dlg.m_codePage.FromUtf8(m_dlg.m_window.programFileName);
}

void CPlayerDlg::DocumentHost::InvalidateRect(const Rect& rect) {
  m_dlg.InvalidateRect(rect);
}

bool CPlayerDlg::DocumentHost::RecalcTextRect(CPageObject& object) {
  return object.RecalcTextRect();
}

}  // namespace kov
