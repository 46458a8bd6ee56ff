/*
 * Serves the web browser objects from the player dialog: a URL goes to a script variable and to
 * the object of the same name, links are posted to the dialog, and external URLs go to the
 * desktop.
 */
#include "player/app/web_browser_owner.h"

#include <QDesktopServices>

#include "media/windowed/windowed_objects.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/status_objects.h"
#include "player/app/program_modules.h"

namespace kov {

void PlayerWebBrowserOwner::PublishUrlPath(const std::string& url) {
  // Without a main window, neither the variable nor the object's text changes.
  if (!m_dlg.Window()) return;
  m_dlg.Evaluator().SetStringVariable(kUrlPathVariable, url);
  if (CPageObject* object = FindNamedObject(m_dlg, kUrlPathVariable)) ShowStatusText(m_dlg, *object, url);
}

void PlayerWebBrowserOwner::PostLink(std::string text, bool local) {
  m_dlg.PostLinkAction(std::move(text), local);
}

IDialogService& PlayerWebBrowserOwner::Dialogs() {
  return m_dlg.Dialogs();
}

void PlayerWebBrowserOwner::OpenExternally(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

std::string PlayerWebBrowserOwner::ExpandPathMacros(std::string_view text) {
  return kov::ExpandPathMacros(text);
}

const CodePage& PlayerWebBrowserOwner::TextCodePage() const {
  return m_dlg.TextCodePage();
}

std::unique_ptr<IWindowedKind> MakePlayerWebBrowserKind(CPlayerDlg& dlg) {
  // The lambda keeps a reference to `dlg`, so the dialog must outlive every use of it.
  return MakeModuleKind<IWebBrowserOwner>("kov_make_web_browser_kind",
                                          [&dlg] { return new PlayerWebBrowserOwner(dlg); });
}

}  // namespace kov
