#include "player/app/player_script_hooks.h"

#include "player/app/player_dlg.h"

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

}  // namespace kov
