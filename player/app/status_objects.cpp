/*
 * Feeds the built-in status variables from the clock and from an object's video window, and shows
 * texts in page objects named after them. Each update first fetches the variable store and gives
 * up without one, then gathers its values and hands them to the shared update functions together
 * with the object finder. Those functions reach the page through HasObject and ShowText, which
 * look the object up by name on each call.
 */
#include "player/app/status_objects.h"

#include "platform/base/codepage.h"
#include "player/app/player_dlg.h"
#include "player/pages/draw/video_window_status.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

// Video states in which the window has nothing to tell: created with nothing loaded,
// and closed.
constexpr int kVideoStateEmpty = 4;
constexpr int kVideoStateClosed = 6;

}  // namespace

CPageObject* FindNamedObject(CPlayerDlg& dlg, std::string_view name) {
  return dlg.WindowState().Hooks().FindObjectByName(dlg.Document(), name);
}

void ShowStatusText(CPlayerDlg& dlg, CPageObject& object, std::string_view text) {
  object.m_text = std::string(text);
  // The old rectangle has to be invalidated before measuring, because RecalcTextRect can change
  // m_rect and the area the text leaves would otherwise keep its old pixels.
  dlg.InvalidateRect(object.m_rect);
  if (object.RecalcTextRect()) dlg.InvalidateRect(object.m_rect);
}

bool MainWindowStatusObjects::HasObject(std::string_view name) const {
  return FindNamedObject(m_dlg, name) != nullptr;
}

void MainWindowStatusObjects::ShowText(std::string_view name, std::string_view text) {
  if (CPageObject* object = FindNamedObject(m_dlg, name)) ShowStatusText(m_dlg, *object, text);
}

// The hooks' default: the window that was set up writes them.
void IMainWindowHooks::SetDateTimeVariables() {
  if (m_createdWindow) m_createdWindow->WindowState().statusVariables.UpdateDateTime();
}

MainWindowStatusVariables::MainWindowStatusVariables()
    : m_clock(LocalTimeNow), m_localeName(UserTimeLocaleName()) {}

MainWindowStatusVariables::~MainWindowStatusVariables() = default;

void MainWindowStatusVariables::Attach(CPlayerDlg* dlg) {
  // Window and object finder are set and cleared together. The update methods rely on this: a
  // non-null variable store implies an attached window, so they use m_objects without a check of
  // its own.
  m_dlg = dlg;
  m_objects = dlg ? std::make_unique<MainWindowStatusObjects>(*dlg) : nullptr;
}

CExprEvaluator* MainWindowStatusVariables::Variables() const {
  return m_dlg ? m_dlg->WindowState().Variables() : nullptr;
}

void MainWindowStatusVariables::SetTimeLocale(std::string localeName) {
  m_localeName = std::move(localeName);
  // The cached texts belong to the old locale; dropping them makes the next Texts() call build new
  // ones.
  m_texts.reset();
}

const DateTimeTexts& MainWindowStatusVariables::Texts() {
  if (!m_texts) m_texts = std::make_unique<DateTimeTexts>(m_localeName, SystemCodePage());
  return *m_texts;
}

void MainWindowStatusVariables::UpdateDateTime() {
  CExprEvaluator* variables = Variables();
  if (!variables) return;
  UpdateDateTimeVariables(*variables, m_clock(), Texts(), *m_objects);
}

// False means there is no video to read and the caller leaves the variables alone. True with a
// default record means there is a window with nothing to tell, and the variables are still
// written.
bool MainWindowStatusVariables::ReadVideoTime(CPageObject* object, bool total,
                                              VideoTimeRecord& record) const {
  if (!object || !object->m_videoWindow) return false;
  const auto* view = dynamic_cast<const IVideoWindowView*>(object->m_videoWindow.get());
  const auto* status = dynamic_cast<const IVideoWindowStatus*>(object->m_videoWindow.get());
  if (!view || !status) return false;
  record = {};
  const int state = view->State();
  // State 4 gives the default record in any case, state 6 only while a graph exists; in state 6
  // without a graph the window is still asked for its time.
  if (state == kVideoStateEmpty || (view->HasGraph() && state == kVideoStateClosed)) return true;
  record = status->GetVideoTime(total);
  return true;
}

void MainWindowStatusVariables::UpdateVideoInfo(CPageObject* object, bool blank) {
  CExprEvaluator* variables = Variables();
  VideoTimeRecord record;
  // The store is tested first, so without one the video window isn't queried.
  if (!variables || !ReadVideoTime(object, true, record)) return;
  UpdateVideoInfoVariables(*variables, record, blank, *m_objects);
}

void MainWindowStatusVariables::UpdateVideoTime(CPageObject* object, bool blank) {
  CExprEvaluator* variables = Variables();
  VideoTimeRecord record;
  if (!variables || !ReadVideoTime(object, false, record)) return;
  UpdateVideoTimeVariables(*variables, record, blank, *m_objects);
}

}  // namespace kov
