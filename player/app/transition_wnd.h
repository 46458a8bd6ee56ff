// The page transition on the screen. CTransitionWnd is a child widget of the main window,
// made hidden by the first transition and kept for the main window's life; while a
// transition runs it is shown and raised over the client area (so it covers the windows
// of embedded objects too) and shows the frame engine's output picture, advanced by a
// timer of its own. A left click ends the transition at once.
//
// CPageTransition is what the main window calls around a page change:
//
//   CPlayerDlg::BeginTransition  ->  m_transition.BeginTransition(currentPage, host)
//   (the document changes pages, the new page is entered)
//   CPlayerDlg::RunTransition    ->  return m_transition.RunTransition(host)
//   CPlayerDlg::PaintPage        ->  inputs.transitionRunning = m_transition.IsTransitionRunning()
//
// where `host` is made afresh for each call:
//
//   CPageTransition::Host{Window(), FromQRect(Window()->rect()),
//                         [this](Dc& dc) { PaintPage(dc); }, &pathMacroExpander}
//
// (the main window's widget, its client rectangle now, a painter that draws the current
// page through the main window's PaintPage, and the path macros for the plug-in's name).
// Both pictures are painted, not read from the screen, so windows lying over the player
// never get into them, and the pictures take the client size of every transition anew.
// The CPageTransition lives as long as the main window and is given, once, the program's
// one Rand15 (the one script random numbers draw from) and the transition plug-in loader
// (none: plug-in transitions hold the old page).
#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/base/rand15.h"
#include "platform/base/rect.h"
#include "platform/qt/bitmap.h"
#include "player/pages/transition_engine.h"

namespace kov {

class CPage;
class Dc;
class IPathMacroExpander;

class CTransitionWnd : public QWidget {
 public:
  // Paints the current page into a context whose surface is the client area's size.
  using PagePainter = std::function<void(Dc&)>;

  // `random` is the program's one generator; `loader` may be null (plug-in transitions
  // then hold the old page).
  CTransitionWnd(QWidget* parent, Rand15& random, ITransitionPluginLoader* loader = nullptr);
  ~CTransitionWnd() override;

  // Over `rect` of the parent, hidden.
  void Create(const Rect& rect);
  // The window moves over `client` and the pictures take its size; the page painted by
  // `paint` becomes the old and the output picture.
  void CaptureOldPage(const Rect& client, const PagePainter& paint);
  // The page held by `dc`'s surface, from its top-left corner, cut to the pictures' size
  // or padded with black.
  void SetNewPage(const Dc& dc);
  // The transition settings of the page being left: the mask (copied), sub-type, invert
  // flag, plug-in library (path macros expanded) and the program folder.
  void SetPageSettings(const CPage& page, const IPathMacroExpander* pathMacros);
  // Shows the window over the others and runs the effect; types below 1 start nothing.
  void Start(int duration, int type);
  bool IsRunning() const { return m_engine.IsRunning(); }
  void OnTimer(int id);
  // The transition ends at once: the timer stops, the window hides (the main window then
  // shows the new page).
  void OnLButtonDown();

  CTransitionEngine& Engine() { return m_engine; }
  // The frame on show, as this window draws it.
  QImage Frame() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Finish();
  // The output picture at (0, 0) of dc, in its own size.
  void DrawFrame(Dc& dc) const;

  CTransitionEngine m_engine;
  QTimer m_timer;
  BitmapPtr m_surface;
};

// The main window's side of transitions, in the order the page change drives them.
class CPageTransition {
 public:
  struct Host {
    QWidget* window = nullptr;  // the main window, parent of the transition window
    Rect clientRect;            // its client rectangle now
    CTransitionWnd::PagePainter paint;
    const IPathMacroExpander* pathMacros = nullptr;
  };

  explicit CPageTransition(Rand15& random, ITransitionPluginLoader* loader = nullptr);
  ~CPageTransition();
  CPageTransition(const CPageTransition&) = delete;
  CPageTransition& operator=(const CPageTransition&) = delete;

  // Before the page changes, with the page being left. Nothing while a transition runs
  // (it keeps its pictures) or for a page whose type is below 1; otherwise the window is
  // made when there is none, the old page is painted, and the page's settings are taken.
  void BeginTransition(const CPage* leaving, const Host& host);
  // After the new page is entered: paints it (twice, so that what the first paint
  // measures is in place for the second) and starts the effect. False when no
  // transition starts (the caller then repaints the whole window).
  bool RunTransition(const Host& host);
  bool IsTransitionRunning() const;
  // Null until the first transition.
  CTransitionWnd* Window() const { return m_window.data(); }

 private:
  Rand15& m_random;
  ITransitionPluginLoader* m_loader;
  QPointer<CTransitionWnd> m_window;
  int m_type = 0;
  int m_duration = 0;
};

}  // namespace kov
