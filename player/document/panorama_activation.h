// What page activation and showing an object do for a PANORAMA object: the document's
// one panorama view is made for the first panorama of the page entered, and shown and
// hidden with its object. The window side supplies the factory and the focus.
#pragma once
#include <functional>
#include <string_view>

namespace kov {

class CPageManager;
class CPageObject;
class IPanoramaViewFactory;

// Only when the document has no view yet: a new view becomes the document's, with the
// object's hover-target text as its hot-spot name and parameters 8 and 9 as its band; it
// is made at the object's rectangle moved by its draw offset and, when that works, the
// main window takes the focus (`takeFocus`, may be empty), the picture at `expandedPath`
// (the object's text with its path macros expanded) is loaded with parameters 1, 2 and 4,
// and the view is hidden again when the object is.
void ActivatePanoramaObject(CPageManager& document, IPanoramaViewFactory& factory, const CPageObject& object,
                            std::string_view expandedPath, const std::function<void()>& takeFocus);

// Hides or shows the document's view, when there is one.
void ShowDocumentPanoramaView(CPageManager& document, bool show);

}  // namespace kov
