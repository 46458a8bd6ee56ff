#include "player/app/settings_command_host.h"

#include "player/app/backdrop_wnd.h"
#include "player/app/image_popup_dlg.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/document/page_manager.h"

namespace kov {

CPlayerSettingsHost::CPlayerSettingsHost(CPlayerDlg& dlg, IDialogService& dialogs, CodePage codePage)
    : m_dlg(dlg), m_dialogs(dialogs), m_codePage(std::move(codePage)) {}

CPlayerSettingsHost::~CPlayerSettingsHost() = default;

CPage* CPlayerSettingsHost::CurrentPage() {
  return m_dlg.Document().GetCurrentPage();
}

CPage* CPlayerSettingsHost::MasterPage() {
  return &m_dlg.Document().MasterPage();
}

std::string CPlayerSettingsHost::ExpandPathMacros(std::string_view text) {
  return kov::ExpandPathMacros(text);
}

CPageObject* CPlayerSettingsHost::CreateRunTimeObject(CPage&, const RunTimeObjectRequest&) {
  // The page makes run-time objects once its create operations exist; until then the
  // Create commands make nothing.
  return nullptr;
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
    m_popup = std::move(popup);
  }
  if (!m_popup->LoadImage(file)) return false;
  m_popup->PlaceOnScreen();
  if (center) m_popup->CenterOverParent();
  m_popup->update();
  m_popup->show();
  return true;
}

}  // namespace kov
