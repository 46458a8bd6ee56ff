// The main window's own services behind the pages' mouse handling: a hover target fades
// through the page run time, a press companion drives its target's video window, and the
// click actions 1 to 5 start programs, folders, documents and new player windows through
// the launcher. The plug-in mouse calls keep their defaults.
#pragma once
#include "player/app/main_window_input.h"

namespace kov {

class CPlayerDlg;

class PlayerInputHooks : public IInputHooks {
 public:
  explicit PlayerInputHooks(CPlayerDlg& dlg) : m_dlg(dlg) {}

  bool StartFadeOut(CPage& page, CPageObject& object, double startValue) override;
  double VideoCommand(CPageObject& object, int command, double value) override;
  uint32_t LaunchTarget(const std::string& target, const std::string& argument, int mode) override;

 private:
  CPlayerDlg& m_dlg;
};

}  // namespace kov
