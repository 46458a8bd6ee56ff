// The one handler of every main-window timer: the page timer, the script timers, the
// animated GIF frames, the effects, the deferred enter script, the video and date
// variables and the deferred project switch; then the pages' own timers.
#include <cstdint>

#include "player/app/object_lookup.h"
#include "player/pages/object_fields.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"

namespace kov {

namespace {

constexpr int kEnterScriptDelayMs = 1;

}  // namespace

void CPlayerDlg::OnTimer(int id) {
  IMainWindowHooks& hooks = m_window.Hooks();
  if (id == kTimerPage) {
    const int action = m_pageTimerAction;
    if (action == kPageTimerExit || action == kPageTimerGoTo) {
      OnPageTimer();
      if (action == kPageTimerGoTo) hooks.OnTimer(id);
      return;
    }
  } else if (id == kTimerScript || (id >= kFirstScriptTimer && id <= kLastScriptTimer)) {
    // One shot, whatever the object does with its script.
    m_window.timers.KillTimer(id);
    if (ScriptTimerReference(id).empty()) {
      hooks.OnTimer(id);
      return;
    }
    OnScriptTimer(id);
  } else if (id == kTimerEight) {
    m_window.timers.KillTimer(id);
  } else if (id >= kFirstGifTimer && id <= kLastGifTimer) {
    if (!m_document.GetCurrentPage()) {
      m_window.timers.KillTimer(id);
      hooks.OnTimer(id);
      return;
    }
    CPage* const pages[] = {&m_document.MasterPage(), &m_document.MasterLayer(), m_document.GetCurrentPage()};
    CPageObject* object = nullptr;
    CPage* holder = nullptr;
    for (CPage* page : pages) {
      if ((object = FindTimerObject(*page, id))) {
        holder = page;
        break;
      }
    }
    if (!object || object->m_kind != ObjectKind::ANIMATEDGIF || object->Param(AnimatedGifFields::kFrameCount) == 0) {
      m_window.timers.KillTimer(id);
    } else {
      const int32_t count = object->Param(AnimatedGifFields::kFrameCount);
      const int64_t next = int64_t{object->Param(AnimatedGifFields::kCurrentFrame)} + 1;
      if (next >= count && !object->Param(AnimatedGifFields::kLoop)) {
        // The animation ends on its last frame.
        m_window.timers.KillTimer(id);
        object->Param(AnimatedGifFields::kCurrentFrame) = count - 1;
        const Rect r = object->m_rect;
        if (object->FlagWord(AnimatedGifFields::kHideWhenFinished)) hooks.HideObject(*holder, *object);
        if (object->Word(AnimatedGifFields::kClickScriptWhenFinished)) RunObjectScript(*object, object->m_clickScript);
        InvalidateRect(r);
        hooks.OnTimer(id);
        return;
      }
      object->Param(AnimatedGifFields::kCurrentFrame) = next >= count ? 0 : static_cast<int32_t>(next);
      InvalidateRect(object->m_rect);
      const int delay = std::max(object->GetGifFrameDelay(object->Param(AnimatedGifFields::kCurrentFrame)), 1);
      // In double: a speed of 10^12 saturates at the longest period instead of wrapping.
      m_window.timers.SetTimer(id, object->Param(AnimatedGifFields::kSpeedPercent) * 0.01 * (delay * 10.0));
    }
  } else if (id == kTimerEffects) {
    CPage* page = m_document.GetCurrentPage();
    if (!page) {
      m_window.timers.KillTimer(id);
    } else {
      Rect region;
      if (hooks.StepEffects(*page, region)) InvalidateRect(region);
    }
    hooks.OnTimer(id);
    return;
  } else if (id == kTimerEnterScript) {
    CPage* page = m_document.GetCurrentPage();
    if (!page) {
      m_window.timers.KillTimer(id);
      return;
    }
    PlayerWindow* window = Window();
    if (!window || !window->isVisible()) return;
    m_window.timers.KillTimer(id);
    page->m_enterScript.m_ownerName = page->m_name;
    hooks.RunScript(page->m_enterScript);
    return;
  } else if (id == kTimerVideo) {
    hooks.OnVideoTimer();
  } else if (id == kTimerDateTime) {
    hooks.SetDateTimeVariables();
  } else if (id == kTimerDeferredSwitch) {
    RunDeferredSwitch();
  }
  ForwardTimerToPages(id);
  hooks.OnTimer(id);
}

void CPlayerDlg::ForwardTimerToPages(int id) {
  IMainWindowHooks& hooks = m_window.Hooks();
  bool handled = false;
  hooks.PageOnTimer(m_document.MasterLayer(), id, handled);
  if (CPage* page = m_document.GetCurrentPage()) hooks.PageOnTimer(*page, id, handled);
  hooks.PageOnTimer(m_document.MasterPage(), id, handled);
}

void CPlayerDlg::OnScriptTimer(int id) {
  // Resolved at the tick: the object may have gone, or the page changed, since the timer
  // was set.
  const std::string reference = ScriptTimerReference(id);
  if (CPageObject* object = FindObjectByName(reference, true))
    RunObjectScript(*object, object->m_clickScript);
}

void CPlayerDlg::OnPageTimer() {
  IMainWindowHooks& hooks = m_window.Hooks();
  const int action = m_pageTimerAction;
  KillPageAndScriptTimers();
  m_pageTimerAction = 0;
  if (action == kPageTimerExit) {
    OnOK();
    return;
  }
  const std::string target = m_pageTimerTarget;
  if (target.empty() || target == "IF_IDLE") {
    SwitchPage(0, -1, -1, static_cast<int>(PagePosition::Next), {});
  } else if (target == "THIS_SCRIPT") {
    hooks.RunPageEnterScript(kEnterScriptDelayMs);
  } else if (target == "THIS_PAGE") {
    hooks.OnPageEntered();
    hooks.RunPageEnterScript(kEnterScriptDelayMs);
    Invalidate();
  } else {
    hooks.BeginTransition();
    const int changed = m_document.GotoPage(target, true);
    // The document has left the page even when the name named it or nothing: it is
    // entered again so that its windows and timers live.
    hooks.OnPageEntered();
    if (!hooks.RunTransition()) Invalidate();
    if (changed) hooks.RunPageEnterScript(kEnterScriptDelayMs);
  }
}

}  // namespace kov
