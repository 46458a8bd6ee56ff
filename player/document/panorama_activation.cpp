#include "player/document/panorama_activation.h"

#include "player/document/page_manager.h"
#include "player/document/page_runtime.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

void ActivatePanoramaObject(CPageManager& document, IPanoramaViewFactory& factory, const CPageObject& object,
                            std::string_view expandedPath, const std::function<void()>& takeFocus) {
  if (document.PanoramaView()) return;
  document.SetPanoramaView(factory.MakePanoramaView());
  IPanoramaView* view = document.PanoramaView();
  if (!view) return;
  view->SetHotSpot(object.m_hoverTarget, object.Param(PanoramaFields::kBandStart),
                   object.Param(PanoramaFields::kBandWidth));
  Rect rect = object.m_rect;
  OffsetRect(rect, object.m_drawOffset.x, object.m_drawOffset.y);
  if (!view->Create(rect)) return;
  if (takeFocus) takeFocus();
  const bool hidden = object.m_hidden != 0;
  view->LoadImage(expandedPath, object.Param(PanoramaFields::kFieldOfView),
                  object.Param(PanoramaFields::kAmplitude), object.Param(PanoramaFields::kLoadExtra));
  // A message box of the load runs the event loop, and a page switch meanwhile frees
  // this view (and may make another): only the view still held is hidden.
  if (hidden && document.PanoramaView() == view) view->Show(false);
}

void ShowDocumentPanoramaView(CPageManager& document, bool show) {
  if (IPanoramaView* view = document.PanoramaView()) view->Show(show);
}

}  // namespace kov
