#include "player/app/launch_wait_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <typeinfo>

#include "platform/qt/services/timer_service.h"

namespace kov {

namespace {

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
  if (m_depth++ > 0) return;
  m_closeRequested = false;
  m_quitRequested = false;
  QCoreApplication::instance()->installEventFilter(this);
  if (m_timers) m_timers->SetTicksDiscarded(true);
}

bool QtLaunchWaitLoop::Pump() {
  QCoreApplication::processEvents();
  return !m_closeRequested;
}

void QtLaunchWaitLoop::End() {
  if (m_depth == 0 || --m_depth > 0) return;
  QCoreApplication::instance()->removeEventFilter(this);
  if (m_timers) m_timers->SetTicksDiscarded(false);
  for (Held& held : m_held) {
    if (held.receiver) QCoreApplication::postEvent(held.receiver, held.event.release());
  }
  m_held.clear();
  for (const QPointer<QObject>& window : m_closing) {
    if (window) QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
  }
  m_closing.clear();
  if (m_quitRequested) QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

bool QtLaunchWaitLoop::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsInput(type)) return true;
  if (type == QEvent::Close && IsTopLevel(watched)) {
    m_closeRequested = true;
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
