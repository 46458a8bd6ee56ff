// One object through the renderer of its kind, skipped before any work when it lies
// outside the paint's update region; and the measuring of text objects that the script
// commands use after changing a text.
#include <algorithm>
#include <cstdint>

#include "platform/qt/dc.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/draw/paint_pass.h"
#include "player/pages/draw/text_lines.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page_object.h"

namespace kov {

void CPageObject::Draw(Dc& target, const Dc& visibility, PaintPass* pass) {
  // The first paint makes the layout that reading left pending.
  EnsureImageLayout();
  // A plug-in decides itself what to show, whatever its flags and place.
  if (m_kind == ObjectKind::PLUGIN) {
    DrawPlugin(target, pass);
    return;
  }
  if (!visibility.RectVisible(DrawnRect(*this))) return;
  if (m_hidden != 0 || m_shown == 0) return;
  switch (m_kind) {
    case ObjectKind::TEXT:
      if (Param(TextFields::kSmoothed) != 0)
        DrawSmoothText(target);
      else
        DrawText(target);
      break;
    case ObjectKind::RECTANGLE:
      DrawRectangle(target);
      break;
    case ObjectKind::IMAGE:
      DrawImage(target);
      break;
    case ObjectKind::VIDEO:
      DrawVideo(target);
      break;
    case ObjectKind::IMAGEBUTTON:
      DrawImageButton(target);
      break;
    case ObjectKind::LINE:
      DrawLine(target);
      break;
    case ObjectKind::CIRCLE:
      DrawCircle(target);
      break;
    case ObjectKind::TEXTBUTTON:
      DrawTextButton(target);
      break;
    case ObjectKind::POLYGON:
      DrawPolygon(target);
      break;
    case ObjectKind::METAFILE:
      DrawMetafile(target);
      break;
    case ObjectKind::PARAGRAPH:
      DrawParagraph(target);
      break;
    case ObjectKind::ANIMATEDGIF:
      DrawGifFrame(target);
      break;
    case ObjectKind::MATRIX:
      DrawMatrix(target);
      break;
    case ObjectKind::EFFECT:
      DrawEffect(target, pass);
      break;
    case ObjectKind::INPUTFIELD:
      DrawInputField(target);
      break;
    case ObjectKind::EXTERNALAPP:
      DrawExternalAppFrame(target);
      break;
    default:
      // Hot spots, groups, scripts, timers, windowed kinds and unknown numbers draw
      // nothing themselves.
      break;
  }
}

bool CPageObject::IsVisibleIn(const Dc& dc, int x, int y, int width, int height) const {
  const Rect box = dc.GetClipBox();
  const int64_t right = int64_t{x} + width;
  const int64_t bottom = int64_t{y} + height;
  return std::max<int64_t>(x, box.left) < std::min<int64_t>(right, box.right) &&
         std::max<int64_t>(y, box.top) < std::min<int64_t>(bottom, box.bottom);
}

Size CPageObject::GetTextExtent() const {
  if (m_kind == ObjectKind::TEXT) {
    std::unique_ptr<Dc> screen = Dc::CreateScreenDC();
    screen->SelectFont(Font(m_font));
    int widest = 0;
    int64_t total = 0;
    for (std::string_view line : CutMeasuredLines(m_text)) {
      const Size size = screen->GetTextExtentPoint32(line);
      widest = std::max(widest, size.cx);
      total += size.cy;
    }
    return {widest, static_cast<int>(std::min<int64_t>(total, INT32_MAX))};
  }
  if (m_kind == ObjectKind::VIDEO) {
    if (const auto* video = dynamic_cast<const IVideoWindowView*>(m_videoWindow.get()))
      return video->CurrentSize();
  }
  return {m_rect.Width(), m_rect.Height()};
}

bool CPageObject::RecalcTextRect() {
  const Rect before = m_rect;
  std::unique_ptr<Dc> measure = Dc::CreateCompatibleDC(nullptr);
  if (m_kind == ObjectKind::TEXT) {
    if (Param(TextFields::kSmoothed) != 0)
      DrawSmoothText(*measure);
    else
      DrawText(*measure);
  } else if (m_kind == ObjectKind::INPUTFIELD) {
    DrawInputField(*measure);
  }
  return m_rect != before;
}

}  // namespace kov
