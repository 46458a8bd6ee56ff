// The main window's side of the pages' run time: the document's page run time (entry,
// leave, mouse states) and the window the pages reach for timers, invalidation, scroll
// bars and host windows. One lives beside each main window from its set-up on and
// registers itself with the document for as long as it lives.
//
// The main window's timer handler hands page ticks on with
//   bool handled = false;
//   for (CPage* page : {&layer, current, &master}) page->OnTimer(host, id, handled);
// and its scroll routing is OnImageScroll.
#pragma once
#include <memory>

#include "media/panorama/panorama_view_factory.h"
#include "media/windowed/windowed_objects.h"
#include "player/app/image_scroll_bars.h"
#include "player/document/page_runtime.h"
#include "player/pages/page_window.h"

namespace kov {

class CPlayerDlg;

class CPageRuntimeHost : public IPageRuntime, public IPageWindow {
 public:
  explicit CPageRuntimeHost(CPlayerDlg& dlg);
  ~CPageRuntimeHost() override;
  CPageRuntimeHost(const CPageRuntimeHost&) = delete;
  CPageRuntimeHost& operator=(const CPageRuntimeHost&) = delete;
  // Puts a new host for the dlg's present window in `slot`, the old one gone first.
  static void Install(std::unique_ptr<CPageRuntimeHost>& slot, CPlayerDlg& dlg);

  // IPageRuntime.
  void Activate(CPage& page, CPageManager& document) override;
  void ShowChildWindows(CPage& page, CPageManager& document) override;
  void Deactivate(CPage& page) override;
  void StopAllVideos(CPage& page) override;
  void DeleteBackgroundBitmap(CPage& page) override;
  void ResetMouseState(CPage& page) override;
  // Plug-in hosts are the plug-in module's.
  void CreatePlugin(CPageObject& /*object*/) override {}

  // IPageWindow.
  void SetTimer(int id, double periodMs) override;
  void KillTimer(int id) override;
  void InvalidateRect(const Rect& rect) override;
  void UpdateScrollBars(CPage& page, size_t position) override;
  IImageScrollBarHost* ScrollBarHost() override { return &m_scrollBars; }
  void ShowHostWindow(CPageObject& object) override { m_windowed.Show(object); }
  void ApplyChildWindowRegion(CPage& page, size_t position) override;
  void CloseHostWindow(CPageObject& object) override { m_windowed.Close(object); }
  void MoveHostWindow(CPageObject& object) override { m_windowed.Move(object); }
  Size TextExtent(const CPageObject& object) override;
  void MciCommand(CPageObject& object, std::string_view command, bool withWindow) override;
  void CreatePanoramaView(CPageObject& object) override;
  void ShowPanoramaView(bool show) override;

  // WM_HSCROLL / WM_VSCROLL from the bar of that id: offered to the master layer, the
  // current page and the master page in this order. A bar that has gone does nothing.
  void OnImageScroll(int barId, bool vertical, int code);
  ImageScrollBars& ScrollBars() { return m_scrollBars; }
  // Where each windowed kind's module registers its show operations.
  CWindowedObjects& WindowedObjects() { return m_windowed; }

 private:
  CPlayerDlg& m_dlg;
  ImageScrollBars m_scrollBars;
  CPanoramaViewFactory m_panoramaFactory;
  CWindowedObjects m_windowed;
};

}  // namespace kov
