// The document's part of a paint: every page drawn takes the drawing size, then the
// background, the master page's objects (the bottom layer), the current page's and the
// master layer's (the top layer). Objects wholly painted over by later ones are left out.
#include <array>
#include <span>
#include <vector>

#include "platform/qt/dc.h"
#include "player/document/page_manager.h"
#include "player/pages/draw/covered_objects.h"
#include "player/pages/draw/paint_pass.h"

namespace kov {

void CPageManager::DrawPages(Dc& target, const Dc& visibility, bool withLayers, bool skipBackground,
                             PaintPass& pass) {
  CPage* current = GetCurrentPage();
  if (!current) return;
  CPage* first = m_pages.empty() ? nullptr : m_pages.front().get();
  for (CPage* page : {current, m_masterPage.get(), m_masterLayer.get(), first}) {
    if (!page) continue;
    page->m_pageWidth = m_drawingSize.cx;
    page->m_pageHeight = m_drawingSize.cy;
  }
  if (!skipBackground) {
    if (current->m_useMasterBackground != 0)
      m_masterPage->PaintBackground(&target, nullptr, false);
    else
      current->PaintBackground(&target, first, false);
  }
  const bool layers = withLayers && current != m_masterPage.get() && current != m_masterLayer.get();
  // What is painted over is left out only on a true-colour surface, where every
  // renderer's pixels are known.
  const BitmapPtr& surface = target.CurrentBitmap();
  std::vector<const CPageObject*> covered;
  if (pass.SkipsCovered() && surface && !surface->IsMonochrome() &&
      target.GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER) {
    const std::array<const CPage*, 3> order{m_masterPage.get(), current, m_masterLayer.get()};
    covered = FindCoveredObjects(layers ? std::span(order) : std::span(order).subspan(1, 1), visibility);
  }
  pass.SetCoveredObjects(std::move(covered));
  if (layers) m_masterPage->DrawObjects(target, visibility, *this, pass);
  current->DrawObjects(target, visibility, *this, pass);
  if (layers) m_masterLayer->DrawObjects(target, visibility, *this, pass);
}

}  // namespace kov
