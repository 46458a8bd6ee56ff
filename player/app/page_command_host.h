// The main window's side of the page, timer, run and message commands.
#pragma once
#include <memory>

#include "platform/qt/services/qt_launcher_service.h"
#include "player/app/commands/page_commands.h"
#include "player/app/path_macros.h"

namespace kov {

class CPlayerDlg;

// Held by value in CPlayerDlg, whose constructor registers it with the script executor's page
// commands. The commands thus depend on this interface and not on the dialog class.
class CPageCommandHost : public IPageCommandHost {
 public:
  // Runs while CPlayerDlg is still building its members, with the window state and input not yet
  // made. It may therefore only bind the reference; a call through it here would reach
  // unconstructed members.
  explicit CPageCommandHost(CPlayerDlg& dlg) : m_dlg(dlg) {}

  CPage* CurrentPage() override;
  IPageWindow* PageWindow() override;
  void SwitchPageByPosition(int position) override;
  void GotoPageByName(std::string_view name) override;
  void SetWindowState(WindowStateRequest request) override;
  void ActivateInputField(CPageObject& field) override;
  void SetInputFieldText(CPageObject& field, std::string_view text) override;
  void SetTimer(int id, double periodMs) override;
  void KillTimer(int id) override;
  void SetPageTimerAction(int action, std::string target) override;
  void SetScriptTimerReference(int id, std::string reference) override;
  void RunScriptText(std::string_view text, bool reportErrors) override;
  void PostDeleteObject(CPage& page, CPageObject& object) override;
  uint32_t LaunchTarget(std::string_view target, std::string_view argument, int mode) override;
  std::string ExpandPathMacros(std::string_view text) override;
  void SwitchProject(const std::string& path, const std::string& page) override;
  std::string WindowTitle() override;

 private:
  // Not owned; the dialog outlives this host because the host is its member.
  CPlayerDlg& m_dlg;
  QtLauncherService m_launcher;
  // Has no table of its own: it forwards to the process-wide one.
  PathMacroExpander m_macros;
};

}  // namespace kov
