/*
 * Offers mouse presses and moves to the pages in the order InputPages gives, stopping the search
 * at the first page that returns an object. The list is built afresh for each event.
 */
#include "player/document/page_manager.h"

namespace kov {

std::vector<CPage*> CPageManager::InputPages() const {
  std::vector<CPage*> pages{m_masterLayer.get()};
  // Keeps a page from being asked twice should the current page be one of the masters.
  if (m_currentPage != nullptr && m_currentPage != m_masterLayer.get() && m_currentPage != m_masterPage.get())
    pages.push_back(m_currentPage);
  pages.push_back(m_masterPage.get());
  return pages;
}

CPageObject* CPageManager::HitTest(IInteractionHost& wnd, int x, int y) {
  CPageObject* found = nullptr;
  for (CPage* page : InputPages()) {
    if (found != nullptr)
      page->ForgetPress();
    else
      found = page->OnButtonDown(wnd, x, y, this);
  }
  return found;
}

CPageObject* CPageManager::HitTestHover(IInteractionHost& wnd, unsigned keyFlags, int x, int y,
                                        bool runHoverScripts) {
  // A hover script may switch pages: the order is taken again after each page.
  for (size_t i = 0;; ++i) {
    // If a script leaves no current page after i = 0, the list shrinks to two and i = 1 is the
    // master page.
    const std::vector<CPage*> pages = InputPages();
    if (i >= pages.size()) return nullptr;
    if (CPageObject* o = pages[i]->OnMouseMove(wnd, keyFlags, x, y, nullptr, runHoverScripts)) return o;
  }
}

}  // namespace kov
