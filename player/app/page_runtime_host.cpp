/*
 * Gives pages the window they draw on at run time, and gives the document a way to drive its
 * pages. Calls such as Activate go back to the page with this object as argument, and the page
 * then calls in again for timers, repainting, scroll bars and host windows. Those requests are
 * passed to the main window's state or to the scroll bar, panorama and windowed-object helpers
 * owned here. Scroll bar events travel the other way, through OnImageScroll to the pages. The
 * document holds a plain pointer to this object between constructor and destructor.
 */
#include "player/app/page_runtime_host.h"

#include "player/app/list_box_events.h"
#include "media/externalapp/external_app_kind.h"
#include "player/app/flash_window_host.h"
#include "player/app/web_browser_owner.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_dlg_wiring.h"
#include "player/app/player_window.h"
#include "player/app/plugin_objects.h"
#include "player/document/panorama_activation.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page.h"

namespace kov {

// The window pointer is read once here and handed to the three helpers, while the methods below
// ask the dialog afresh. A new main window therefore needs a new host, made through Install.
CPageRuntimeHost::CPageRuntimeHost(CPlayerDlg& dlg)
    : m_dlg(dlg),
      m_scrollBars(dlg.Window(),
                   [this](int id, bool vertical, int code) { OnImageScroll(id, vertical, code); }),
      m_panoramaFactory(
          dlg.Window(), dlg.Dialogs(), [&dlg](std::string_view name) { dlg.RunObjectScript(name); },
          dlg.TextCodePage()),
      m_windowed(dlg.Window()) {
  m_windowed.SetKind(ObjectKind::LISTBOX, MakeListBoxKind(MakePlayerListBoxEvents(dlg), dlg.TextCodePage()));
  // Macros in an external application's texts are expanded through this callback, at the time it
  // is called, so they follow a later change of project.
  m_windowed.SetKind(ObjectKind::EXTERNALAPP,
                     MakeExternalAppKind({&dlg.WaitService(), nullptr, dlg.TextCodePage(), {}},
                                         [](std::string_view t) { return ExpandPathMacros(t); }));
  m_windowed.SetKind(ObjectKind::WEBBROWSER, MakePlayerWebBrowserKind(dlg));
  m_dlg.Document().SetPageRuntime(this);
  m_windowed.SetKind(ObjectKind::FLASH, MakePlayerFlashKind(dlg));
}

void CPageRuntimeHost::Install(std::unique_ptr<CPageRuntimeHost>& slot, CPlayerDlg& dlg) {
  // The old host must be destroyed before the new one is made. Its destructor sets the document's
  // page run time to null, so with a plain assignment it would wipe out the registration the new
  // constructor had just made.
  slot.reset();
  slot = std::make_unique<CPageRuntimeHost>(dlg);
}

CPageRuntimeHost::~CPageRuntimeHost() {
  m_dlg.Document().SetPageRuntime(nullptr);
}

// The object's text is expanded on each call and its stored form stays unexpanded. The callback
// looks the window up when it runs and does nothing if there is none.
void CPageRuntimeHost::CreatePanoramaView(CPageObject& object) {
  ActivatePanoramaObject(m_dlg.Document(), m_panoramaFactory, object, ExpandPathMacros(object.m_text),
                         [this] {
                           if (PlayerWindow* window = m_dlg.Window()) window->setFocus();
                         });
}

void CPageRuntimeHost::MciCommand(CPageObject& object, std::string_view command, bool withWindow) {
  // The wiring is null until the window's set-up; commands before that are dropped silently.
  IMciService* mci = m_dlg.Wiring() ? m_dlg.Wiring()->Mci() : nullptr;
  if (!mci) return;
  // Without a window, or when the caller wants none, the object gets nullopt instead of a window
  // id.
  PlayerWindow* window = withWindow ? m_dlg.Window() : nullptr;
  const PathMacroExpander macros;
  object.MciCommand(*mci, &macros, window ? std::optional<uint64_t>(window->winId()) : std::nullopt, command);
}

void CPageRuntimeHost::ShowPanoramaView(bool show) {
  ShowDocumentPanoramaView(m_dlg.Document(), show);
}

void CPageRuntimeHost::Activate(CPage& page, CPageManager& /*document*/) {
  page.Activate(*this);
}

void CPageRuntimeHost::ShowChildWindows(CPage& page, CPageManager& /*document*/) {
  page.ShowChildWindows(*this);
}

void CPageRuntimeHost::Deactivate(CPage& page) {
  page.Deactivate(*this);
}

void CPageRuntimeHost::StopAllVideos(CPage& page) {
  page.StopAllVideos();
}

void CPageRuntimeHost::DeleteBackgroundBitmap(CPage& page) {
  page.DeleteBackgroundBitmap();
}

void CPageRuntimeHost::ResetMouseState(CPage& page) {
  page.ResetMouseState();
}

void CPageRuntimeHost::SetTimer(int id, double periodMs) {
  m_dlg.WindowState().timers.SetTimer(id, periodMs);
}

void CPageRuntimeHost::KillTimer(int id) {
  m_dlg.WindowState().timers.KillTimer(id);
}

void CPageRuntimeHost::InvalidateRect(const Rect& rect) {
  m_dlg.InvalidateRect(rect);
}

void CPageRuntimeHost::UpdateScrollBars(CPage& page, size_t position) {
  if (position >= page.m_objects.size()) return;
  CPageObject& o = *page.m_objects[position];
  o.UpdateScrollBars(&m_scrollBars);
  // The covering region is worked out only for an object that has bars to clip.
  if (!o.HasImageScrollBars()) return;
  const Region covering = page.GetCoveringRegion(position, m_dlg.Document());
  // Either bar may be null or may not support clipping. The cast yields null in both cases and the
  // bar is skipped.
  for (IScrollBarWindow* bar : {o.m_imageView.hScrollBar.get(), o.m_imageView.vScrollBar.get()})
    if (auto* clipped = dynamic_cast<IClippedScrollBar*>(bar)) clipped->ClipToUncovered(&covering);
}

void CPageRuntimeHost::ApplyChildWindowRegion(CPage& page, size_t position) {
  if (position >= page.m_objects.size()) return;
  CPageObject& o = *page.m_objects[position];
  // An object whose companion is no windowed host gives null here and is left alone.
  if (auto* host = dynamic_cast<IWindowedHost*>(HostCompanionOf(o)))
    host->ApplyRegion(page.GetChildWindowRegion(position, m_dlg.Document()), o.m_rect.left, o.m_rect.top,
                      true);
}

Size CPageRuntimeHost::TextExtent(const CPageObject& object) {
  return object.GetTextExtent();
}

void CPageRuntimeHost::OnImageScroll(int barId, bool vertical, int code) {
  // The id is looked up instead of a pointer being kept, so an event for a bar that is already
  // gone ends here.
  const ImageScrollBarWindow* bar = m_scrollBars.Find(barId);
  if (!bar) return;
  CPageManager& document = m_dlg.Document();
  for (CPage* page : {&document.MasterLayer(), document.GetCurrentPage(), &document.MasterPage()}) {
    if (!page) continue;
    // The first page that returns true has taken the event, and later pages do not see it.
    if (vertical ? page->OnImageVScroll(this, bar, code) : page->OnImageHScroll(this, bar, code)) return;
  }
}

void CPageRuntimeHost::CreatePlugin(CPageObject& object) {
  CreatePluginObject(m_dlg, object);
}

}  // namespace kov
