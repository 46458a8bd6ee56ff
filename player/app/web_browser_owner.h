// The main window as its web browser objects' hosts reach it: the URL each navigation
// publishes, the links they hand over, the dialogs, the desktop's opener and the path
// macros.
#pragma once
#include <memory>

#include "media/web/web_browser_owner.h"

namespace kov {

class CPlayerDlg;
class IWindowedKind;

inline constexpr std::string_view kUrlPathVariable = "CBK_URLpath";

class PlayerWebBrowserOwner : public IWebBrowserOwner {
 public:
  explicit PlayerWebBrowserOwner(CPlayerDlg& dlg) : m_dlg(dlg) {}
  void PublishUrlPath(const std::string& url) override;
  void PostLink(std::string text, bool local) override;
  IDialogService& Dialogs() override;
  void OpenExternally(const QUrl& url) override;
  std::string ExpandPathMacros(std::string_view text) override;
  const CodePage& TextCodePage() const override;

 private:
  CPlayerDlg& m_dlg;
};

// The web browser objects' show operations, made from the web-engine module at the first
// such object.
std::unique_ptr<IWindowedKind> MakePlayerWebBrowserKind(CPlayerDlg& dlg);

}  // namespace kov
