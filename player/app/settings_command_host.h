// The main window as the settings commands reach it: the document's pages, the backdrop
// window, the path macros and the image pop-up, which is made at the first ViewImage and
// kept as long as the main window. The page's create operations, the list-box windows,
// the object timers and the pictures' scroll bars are not reached from here yet; those
// steps do nothing until they are.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "player/app/commands/settings_commands.h"

namespace kov {

class CImagePopupDlg;
class CPlayerDlg;
class IDialogService;

class CPlayerSettingsHost : public ISettingsCommandHost {
 public:
  CPlayerSettingsHost(CPlayerDlg& dlg, IDialogService& dialogs, CodePage codePage = SystemCodePage());
  ~CPlayerSettingsHost() override;

  CPage* CurrentPage() override;
  CPage* MasterPage() override;
  std::string ExpandPathMacros(std::string_view text) override;
  CPageObject* CreateRunTimeObject(CPage& page, const RunTimeObjectRequest& request) override;
  bool HasBackdrop() const override;
  void SetBackdropPicture(std::string_view file) override;
  void SetBackdropColor(COLORREF color) override;
  void SetBackdropMode(int mode) override;
  void InvalidateBackdrop() override;
  bool ViewImage(std::string_view file, bool center) override;

  CImagePopupDlg* ImagePopup() const { return m_popup.get(); }

 private:
  CPlayerDlg& m_dlg;
  IDialogService& m_dialogs;
  CodePage m_codePage;
  std::unique_ptr<CImagePopupDlg> m_popup;
};

}  // namespace kov
