// Renderers whose companions (paragraph layout, edit line, image effect) come with their
// own modules. Until then these kinds are dispatched and draw nothing.
#include "platform/qt/dc.h"
#include "player/pages/page_object.h"

namespace kov {

void CPageObject::DrawEffect(Dc& /*dc*/) {}

}  // namespace kov
