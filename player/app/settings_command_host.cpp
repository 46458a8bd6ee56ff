/*
 * Carries out settings commands by forwarding them to the player window's document, page run time
 * and backdrop. The page, run time and backdrop are looked up again on each call, since a page
 * change or a missing part can alter the answer between commands. Backdrop colour, mode and
 * repaint requests do nothing while there is no backdrop window, and timers and scroll bars need
 * the page run time. The image pop-up is the one window held here, reused from call to call.
 */
#include "player/app/settings_command_host.h"

#include "player/app/backdrop_wnd.h"
#include "player/app/image_popup_dlg.h"
#include "player/app/page_runtime_host.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/document/page_manager.h"
#include "player/pages/object_fields.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"

namespace kov {

CPlayerSettingsHost::CPlayerSettingsHost(CPlayerDlg& dlg, IDialogService& dialogs, CodePage codePage)
    : m_dlg(dlg), m_dialogs(dialogs), m_codePage(std::move(codePage)) {}

CPlayerSettingsHost::~CPlayerSettingsHost() {
  // The QPointer turns null when the parent window has deleted the pop-up first, and deleting null
  // does nothing.
  delete m_popup.data();
}

CImagePopupDlg* CPlayerSettingsHost::ImagePopup() const {
  return m_popup.data();
}

CPage* CPlayerSettingsHost::CurrentPage() {
  return m_dlg.Document().GetCurrentPage();
}

CPage* CPlayerSettingsHost::MasterPage() {
  return &m_dlg.Document().MasterPage();
}

std::string CPlayerSettingsHost::ExpandPathMacros(std::string_view text) {
  return kov::ExpandPathMacros(text);
}

// Scripts, texts and text buttons use only the top-left corner of the rectangle. A line reads it
// as two end points: left 10, top 20, right 110, bottom 70 runs from (10, 20) to (110, 70). A kind
// outside the switch gives null.
CPageObject* CPlayerSettingsHost::CreateRunTimeObject(CPage& page, const RunTimeObjectRequest& r) {
  const Point at{r.rect.left, r.rect.top};
  switch (r.kind) {
    case RunTimeObjectKind::kCircle:
      return page.CreateCircle(r.rect, r.color, r.name);
    case RunTimeObjectKind::kRectangle:
      return page.CreateRectangle(r.rect, r.color, r.name);
    case RunTimeObjectKind::kLine:
      return page.CreateLine(r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.color, r.name);
    case RunTimeObjectKind::kHotSpot:
      return page.CreateHotSpot(r.rect, r.name);
    case RunTimeObjectKind::kScript:
      return page.CreateScript(at, r.name);
    case RunTimeObjectKind::kText:
      return page.CreateText(m_dlg.WindowState().pageRuntime.get(), at, r.text, r.name);
    case RunTimeObjectKind::kTextButton:
      return page.CreateTextButton(at, r.text, r.name);
    case RunTimeObjectKind::kParagraph:
      return page.CreateParagraph(r.rect, r.text, r.name);
  }
  return nullptr;
}

IListBoxSettings* CPlayerSettingsHost::ListBoxSettings(CPageObject& object) {
  if (!object.m_listWindow) return nullptr;
  // One adapter serves all objects, so a pointer returned earlier addresses the newest list after
  // the next call; finish with one object before asking for another.
  m_listSettings.list = object.m_listWindow.get();
  return &m_listSettings;
}

IImageScrollBarHost* CPlayerSettingsHost::ScrollBars() {
  CPageRuntimeHost* runtime = m_dlg.WindowState().pageRuntime.get();
  return runtime ? runtime->ScrollBarHost() : nullptr;
}

void CPlayerSettingsHost::KillObjectTimers(CPageObject& object) {
  CPageRuntimeHost* runtime = m_dlg.WindowState().pageRuntime.get();
  if (!runtime) return;
  // An animated GIF supplies its timer id itself, while a timer object keeps it in a parameter
  // field; other kinds have no timer stopped here.
  if (object.m_kind == ObjectKind::ANIMATEDGIF)
    runtime->KillTimer(object.TimerId());
  else if (object.m_kind == ObjectKind::TIMEROBJECT)
    runtime->KillTimer(object.Param(TimerObjectFields::kTimerId));
}

bool CPlayerSettingsHost::HasBackdrop() const {
  return m_dlg.WindowState().backdrop != nullptr;
}

void CPlayerSettingsHost::SetBackdropPicture(std::string_view file) {
  m_dlg.SetBackdropPicture(std::string(file));
}

void CPlayerSettingsHost::SetBackdropColor(COLORREF color) {
  if (CBackdropWnd* backdrop = m_dlg.WindowState().backdrop.get()) backdrop->SetColor(color);
}

void CPlayerSettingsHost::SetBackdropMode(int mode) {
  if (CBackdropWnd* backdrop = m_dlg.WindowState().backdrop.get()) backdrop->SetPictureMode(mode);
}

void CPlayerSettingsHost::InvalidateBackdrop() {
  if (CBackdropWnd* backdrop = m_dlg.WindowState().backdrop.get()) backdrop->update();
}

bool CPlayerSettingsHost::ViewImage(std::string_view file, bool center) {
  if (!m_popup) {
    auto popup = std::make_unique<CImagePopupDlg>(m_dialogs, m_codePage);
    if (!popup->Create(m_dlg.Window())) return false;
    // Kept only once Create has succeeded. On failure the unique_ptr frees the half-made window
    // and the next call tries again.
    m_popup = popup.release();
  }
  // A failed load returns before placing or showing anything, but the pop-up stays for the next
  // call.
  if (!m_popup->LoadImage(file)) return false;
  m_popup->PlaceOnScreen();
  if (center) m_popup->CenterOverParent();
  m_popup->update();
  m_popup->show();
  return true;
}

}  // namespace kov
