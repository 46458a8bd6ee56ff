/*
 * Runs the event loop in place for code that has to wait without returning. Both pumps process
 * events first and look at the close flag afterwards, because a handler run by those events may
 * set it.
 */
#include "platform/qt/services/qt_wait_service.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace kov {

bool QtWaitService::PumpOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !m_closeRequested;
}

// `stop` is a reference so that a handler can change it during the wait; a close request wins over
// it.
bool QtWaitService::PumpUntil(Clock::time_point deadline, const bool& stop) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (m_closeRequested) return false;
  if (stop) return true;
  // One timer armed at the deadline wakes the sleeping loop when nothing else does.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake, &QTimer::timeout, [] {});
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return true;
    // Rounded up: 0.4 ms left arms a 1 ms timer, where 0 would make the loop spin until the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    wake.start(static_cast<int>(std::min<long long>(left, 0x7FFFFFFF)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (m_closeRequested) return false;
    if (stop) return true;
  }
}

}  // namespace kov
