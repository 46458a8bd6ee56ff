/*
 * Keeps one QTimer for each id, made when the id is first set and reused after that; its timeouts
 * pass through Fire to the shared handler.
 */
#include "platform/qt/services/timer_service.h"

#include <QTimer>
#include <cmath>

namespace kov {

// NaN compares false with both limits, so it needs its own test before the cast. Fractions are
// cut: 16.7 gives 16.
int ClampTimerPeriod(double periodMs) {
  if (std::isnan(periodMs) || periodMs < kMinTimerPeriodMs) return static_cast<int>(kMinTimerPeriodMs);
  if (periodMs > kMaxTimerPeriodMs) return static_cast<int>(kMaxTimerPeriodMs);
  return static_cast<int>(periodMs);
}

TimerService::TimerService(Handler handler) : m_handler(std::move(handler)) {}

TimerService::~TimerService() = default;

void TimerService::SetTimer(int id, double periodMs) {
  std::unique_ptr<QTimer>& timer = m_timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    // Qt's default coarse timers may be off by about 5 percent.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
  }
  timer->start(ClampTimerPeriod(periodMs));
}

void TimerService::KillTimer(int id) {
  auto it = m_timers.find(id);
  if (it != m_timers.end()) it->second->stop();
}

void TimerService::KillAll() {
  for (auto& [id, timer] : m_timers) timer->stop();
}

bool TimerService::IsRunning(int id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second->isActive();
}

int TimerService::Period(int id) const {
  return IsRunning(id) ? m_timers.at(id)->interval() : 0;
}

void TimerService::Fire(int id) {
  if (m_handler && !m_ticksDiscarded) m_handler(id);
}

}  // namespace kov
