// The transition window the main window makes by default: CTransitionWnd behind the
// interface page switching drives, so page switching knows only ITransitionWindow.
#pragma once
#include <memory>

#include "media/plugin/transition_plugin_loader.h"
#include "platform/base/rand15.h"
#include "player/app/transition_window.h"
#include "player/app/transition_wnd.h"

namespace kov {

class TransitionWindowFactory : public ITransitionFactory {
 public:
  // `random` is the program's one generator; `paint` draws the current page (the main
  // window's PaintPage) into a context of the client area's size.
  TransitionWindowFactory(Rand15& random, CTransitionWnd::PagePainter paint)
      : m_random(random), m_paint(std::move(paint)) {}
  std::unique_ptr<ITransitionWindow> Create(QWidget& mainWindow, const Rect& client) override;

 private:
  Rand15& m_random;
  CTransitionWnd::PagePainter m_paint;
  // Outlives the windows it makes, whose libraries it loads.
  TransitionPluginLoader m_loader;
};

}  // namespace kov
