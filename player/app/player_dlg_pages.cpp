// Page changes as the main window wraps them (waits stopped, page and script timers
// killed, the transition, page entry and the enter script), the enter script itself,
// object scripts by name and the input fields' variables.
#include "platform/base/numbers.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "player/app/path_macros.h"
#include "player/pages/object_fields.h"
#include "player/app/player_dlg.h"
#include "player/app/transition_window_host.h"
#include "player/app/player_window.h"
#include "player/app/input_field_host.h"
#include "player/pages/edit_line.h"

namespace kov {

namespace {

constexpr int32_t kVideoPlayCommand = 3;
constexpr int32_t kMinimizeCommand = 19;
constexpr int32_t kMoveToCommand = 85;
constexpr int32_t kRefreshCommand = 87;
// Used only when the enter script has to wait for the timer; other enter scripts run at once.
constexpr int kEnterScriptDelayMs = 1;

// Scripts with these commands need a shown window: they wait for timer 105.
bool NeedsShownWindow(const CScript& script) {
  for (size_t i = 0; i < script.GetCount(); ++i) {
    const int32_t id = script.GetCommand(i).m_commandId;
    // One such command is enough to delay the whole script, not just that command.
    if (id == kVideoPlayCommand || id == kMinimizeCommand || id == kMoveToCommand || id == kRefreshCommand) {
      return true;
    }
  }
  return false;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix, or an empty one,
  // compares unequal and does not throw.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

void CPlayerDlg::SwitchPage(unsigned /*flags*/, int x, int /*y*/, int position, std::string_view name) {
  IMainWindowHooks& hooks = m_window.Hooks();
  m_executor.RaiseWaitStop();
  PlayerWindow* window = Window();
  if (window) window->setFocus();

  // Script timers of the master page and the master layer live across page changes.
  TimerService& timers = m_window.timers;
  timers.KillTimer(kTimerPage);
  // kTimerScript lies apart from the numbered range, so the first step jumps from it to
  // kFirstScriptTimer and later steps add one. It must not be greater than kLastScriptTimer, or
  // the loop would not run at all. A timer with an empty reference matches neither prefix and is
  // killed.
  for (int id = kTimerScript; id <= kLastScriptTimer; id = id == kTimerScript ? kFirstScriptTimer : id + 1) {
    const std::string& reference = ScriptTimerReference(id);
    if (!StartsWith(reference, "Master Layer::") && !StartsWith(reference, "Master Page::"))
      timers.KillTimer(id);
  }
  m_pageTimerAction = 0;

  // The order matters: BeginTransition captures the old page and reads its effect, so it must come
  // before the document moves. RunTransition paints the new page and must come after
  // OnPageEntered, which sets the variables.
  hooks.BeginTransition();
  const std::string target(name);
  // -1 means that the page is chosen by name; with any other position the name is ignored.
  const int changed =
      position != -1 ? m_document.GotoPageByPosition(position) : m_document.GotoPage(target, true);
  if (window) window->setFocus();
  hooks.OnPageEntered();
  if (!hooks.RunTransition()) {
    // The hover test at the release point belongs to the mouse handling; without it the
    // new page shows its objects in their normal state until the mouse moves.
    (void)x;
    Invalidate();
  }
  // The page entry and the repaint above happen even if the document reports no change, but the
  // enter script does not run again.
  if (changed) hooks.RunPageEnterScript(kEnterScriptDelayMs);
}

void CPlayerDlg::BeginTransition() {
  // A running transition keeps its images, type and duration.
  if (m_transition && m_transition->IsRunning()) return;
  CPage* page = m_document.GetCurrentPage();
  // The page being left decides the effect. Its type and duration are kept in members because
  // RunTransition is called when the current page is already the new one. A type below 1 means no
  // transition.
  m_keptTransitionType = page ? page->m_transitionType : 0;
  if (m_keptTransitionType < 1) return;
  PlayerWindow* window = Window();
  if (!m_transition) {
    if (!window) return;
    if (!m_transitionFactory) {
      // Made only if no factory has been set. m_transitionFactory is a plain pointer, and the
      // object it points to here is owned by m_ownTransitionFactory.
      m_ownTransitionFactory = std::make_unique<TransitionWindowFactory>(
          Evaluator().Random(), [this](Dc& dc) { PaintPage(dc); });
      m_transitionFactory = m_ownTransitionFactory.get();
    }
    // The transition is created once and used again for later page changes. If creation fails,
    // RunTransition returns 0 and SwitchPage repaints the window directly.
    m_transition = m_transitionFactory->Create(*window, FromQRect(window->rect()));
    if (!m_transition) return;
  }
  m_keptTransitionDuration = page->m_transitionDuration;
  m_transition->CaptureOldPage();
  m_transition->SetMask(TransitionMask{page->m_transitionMask, page->m_maskWidth, page->m_maskHeight,
                                       page->m_transitionSubType, page->m_transitionInvert});
  m_transition->SetLibrary(ExpandPathMacros(page->m_transitionLibrary), page->m_programFolder);
}

int CPlayerDlg::RunTransition() {
  // The type has to be tested as well, since m_transition may be left from an earlier page change
  // while the last page had no effect.
  if (!m_transition || m_transition->IsRunning() || m_keptTransitionType < 1) return 0;
  PlayerWindow* window = Window();
  if (!window) return 0;
  // A window with no width or height still gets a bitmap of at least one pixel each way.
  const BitmapPtr surface =
      Bitmap::Create(std::max(window->width(), 1), std::max(window->height(), 1), Bitmap::Format::TrueColor);
  if (!surface) return 0;
  {
    // Twice: the first paint makes what the second shows (background bitmaps, layouts).
    Dc dc(surface);
    PaintPage(dc);
    PaintPage(dc);
  }
  // The Dc has gone out of scope by now, so its drawing on the surface has ended before the image
  // is read.
  m_transition->SetNewPage(surface->Image());
  m_transition->Start(m_keptTransitionDuration, m_keptTransitionType);
  return 1;
}

bool CPlayerDlg::IsTransitionRunning() const {
  return m_transition && m_transition->IsRunning();
}

void CPlayerDlg::OnPageEntered() {
  // Must come before the enter script, so that a stop meant for the old page's scripts does not
  // reach the new one.
  m_executor.ClearStopScript();
  m_document.OnPageShown(&m_documentHost);
  CPage* page = m_document.GetCurrentPage();
  if (!page) return;
  CExprEvaluator& variables = Evaluator();
  for (const auto& object : page->m_objects) {
    if (object->m_kind != ObjectKind::INPUTFIELD) continue;
    // The edit line, if there is one, wins over the stored text. Argument 1 names the variable for
    // the text and argument 2 the one for the number.
    const std::string text = object->m_editLine ? object->m_editLine->GetText() : object->m_text;
    variables.SetStringVariable(object->Argument(1), text);
    // At entry an integer field keeps the integer of its text; edits store the real value.
    if (object->Param(InputFieldFields::kFieldType) == 1) variables.SetNumberVariable(object->Argument(2), ParseInt(text));
    if (object->Param(InputFieldFields::kFieldType) == 2) variables.SetNumberVariable(object->Argument(2), ParseDouble(text));
  }
}

// Returns 1 if the script was put off to the timer, and 0 if it ran at once or there was none.
int CPlayerDlg::RunPageEnterScript(int delayMs) {
  CPage* page = m_document.GetCurrentPage();
  if (!page || page->m_enterScript.IsEmpty()) return 0;
  if (NeedsShownWindow(page->m_enterScript)) {
    m_window.timers.SetTimer(kTimerEnterScript, delayMs);
    return 1;
  }
  page->m_enterScript.m_ownerName = page->m_name;
  m_window.Hooks().RunScript(page->m_enterScript);
  return 0;
}

void CPlayerDlg::RunObjectScript(CPageObject& object, CScript& script) {
  // The owner is set before every run, so the script carries the object's current name.
  script.m_ownerName = object.m_name;
  m_window.Hooks().RunScript(script);
}

void CPlayerDlg::RunObjectScript(std::string_view name) {
  CPage* page = m_document.GetCurrentPage();
  if (name.empty() || !page) return;
  if (CPageObject* object = page->FindObject(name, false)) RunObjectScript(*object, object->m_clickScript);
}

void CPlayerDlg::CommitInputField(CPageObject& object) {
  if (object.m_kind != ObjectKind::INPUTFIELD || !object.m_editLine) return;
  if (auto* line = dynamic_cast<CEditLine*>(object.m_editLine.get()))
    line->SetMainWindow(m_input.fieldHost.get());
  // Painted before the script below starts, so the window is up to date while it runs.
  if (PlayerWindow* window = Window()) window->PaintNow();
  const std::string text = object.m_editLine->GetText();
  CExprEvaluator& variables = Evaluator();
  variables.SetStringVariable(object.Argument(1), text);
  // Both numeric types store the real value here: "12.7" in a type 1 field gives 12.7, while page
  // entry stores its integer, 12.
  if (object.Param(InputFieldFields::kFieldType) == 1 || object.Param(InputFieldFields::kFieldType) == 2)
    variables.SetNumberVariable(object.Argument(2), ParseDouble(text));
  const std::string scriptObject = object.Argument(3);
  // Runs last, so the script sees the variables just set. The name is looked up on the current
  // page only, and an unknown one is ignored.
  if (!scriptObject.empty()) RunObjectScript(scriptObject);
}

void CPlayerDlg::SetScriptTimerReference(int id, std::string reference) {
  // Slot 0 belongs to kTimerScript and the numbered timers follow from slot 1. kTimerScript must
  // stay outside their range, or the second test would store a string already moved from. Other
  // ids are ignored.
  if (id == kTimerScript) m_scriptTimerRefs[0] = std::move(reference);
  if (id >= kFirstScriptTimer && id <= kLastScriptTimer) {
    m_scriptTimerRefs[static_cast<size_t>(id - kFirstScriptTimer + 1)] = std::move(reference);
  }
}

const std::string& CPlayerDlg::ScriptTimerReference(int id) const {
  // Static because a reference is returned; a local string would be gone by the time the caller
  // reads it.
  static const std::string kNone;
  if (id == kTimerScript) return m_scriptTimerRefs[0];
  if (id >= kFirstScriptTimer && id <= kLastScriptTimer) {
    return m_scriptTimerRefs[static_cast<size_t>(id - kFirstScriptTimer + 1)];
  }
  return kNone;
}

void CPlayerDlg::SetPageTimerAction(int action, std::string target) {
  // SwitchPage resets the action to 0, so one meant for a new page has to be set after the change.
  m_pageTimerAction = action;
  m_pageTimerTarget = std::move(target);
}

}  // namespace kov
