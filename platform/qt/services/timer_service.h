// The main window's timers (SetTimer / KillTimer): one id space, each id at most one
// running timer. Setting an id that runs restarts it with the new period; killing an id
// that does not run does nothing. Periods are clamped to [10, 0x7FFFFFFF] ms, the range a
// Windows timer accepts, computed in double first so that a huge or negative period from a
// script cannot wrap. Ticks are delivered on the thread that owns the service, from the
// event loop, to the one handler.
#pragma once
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace kov {

inline constexpr double kMinTimerPeriodMs = 10.0;
inline constexpr double kMaxTimerPeriodMs = 2147483647.0;

// The period a timer of `periodMs` runs with.
int ClampTimerPeriod(double periodMs);

class TimerService {
 public:
  using Handler = std::function<void(int id)>;

  explicit TimerService(Handler handler = {});
  ~TimerService();
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

  void SetHandler(Handler handler) { m_handler = std::move(handler); }
  // Starts or restarts timer `id`.
  void SetTimer(int id, double periodMs);
  void KillTimer(int id);
  // Every timer, as when the window they belong to goes.
  void KillAll();
  bool IsRunning(int id) const;
  // The running timer's period, 0 when it does not run.
  int Period(int id) const;
  // While set, ticks reach no handler: they are lost, not delivered late (the timers keep
  // running).
  void SetTicksDiscarded(bool discarded) { m_ticksDiscarded = discarded; }

 private:
  void Fire(int id);

  Handler m_handler;
  bool m_ticksDiscarded = false;
  // Timers are stopped, never deleted, while the service lives: a handler may kill the
  // very timer whose tick it is handling.
  std::map<int, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace kov
