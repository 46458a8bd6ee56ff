#include "player/app/player_input_hooks.h"

#include "player/app/launch_target.h"
#include "player/app/page_runtime_host.h"
#include "player/app/player_dlg.h"
#include "player/app/player_dlg_wiring.h"
#include "player/pages/interaction_host.h"
#include "player/pages/object_kind.h"
#include "player/pages/page.h"

namespace kov {

bool PlayerInputHooks::StartFadeOut(CPage& page, CPageObject& object, double startValue) {
  CPageRuntimeHost* window = m_dlg.WindowState().pageRuntime.get();
  if (!window) return false;
  page.StartFadeOut(*window, &object, startValue);
  return true;
}

double PlayerInputHooks::VideoCommand(CPageObject& object, int command, double value) {
  // Only a video object is given a video window; any other target has none, so the
  // command does nothing on it.
  PlayerDlgWiring* wiring = m_dlg.Wiring();
  IVideoWindowMaker* maker = wiring && object.m_kind == ObjectKind::VIDEO ? wiring->VideoMaker() : nullptr;
  VideoCommandArgument argument;
  argument.rate = value;
  argument.on = value != 0.0;
  const int handled = object.VideoCommand(command, maker, &argument);
  // The object may be gone now: only the argument is read.
  return command == kVideoGetRate ? argument.rate : handled;
}

uint32_t PlayerInputHooks::LaunchTarget(const std::string& target, const std::string& argument, int mode) {
  PlayerDlgWiring* wiring = m_dlg.Wiring();
  CLauncher* launcher = wiring ? wiring->Launcher() : nullptr;
  return launcher ? launcher->LaunchTarget(target, argument, mode) : 0;
}

}  // namespace kov
