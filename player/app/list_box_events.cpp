/*
 * Adapts the main window to the interface its list boxes call, forwarding each request to the
 * dialog's script runner, current page, message dialogs or evaluator.
 */
#include "player/app/list_box_events.h"

#include "player/app/player_dlg.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/script.h"

namespace kov {

namespace {

class PlayerListBoxEvents : public IListBoxEvents {
 public:
  // Only a reference is kept, so the window must outlive the adapter.
  explicit PlayerListBoxEvents(CPlayerDlg& dlg) : m_dlg(dlg) {}

  void RunObjectScript(CPageObject& object, CScript& script) override {
    // Set before the run, so that the script runs under this object's name.
    script.m_ownerName = object.m_name;
    m_dlg.RunScript(script);
  }
  void CloseMenusAt(Point point) override {
    if (CPage* page = m_dlg.Document().GetCurrentPage()) page->CloseMenus(m_dlg.PageHost(), point.x, point.y);
  }
  void ShowMessage(std::string_view text) override { m_dlg.Dialogs().ShowMessage(text); }
  Rand15& Random() override { return m_dlg.Evaluator().Random(); }

 private:
  CPlayerDlg& m_dlg;
};

}  // namespace

std::unique_ptr<IListBoxEvents> MakePlayerListBoxEvents(CPlayerDlg& dlg) {
  return std::make_unique<PlayerListBoxEvents>(dlg);
}

}  // namespace kov
