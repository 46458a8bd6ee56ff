// The main window as the settings commands reach it: the document's pages and their
// create operations, the page run time's timers and scroll bars, the backdrop window, the
// path macros and the image pop-up, which is made at the first ViewImage and kept as long
// as the main window, and the list-box windows of the objects.
#pragma once
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "player/app/commands/settings_commands.h"
#include "player/pages/object_companions.h"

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
  IImageScrollBarHost* ScrollBars() override;
  void KillObjectTimers(CPageObject& object) override;
  bool ViewImage(std::string_view file, bool center) override;
  IListBoxSettings* ListBoxSettings(CPageObject& object) override;

  CImagePopupDlg* ImagePopup() const;

 private:
  CPlayerDlg& m_dlg;
  IDialogService& m_dialogs;
  CodePage m_codePage;
  // The main window deletes the pop-up with itself; without one this host does.
  QPointer<CImagePopupDlg> m_popup;
  // The settings of the list window asked for last.
  struct ListSettings : IListBoxSettings {
    IListBoxWindow* list = nullptr;
    void SetBackgroundColor(COLORREF color) override { list->Options().backgroundColor = color; }
    void SetTextColor(COLORREF color) override { list->Options().textColor = color; }
    void ApplyColors() override { list->ApplyColors(); }
    LOGFONT& Font() override { return list->Font(); }
    void ApplyFont() override { list->ApplyFont(); }
    void Redraw() override { list->Redraw(); }
  } m_listSettings;
};

}  // namespace kov
