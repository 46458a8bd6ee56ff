/*
 * Passes what a video window asks for on to the player dialog: event scripts, script variables,
 * the timer, repainting, focus and the file dialog. Its own state is the count of full-screen
 * videos and the id of the playing object. SetPlayingMediaObject stores that id, and both variable
 * updates look the object up again through PlayingMediaObject, so they pass on null once it is
 * gone.
 */
#include "player/app/video_host_impl.h"

#include <QPointer>
#include <algorithm>

#include "media/video/video_wnd.h"
#include "platform/base/winpath.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "script/expr_evaluator.h"

namespace kov {

namespace {

constexpr double kVideoTimerPeriodMs = 500;

}  // namespace

void PlayerVideoHost::DoObjectAction(int event, CPageObject& object) {
  // The script may delete the object; its window, freed later, tells.
  const QPointer<CVideoWnd> video(VideoWindowOf(object));
  // From here on `object` may dangle and must not be touched, which is why its video window is
  // looked up before the call.
  m_dlg.DoObjectAction(event, object);
  if (event == kActionVideoEnded && video) video->StopWhenReady();
}

void PlayerVideoHost::SetErrorVariable(int32_t code) {
  m_dlg.SetErrorVariable(code);
}

void PlayerVideoHost::SetVideoTimer(bool running) {
  TimerService& timers = m_dlg.WindowState().timers;
  if (running) {
    timers.SetTimer(kTimerVideo, kVideoTimerPeriodMs);
  } else {
    timers.KillTimer(kTimerVideo);
  }
}

void PlayerVideoHost::UpdateVideoInfoVariables() {
  m_dlg.WindowState().statusVariables.UpdateVideoInfo(PlayingMediaObject(), false);
}

void PlayerVideoHost::UpdateVideoTimeVariables() {
  m_dlg.WindowState().statusVariables.UpdateVideoTime(PlayingMediaObject(), false);
}

void PlayerVideoHost::SetPlayingMediaObject(CPageObject* object) {
  m_playing = object ? object->m_id : kNoObject;
}

// Searches the pages, then the master page, then the master layer, and returns the first object
// with the id. The search runs anew at each call, and the pointer is good only until the object is
// deleted.
CPageObject* PlayerVideoHost::PlayingMediaObject() const {
  if (m_playing == kNoObject) return nullptr;
  CPageManager& document = m_dlg.Document();
  for (const auto& page : document.Pages()) {
    if (CPageObject* object = page->FindObjectById(m_playing)) return object;
  }
  if (CPageObject* object = document.MasterPage().FindObjectById(m_playing)) return object;
  return document.MasterLayer().FindObjectById(m_playing);
}

void PlayerVideoHost::RepaintNow() {
  if (PlayerWindow* window = m_dlg.Window()) window->PaintNow();
}

void PlayerVideoHost::InvalidateRect(const Rect& rect) {
  m_dlg.InvalidateRect(rect);
}

void PlayerVideoHost::TakeKeyboardFocus() {
  if (PlayerWindow* window = m_dlg.Window()) window->setFocus();
}

void PlayerVideoHost::ClearPressedObject() {
  if (CPage* page = m_dlg.Document().GetCurrentPage()) {
    page->m_interaction.pressed = 0;
    page->m_interaction.lastPressed = kNoObject;
  }
}

void PlayerVideoHost::ChangeFullScreenCount(int delta) {
  // The count stops at 0, so a surplus -1 is dropped: 0 with -1 stays 0, and the next +1 gives 1.
  m_fullScreenCount = std::max(0, m_fullScreenCount + delta);
  // The window drag by the body reads it there.
  m_dlg.Input().fullScreenVideoCount = m_fullScreenCount;
}

std::string PlayerVideoHost::ExpandPathMacros(const std::string& text) {
  // The kov:: is needed: the bare name would find this member first and call itself without end.
  return kov::ExpandPathMacros(text);
}

std::string PlayerVideoHost::NativePath(const std::string& path) {
  return kov::NativePath(path, m_dlg.TextCodePage());
}

std::optional<std::string> PlayerVideoHost::ChooseOpenFile(const OpenFileRequest& request) {
  // Without an initial name, the default extension goes to the dialog in its place.
  const std::string& name = request.initialName.empty() ? request.defaultExtension : request.initialName;
  return m_dlg.Dialogs().GetFileName(FileDialogMode::kOpen, request.filter, name);
}

IWaitService& PlayerVideoHost::Wait() {
  return m_dlg.WaitService();
}

std::optional<double> PlayerVideoHost::EvaluateNumber(const std::string& text) {
  CExprEvaluator* variables = m_dlg.WindowState().Variables();
  if (!variables) return std::nullopt;
  return variables->EvaluateNumber(text);
}

}  // namespace kov
