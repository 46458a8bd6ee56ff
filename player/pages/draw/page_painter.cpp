#include "player/pages/draw/page_painter.h"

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
  std::unique_ptr<Dc> memory = Dc::CreateCompatibleDC(&paint);
  // A new bitmap is black, so a see-through page starts from black.
  BitmapPtr bitmap = paint.CreateCompatibleBitmap(box.Width(), box.Height());
  if (!bitmap) return false;
  BitmapPtr previous = memory->SelectBitmap(bitmap);
  // Every surface is true colour: the page palette is never realised.
  memory->SetWindowOrg(box.left, box.top);

  PaintPass pass(PaintServices{inputs.pathMacros, inputs.random, inputs.skipCovered});
  // The background fills the page with a colour of its own right after this, so the fill
  // is needed only where the client rectangle reaches beyond the page.
  const Rect page{0, 0, inputs.clientSize.cx, inputs.clientSize.cy};
  Rect beyond;
  const bool covered = UnionRect(beyond, page, inputs.clientRect) && beyond == page;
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
