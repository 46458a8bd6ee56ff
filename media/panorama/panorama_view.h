// CPanoramaView: the window of a panorama page object. It shows a 360-degree JPEG through
// the warp tables (panorama_warp.h) and pans while the left button is held, by the
// mouse's offset from the press point at every 50 ms tick. A vertical band of panorama
// columns can be a hot spot: a click in it runs the click script of a named page object.
//
// It is a plain child widget of the main window that paints every pixel it covers
// (WA_OpaquePaintEvent); it takes no clip region and stands above the page where it is.
// Qt grabs the mouse for the widget while a button is held, which is the capture a drag
// needs.
#pragma once
#include <QBasicTimer>
#include <QCursor>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "imaging/draw/dib_section.h"
#include "media/panorama/panorama_warp.h"
#include "platform/base/codepage.h"
#include "platform/base/rect.h"
#include "platform/qt/bitmap.h"

namespace kov {

class IDialogService;

// Runs the click script of the current page's object of that name. It may switch pages,
// and so free the view that called it.
using RunObjectScriptFn = std::function<void(std::string_view objectName)>;

inline constexpr int kPanoramaTickMs = 50;
// A drag counts as vertical when the mouse is more than this many pixels above or below
// the press point.
inline constexpr int kPanoramaVerticalThreshold = 9;

// The cursor resources of the view.
inline constexpr int kPanoramaCursorStill = 18004;
inline constexpr int kPanoramaCursorUp = 18020;
inline constexpr int kPanoramaCursorDown = 18021;
inline constexpr int kPanoramaCursorLeft = 18022;
inline constexpr int kPanoramaCursorRight = 18023;
inline constexpr int kPanoramaCursorHotSpot = 18024;
// Not a resource: the standard arrow.
inline constexpr int kPanoramaCursorArrow = 0;

// The cursor shown while dragging from (startX, startY) with the mouse at (x, y).
int PanoramaDirectionCursor(int startX, int x, int startY, int y);

class CPanoramaView : public QWidget {
 public:
  // `runObjectScript` may be empty (no main window): a click in the band then drags.
  CPanoramaView(IDialogService& dialogs, RunObjectScriptFn runObjectScript,
                CodePage codePage = SystemCodePage());
  ~CPanoramaView() override;

  // Before Create, from the page object.
  void SetHotSpot(std::string_view name, int bandStart, int bandWidth);

  // A hidden child of `parent` named "vr" at `rect`, whose size becomes the view's. False
  // (nothing changes) for a size that is not positive or beyond the picture limits.
  bool Create(const Rect& rect, QWidget* parent);
  // Loads the panorama and shows the view, or reports "Cannot open image " (not a ".JPG"
  // file, or one that does not decode) or "Memory error. " through the dialog service,
  // leaving the view hidden. `unused` is accepted and not read.
  void LoadImage(std::string_view path, int fieldOfView, int amplitude, int unused);

  // The owner let go: the view hides, stops its timer and runs no more scripts; it is
  // freed once the event loop is back.
  void Release();

  // The mouse and the tick, in client coordinates (the widget's handlers call these).
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLButtonUp();
  void OnTimer();

  // State, for the page run time and the tests.
  int PanX() const { return m_panX; }
  int PanY() const { return m_panY; }
  int PanoramaWidth() const { return m_panoramaWidth; }
  int PanoramaHeight() const { return m_panoramaHeight; }
  int ViewWidth() const { return m_viewWidth; }
  int ViewHeight() const { return m_viewHeight; }
  int ColumnAmplitude() const { return m_columnAmplitude; }
  int RowAmplitude() const { return m_rowAmplitude; }
  bool Dragging() const { return m_dragging; }
  bool TimerActive() const { return m_timer.isActive(); }
  const PanoramaWarp& Warp() const { return m_warp; }
  // The cursor of a resource id above (kPanoramaCursorArrow: the arrow).
  QCursor CursorFor(int id) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool HasBand() const { return m_bandWidth != 0; }
  // s < x < s + band width, with s the band's start in view columns.
  bool InBand(int x) const;
  void SetCursorId(int id);
  void DrawBand(class Dc& dc) const;

  IDialogService& m_dialogs;
  RunObjectScriptFn m_runObjectScript;
  CodePage m_codePage;
  bool m_released = false;
  bool m_created = false;

  CDIBSection m_source;
  CDIBSection m_view;
  int m_panoramaWidth = 1000;
  int m_panoramaHeight = 1000;
  int m_viewWidth = 260;
  int m_viewHeight = 180;
  int m_columnAmplitude = 65;
  int m_rowAmplitude = 45;
  int m_panX = 0;
  int m_panY = 0;
  PanoramaWarp m_warp;  // the steps, origins, both tables and the vertical limit (100)
  int m_dragStartX = 0;
  int m_dragStartY = 0;
  int m_dragSpeedX = 0;
  int m_dragSpeedY = 0;
  bool m_dragging = false;
  std::string m_hotSpotName;
  int m_bandStart = 0;
  int m_bandWidth = 0;

  QBasicTimer m_timer;
  BitmapPtr m_surface;
  std::array<QCursor, 6> m_cursors;
};

}  // namespace kov
