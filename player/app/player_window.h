// The main window on the screen: one top-level widget whose paint, close, key, move and
// size events reach the main window's handlers (CPlayerDlg), and whose own event loop is
// the modal loop the player runs in. Paints go through a back buffer of the window's size:
// the handler draws the update region into it through a device context, and only that
// region reaches the screen. The background is never erased.
#pragma once
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/qt/bitmap.h"
#include "player/app/window_placement.h"

namespace kov {

class CPlayerDlg;
class Dc;

// The dialog results.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

class PlayerWindow : public QWidget {
 public:
  explicit PlayerWindow(CPlayerDlg& dlg, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  // Shows the window and runs its loop until EndDialog; the result EndDialog was given.
  int RunModal();
  void EndDialog(int result);
  bool HasEnded() const { return m_ended; }

  // SetWindowPos: position, size (the client size), z-order, each unless its flag says
  // not to.
  void SetWindowPos(const WindowPlacement& placement);
  // Runs `fn` from the event loop once everything queued before it was handled (a posted
  // private message).
  void Post(std::function<void()> fn);

  // Paints the window's update region through `paint` now (UpdateWindow).
  void PaintNow() { repaint(); }
  // The pixels the window shows (its back buffer), for tests and screen grabs.
  QImage BackBuffer() const;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab and Enter never move the focus between widgets.
  bool focusNextPrevChild(bool next) override;
  // The keys of the focus window pass the key scripts first, as the window's own do.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Every key press first runs the key scripts; Esc then cancels.
  void PreTranslateKey(QKeyEvent* event);
  void HandleKey(QKeyEvent* event);

  CPlayerDlg& m_dlg;
  QPointer<QEventLoop> m_loop;
  BitmapPtr m_surface;
  int m_result = 0;
  bool m_ended = false;
};

}  // namespace kov
