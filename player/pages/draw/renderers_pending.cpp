// Renderers whose companions (paragraph layout, edit line) come with their own
// modules. Until then these kinds are dispatched and draw nothing.
#include "platform/qt/dc.h"
#include "player/pages/page_object.h"

namespace kov {

void CPageObject::DrawParagraph(Dc& /*dc*/) {}

void CPageObject::DrawInputField(Dc& /*dc*/) {}

}  // namespace kov
