// Closing the main window: Cancel (the close box, Alt+F4, Esc), which a "CBK_EXIT" object
// of the master layer can refuse, OK (the project's exit actions), and the steps both
// take.
#include "player/app/player_app.h"
#include "player/app/player_dlg.h"
#include "player/app/player_dlg_wiring.h"
#include "player/app/player_window.h"

namespace kov {

namespace {

constexpr std::string_view kExitObjectName = "CBK_EXIT";

}  // namespace

void CPlayerDlg::OnCancel() {
  IMainWindowHooks& hooks = m_window.Hooks();
  CPage& layer = m_document.MasterLayer();
  if (CPageObject* exitObject = layer.FindObject(kExitObjectName, false)) {
    hooks.ShowObject(layer, *exitObject);
    exitObject->m_clickScript.m_ownerName = exitObject->m_name;
    // The script may delete the object; its rectangle is read again afterwards.
    const ObjectId id = exitObject->m_id;
    hooks.RunScript(exitObject->m_clickScript);
    if (CPageObject* still = layer.FindObjectById(id)) {
      Rect r = still->m_rect;
      InflateRect(r, 1, 1);
      InvalidateRect(r);
    }
    return;
  }
  CloseSteps();
  EndDialog(kDialogCancel);
  if (CPlayerApp* app = CPlayerApp::Instance(); app && app->MainWindow() == this) app->SetMainWindow(nullptr);
}

void CPlayerDlg::OnOK() {
  CloseSteps();
  EndDialog(kDialogOk);
}

void CPlayerDlg::CloseSteps() {
  MainWindowState& w = m_window;
  w.Hooks().StopScripts();
  if (CPage* page = m_document.GetCurrentPage()) w.Hooks().ClosePage(*page);
  if (m_settings.rememberPosition && w.Registry() && w.window) {
    const QPoint topLeft = w.window->frameGeometry().topLeft();
    w.Registry()->WriteProfileInt(m_settings.profileSection, "X", topLeft.x());
    w.Registry()->WriteProfileInt(m_settings.profileSection, "Y", topLeft.y());
  }
  if (w.kioskOn) {
    w.Kiosk().SetTaskSwitchingBlocked(false);
    w.kioskOn = false;
  }
  m_hooks.RemoveInstalledFonts();
  if (m_wiring) m_wiring->LeaveProject();
}

void CPlayerDlg::EndDialog(int result) {
  // The window's timers end with it.
  m_window.timers.KillAll();
  if (PlayerWindow* window = Window()) window->EndDialog(result);
}

}  // namespace kov
