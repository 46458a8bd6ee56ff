/*
 * Filters the application's events while a launched program is waited for. Begin installs the
 * filter and makes the timer service discard its ticks, Pump handles the pending events through
 * that filter, and End removes both and then replays what was put off. Input is dropped for good,
 * whereas private messages, window closes and a quit are remembered and issued again after the
 * wait. Calls of Begin and End may nest.
 */
#include "player/app/launch_wait_loop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <typeinfo>

#include "platform/qt/services/timer_service.h"

namespace kov {

namespace {

// Types not listed here, such as paint and resize, get past this test, so the windows keep
// redrawing.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

bool IsTopLevel(QObject* object) {
  if (qobject_cast<QWindow*>(object)) return true;
  const QWidget* widget = qobject_cast<QWidget*>(object);
  return widget && widget->isWindow();
}

}  // namespace

QtLaunchWaitLoop::QtLaunchWaitLoop(TimerService* timers) : m_timers(timers) {}

QtLaunchWaitLoop::~QtLaunchWaitLoop() {
  if (m_depth > 0) QCoreApplication::instance()->removeEventFilter(this);
  if (m_timers && m_depth > 0) m_timers->SetTicksDiscarded(false);
}

void QtLaunchWaitLoop::Begin() {
  // Only the outermost Begin sets up the filter and clears the flags. After Begin, Begin, End the
  // depth is 1 and filtering goes on.
  if (m_depth++ > 0) return;
  m_closeRequested = false;
  m_quitRequested = false;
  QCoreApplication::instance()->installEventFilter(this);
  if (m_timers) m_timers->SetTicksDiscarded(true);
}

bool QtLaunchWaitLoop::Pump() {
  // Returns once the pending events are handled, without waiting for new ones; the caller sets the
  // pace between calls.
  QCoreApplication::processEvents();
  return !m_closeRequested;
}

void QtLaunchWaitLoop::End() {
  if (m_depth == 0 || --m_depth > 0) return;
  QCoreApplication::instance()->removeEventFilter(this);
  if (m_timers) m_timers->SetTicksDiscarded(false);
  for (Held& held : m_held) {
    // A receiver destroyed during the wait leaves a null pointer, and its event is freed by the
    // clear below. Otherwise release gives the event to Qt's queue, which then owns it.
    if (held.receiver) QCoreApplication::postEvent(held.receiver, held.event.release());
  }
  m_held.clear();
  // A widget's close runs through its widget, which asks its window.
  for (const QPointer<QObject>& window : m_closing) {
    QObject* target = window;
    if (auto* w = qobject_cast<QWindow*>(target)) {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == w) target = widget;
      }
    }
    if (auto* widget = qobject_cast<QWidget*>(target)) {
      // The zero timer lets the close run from the event loop, after End has returned. With the
      // widget as context, the call is dropped if the widget is destroyed first.
      QTimer::singleShot(0, widget, [widget] { widget->close(); });
    } else if (auto* w = qobject_cast<QWindow*>(target)) {
      QTimer::singleShot(0, w, [w] { w->close(); });
    }
  }
  m_closing.clear();
  if (m_quitRequested) QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

bool QtLaunchWaitLoop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsInput(type)) return true;
  if (type == QEvent::Close && IsTopLevel(watched)) {
    // Refused for now (an accepted close would go on to tear the window down), asked
    // for again once the wait is over.
    event->ignore();
    m_closeRequested = true;
    // Repeated close requests for one window are recorded once.
    if (std::find(m_closing.begin(), m_closing.end(), watched) == m_closing.end())
      m_closing.emplace_back(watched);
    return true;
  }
  if (type == QEvent::Quit && watched == QCoreApplication::instance()) {
    m_closeRequested = true;
    m_quitRequested = true;
    return true;
  }
  if (type >= QEvent::User && type <= QEvent::MaxUser) {
    // The private messages: kept for later. An event class that cannot copy itself
    // whole is delivered now rather than cut down to its base.
    QEvent* copy = event->clone();
    if (typeid(*copy) == typeid(*event)) {
      m_held.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(copy)});
      return true;
    }
    delete copy;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kov
