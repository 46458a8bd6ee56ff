// The main window's paint: the page composed off screen in a bitmap the size of the
// paint's clip box (the page background, the objects of the master page, the current page
// and the master layer, then the player's border) and copied to the window in one
// transfer. Windows of embedded objects are clipped after the copy, each only when its
// clip region changed.
#pragma once
#include "platform/base/rect.h"

namespace kov {

class CPageManager;
class Dc;
class IPathMacroExpander;
class Rand15;

// What a paint reads of the main window and the project's window settings.
struct PagePaintInputs {
  Rect clientRect;          // the window's client rectangle
  Size clientSize;          // the project's client width and height: the drawing size
  bool seeThrough = false;  // the page colour and background are not painted
  bool border = false;      // the player draws its own one-pixel border
  bool transitionRunning = false;
  const IPathMacroExpander* pathMacros = nullptr;
  Rand15* random = nullptr;  // the program's generator, for effects made by the paint
  bool skipCovered = true;   // see PaintServices
};

// CPlayerDlg::PaintPage: paints the part of the window inside the paint context's clip
// box. False when nothing was drawn (a transition runs, no current page, nothing to
// paint).
bool PaintPage(Dc& paint, CPageManager& document, const PagePaintInputs& inputs);

// CPlayerDlg::DrawBorder: a black outline on the client rectangle's inner edge.
void DrawPlayerBorder(Dc& dc, const Rect& client);

}  // namespace kov
