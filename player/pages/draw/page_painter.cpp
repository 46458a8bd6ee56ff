#include "player/pages/draw/page_painter.h"

#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "player/document/page_manager.h"
#include "player/pages/draw/paint_pass.h"
#include "player/pages/draw/picture_blit.h"

namespace kov {

void DrawPlayerBorder(Dc& dc, const Rect& client) {
  const Pen previous = dc.SelectPen(kBlackPen);
  dc.MoveTo(client.left, client.top);
  dc.LineTo(client.right - 1, client.top);
  dc.LineTo(client.right - 1, client.bottom - 1);
  dc.LineTo(client.left, client.bottom - 1);
  dc.LineTo(client.left, client.top);
  dc.SelectPen(previous);
}

bool PaintPage(Dc& paint, CPageManager& document, const PagePaintInputs& inputs) {
  if (inputs.transitionRunning) return false;
  CPage* current = document.GetCurrentPage();
  if (!current) return false;

  const Rect box = paint.GetClipBox();
  if (box.IsEmpty()) return false;
  // The background fills the page with a colour of its own, so the fill of the client
  // rectangle is needed only where it reaches beyond the page.
  const Rect page{0, 0, inputs.clientSize.cx, inputs.clientSize.cy};
  Rect beyond;
  const bool covered = UnionRect(beyond, page, inputs.clientRect) && beyond == page;
  // A see-through page starts from black, as a new bitmap is; where the fills reach over
  // the whole box, its pixels need no black first.
  auto inside = [&box](const Rect& r) {
    return !r.IsEmpty() && r.left <= box.left && r.top <= box.top && box.right <= r.right &&
           box.bottom <= r.bottom;
  };
  const bool filled = !inputs.seeThrough && (inside(page) || (!covered && inside(inputs.clientRect)));
  std::unique_ptr<Dc> memory = Dc::CreateCompatibleDC(&paint);
  const Bitmap::Format format = paint.CurrentBitmap()->PixelFormat();
  BitmapPtr bitmap = filled && format == Bitmap::Format::TrueColor
                         ? Bitmap::CreateUnfilled(box.Width(), box.Height(), format)
                         : Bitmap::Create(box.Width(), box.Height(), format);
  if (!bitmap) return false;
  BitmapPtr previous = memory->SelectBitmap(bitmap);
  // Every surface is true colour: the page palette is never realised.
  memory->SetWindowOrg(box.left, box.top);

  PaintPass pass(PaintServices{inputs.pathMacros, inputs.random, inputs.skipCovered});
  if (!inputs.seeThrough && !covered) memory->FillSolidRect(inputs.clientRect, current->m_color);
  document.SetDrawingSize(inputs.clientSize);
  document.DrawPages(*memory, paint, true, inputs.seeThrough, pass);
  if (inputs.border) DrawPlayerBorder(*memory, inputs.clientRect);
  CopyPixels(paint, box.left, box.top, box.Width(), box.Height(), *memory, box.left, box.top);
  memory->SelectBitmap(previous);
  pass.ApplyRegions();
  return true;
}

}  // namespace kov
