/*
 * Turns Qt events into calls on the main window's dialog object, and runs the modal loop that
 * lasts until EndDialog. Key presses arrive by two ways, event() for this window and eventFilter()
 * for its child widgets; both run the key scripts first and the default handling after. Since a
 * script can end the dialog at that point, m_ended is tested again before anything further is done
 * with the key. Painting draws into m_surface and copies the update region from there to the
 * screen.
 */
#include "player/app/player_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "platform/qt/dc.h"
#include "player/app/font_warm_up.h"
#include "player/app/player_dlg.h"
#include "player/app/virtual_keys.h"

namespace kov {

PlayerWindow::PlayerWindow(CPlayerDlg& dlg, QWidget* parent) : QWidget(parent, Qt::Window), m_dlg(dlg) {
  // Painting covers the whole client area; nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

PlayerWindow::~PlayerWindow() {
  if (m_loop) m_loop->exit(m_result);
}

int PlayerWindow::RunModal() {
  // A dialog ended during its set-up (a script of the first page's entry) is not shown.
  if (m_ended) return m_result;
  FinishFontReads();
  show();
  QEventLoop loop;
  // The loop lives on this stack frame, and m_loop is set only while it runs, which is how
  // EndDialog knows whether there is a loop to leave.
  m_loop = &loop;
  const int result = loop.exec();
  m_loop = nullptr;
  return result;
}

void PlayerWindow::EndDialog(int result) {
  // Result and flag are stored before the window is hidden, because events sent by hiding may
  // already test m_ended. With no loop running yet they are all that is left for RunModal, which
  // then returns the result at once.
  m_result = result;
  m_ended = true;
  hide();
  if (m_loop) m_loop->exit(result);
}

void PlayerWindow::SetWindowPos(const WindowPlacement& p) {
  if (!(p.flags & kSwpNoSize)) {
    // Sizes are raised to at least one pixel, so a request for 0 by 0 gives 1 by 1.
    const QSize size(std::max(p.cx, 1), std::max(p.cy, 1));
    // A window without a sizing frame keeps a fixed size, which the program still sets.
    if (minimumSize() == maximumSize()) {
      setFixedSize(size);
    } else {
      resize(size);
    }
  }
  if (!(p.flags & kSwpNoMove)) move(p.x, p.y);
  if (p.flags & kSwpNoZOrder) return;
  Qt::WindowFlags flags = windowFlags();
  const Qt::WindowFlags before = flags;
  // Topmost and Bottom exclude each other, so setting one hint clears the other. NotTopmost leaves
  // a bottom hint in place, and Top changes no hint because it is a single raise, done at the end.
  switch (p.insertAfter) {
    case ZOrder::Topmost:
      flags = (flags & ~Qt::WindowStaysOnBottomHint) | Qt::WindowStaysOnTopHint;
      break;
    case ZOrder::Bottom:
      flags = (flags & ~Qt::WindowStaysOnTopHint) | Qt::WindowStaysOnBottomHint;
      break;
    case ZOrder::NotTopmost:
      flags &= ~Qt::WindowStaysOnTopHint;
      break;
    case ZOrder::Top:
    case ZOrder::Keep:
      break;
  }
  // The flags are set only when they differ, which spares the window a needless hide and show.
  if (flags != before) {
    // Changing the flags of a shown window hides it; it comes back where it was.
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) show();
  }
  // Raising comes last, after new flags may have hidden the window and shown it again.
  if (p.insertAfter == ZOrder::Top && isVisible()) raise();
}

void PlayerWindow::Post(std::function<void()> fn) {
  // The timer is tied to this window, so a function still waiting when the window is destroyed is
  // not run.
  QTimer::singleShot(0, this, std::move(fn));
}

QImage PlayerWindow::BackBuffer() const {
  // Before the first paint there is no surface, and the image is null.
  return m_surface ? m_surface->Image() : QImage();
}

namespace {

unsigned KeyFlags(const QMouseEvent& e) {
  // The flags tell which buttons are down after the event. On the release of the left button with
  // Shift held, Qt no longer lists that button, so only kMkShift is set.
  unsigned flags = 0;
  if (e.buttons() & Qt::LeftButton) flags |= kMkLButton;
  if (e.buttons() & Qt::RightButton) flags |= kMkRButton;
  if (e.modifiers() & Qt::ShiftModifier) flags |= kMkShift;
  if (e.modifiers() & Qt::ControlModifier) flags |= kMkControl;
  return flags;
}

Point PointOf(const QMouseEvent& e) {
  const QPoint p = e.position().toPoint();
  return {p.x(), p.y()};
}

int VirtualKeyOf(const QKeyEvent& e) {
  return VirtualKeyOfKeyEvent(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}

}  // namespace

bool PlayerWindow::event(QEvent* event) {
  // Private events are offered to the dialog first; those it does not take go on through the
  // normal handling below.
  if (event->type() >= QEvent::User && m_dlg.HandlePrivateEvent(*event)) return true;
  if (event->type() == QEvent::KeyPress) {
    // Before the focus chain, which would take Tab.
    auto* key = static_cast<QKeyEvent*>(event);
    PreTranslateKey(key);
    if (!m_ended) HandleKey(key);
    // True is returned even for a key nobody used, so QWidget's own key handling, with its Tab
    // navigation, does not see it.
    return true;
  }
  if (event->type() == QEvent::WindowDeactivate) m_dlg.OnDeactivated();
  return QWidget::event(event);
}

void PlayerWindow::PreTranslateKey(QKeyEvent* event) {
  // The press is reported before the key is dispatched, so what the dialog records of it is up to
  // date when the key scripts run.
  m_dlg.OnKeyTransition(VirtualKeyOf(*event), true, event->isAutoRepeat());
  m_dlg.DispatchKey(VirtualKeyOf(*event), false);
}

void PlayerWindow::HandleKey(QKeyEvent* event) {
  keyPressEvent(event);
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
  // This window's own keys go through event(), so taking them here too would run the key scripts
  // twice for one press.
  if (watched == this || !watched->isWidgetType()) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    m_dlg.OnKeyTransition(VirtualKeyOf(*key), false, key->isAutoRepeat());
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  PreTranslateKey(key);
  // The focus window takes what it knows; the rest (Esc among them) comes here, once.
  QPointer<QObject> target = watched;
  // The key starts as accepted because a widget that has no use for it calls ignore(), and the
  // flag then tells whether the key is left over. Calling event() directly bypasses the event
  // filters, so this function is not entered again for the same key.
  key->setAccepted(true);
  static_cast<QObject*>(watched)->event(key);
  // The widget may have been deleted by its own key handling, and the dialog may have ended; in
  // both cases the key goes no further.
  if (target && !key->isAccepted() && !m_ended) HandleKey(key);
  // Handled here whole: accepted, it does not travel on to this window again.
  key->accept();
  return true;
}

bool PlayerWindow::focusNextPrevChild(bool /*next*/) {
  return false;
}

void PlayerWindow::keyReleaseEvent(QKeyEvent* event) {
  m_dlg.OnKeyTransition(VirtualKeyOf(*event), false, event->isAutoRepeat());
  QWidget::keyReleaseEvent(event);
}

void PlayerWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dlg.OnLButtonDown(KeyFlags(*event), PointOf(*event));
  if (event->button() == Qt::RightButton) m_dlg.OnRButtonDown(KeyFlags(*event), PointOf(*event));
}

void PlayerWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dlg.OnLButtonUp(KeyFlags(*event), PointOf(*event));
  if (event->button() == Qt::RightButton) m_dlg.OnRButtonUp(KeyFlags(*event), PointOf(*event));
}

void PlayerWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click as this event alone, so the dialog sees down, up,
  // double click, up, with no second OnLButtonDown.
  if (event->button() == Qt::LeftButton) m_dlg.OnLButtonDblClk(KeyFlags(*event), PointOf(*event));
}

void PlayerWindow::mouseMoveEvent(QMouseEvent* event) {
  m_dlg.OnMouseMove(KeyFlags(*event), PointOf(*event));
}

void PlayerWindow::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The focus window taking the keys is no loss of the focus.
  const QWidget* now = QApplication::focusWidget();
  // A null focus widget means that no widget of the program has the focus, as when another program
  // becomes active; that counts as a loss.
  if (!now || !isAncestorOf(now)) m_dlg.OnKillFocus();
}

void PlayerWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only this event type carries the old state, so the cast below is valid only after this test.
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  m_dlg.OnWindowStateChange(static_cast<int>(change->oldState()), static_cast<int>(windowState()));
}

void PlayerWindow::paintEvent(QPaintEvent* event) {
  const QSize size = this->size();
  // The surface is kept between paints and replaced only when the window's size has changed.
  if (!m_surface || m_surface->Width() != size.width() || m_surface->Height() != size.height()) {
    m_surface =
        Bitmap::Create(std::max(size.width(), 1), std::max(size.height(), 1), Bitmap::Format::TrueColor);
  }
  if (!m_surface) return;
  {
    // The inner block ends the device context before the surface's image is read for the copy to
    // the screen.
    Dc dc(m_surface);
    dc.SetDeviceClip(Region(event->region()));
    m_dlg.OnPaint(dc);
  }
  QPainter painter(this);
  // Source and target rectangle are the same, so the pixels are copied one to one without scaling.
  for (const QRect& r : event->region()) painter.drawImage(r, m_surface->Image(), r);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  // The close box, Alt+F4 and the window manager's close reach the Cancel handling, which
  // may keep the window open; the window closes only through EndDialog.
  event->ignore();
  // Once the dialog has ended, a late close event is ignored without asking the dialog again.
  if (!m_ended) m_dlg.OnCloseRequest();
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    m_dlg.OnCloseRequest();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  m_dlg.OnMove();
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Qt has already applied the new size when this event arrives, so both handlers find the final
  // size.
  m_dlg.OnSizing();
  m_dlg.OnSize();
}

}  // namespace kov
