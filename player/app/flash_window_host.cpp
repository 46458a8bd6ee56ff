/*
 * Lends the Flash objects' hosts the main window's settings, dialogs, script queue and path macros
 * through a small adapter, and has the module entry point build the Flash kind with a factory for
 * such adapters. The adapter holds a plain reference, so the dialog must outlive it.
 */
#include "player/app/flash_window_host.h"

#include "media/flash/flash_host.h"
#include "media/windowed/windowed_objects.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/program_modules.h"
#include "script/deferred_script_queue.h"

namespace kov {

namespace {

class PlayerFlashWindow : public IFlashHostWindow {
 public:
  explicit PlayerFlashWindow(CPlayerDlg& dlg) : m_dlg(dlg) {}
  bool QuietFlashInstall() const override { return m_dlg.Settings().flashInstallWithoutAsking != 0; }
  IDialogService& Dialogs() override { return m_dlg.Dialogs(); }
  // The text goes into the queue before the run is posted, so the run finds it there.
  void QueueFlashScript(const std::string& text) override {
    m_dlg.GetDeferredScriptQueue().Enqueue(text);
    m_dlg.PostRunQueuedScript();
  }
  std::string ExpandPathMacros(std::string_view text) override { return kov::ExpandPathMacros(text); }

 private:
  CPlayerDlg& m_dlg;
};

}  // namespace

std::unique_ptr<IWindowedKind> MakePlayerFlashKind(CPlayerDlg& dlg) {
  return MakeModuleKind<IFlashHostWindow>("kov_make_flash_kind",
                                          [&dlg] { return new PlayerFlashWindow(dlg); });
}

}  // namespace kov
