// The main window's paint and invalidation: the page through the page painter, the
// player's own border, and the areas that moving and sizing make stale.
#include <algorithm>

#include "platform/qt/dc.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/pages/draw/page_painter.h"
#include "script/expr_evaluator.h"

namespace kov {

void CPlayerDlg::OnPaint(Dc& dc) {
  PlayerWindow* window = Window();
  // A minimised window shows the window manager's icon; nothing is drawn for it.
  if (window && window->isMinimized()) return;
  PaintPage(dc);
}

void CPlayerDlg::PaintPage(Dc& dc) {
  static const PathMacroExpander expander;
  PagePaintInputs inputs;
  inputs.clientRect = Window() ? FromQRect(Window()->rect()) : m_window.clientRect;
  inputs.clientSize = Size{std::clamp(m_settings.clientWidth, kMinClientSide, kMaxClientSide),
                           std::clamp(m_settings.clientHeight, kMinClientSide, kMaxClientSide)};
  inputs.seeThrough = m_settings.seeThrough != 0;
  inputs.border = m_settings.border != 0;
  inputs.transitionRunning = m_window.Hooks().IsTransitionRunning();
  inputs.pathMacros = &expander;
  if (CExprEvaluator* variables = m_window.Variables()) inputs.random = &variables->Random();
  kov::PaintPage(dc, m_document, inputs);
}

void CPlayerDlg::DrawBorder(Dc* dc) {
  if (!dc) return;
  if (PlayerWindow* window = Window()) m_window.clientRect = FromQRect(window->rect());
  DrawPlayerBorder(*dc, m_window.clientRect);
}

void CPlayerDlg::InvalidateBorderStrips(const Rect& r) {
  if (IsRectEmpty(r)) return;
  InvalidateRect(Rect{r.right - 2, r.top, r.right, r.bottom});
  InvalidateRect(Rect{r.left, r.bottom - 2, r.right, r.bottom});
}

void CPlayerDlg::InvalidateRect(const Rect& r) {
  if (PlayerWindow* window = Window()) window->update(ToQRect(r));
}

void CPlayerDlg::Invalidate() {
  if (PlayerWindow* window = Window()) window->update();
}

void CPlayerDlg::OnMove() {
  if (m_settings.seeThrough) Invalidate();
}

void CPlayerDlg::OnSize() {
  Invalidate();
}

}  // namespace kov
