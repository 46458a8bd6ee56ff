/*
 * Tests how a requested period is turned into whole milliseconds within fixed limits, and how
 * timers known by their ids are started, restarted, killed and queried. Fired ids are collected by
 * a handler while the test processes Qt events, so the checks on them come after that wait.
 */
#include "platform/qt/services/timer_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <limits>
#include <vector>

namespace kov {
namespace {

TEST(TimerPeriod, ClampsToTheRangeATimerTakes) {
  struct Case {
    double period;
    int expected;
  } cases[] = {
      {0, 10},
      {-5, 10},
      {9.9, 10},
      {10, 10},
      {100.7, 100},
      {2147483647.0, 2147483647},
      {1e300, 2147483647},
      {-1e300, 10},
      {std::numeric_limits<double>::quiet_NaN(), 10},
      {std::numeric_limits<double>::infinity(), 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampTimerPeriod(c.period), c.expected) << c.period;
}

// Keeps processing events instead of sleeping, because Qt timers fire from the event loop of their
// thread.
void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(TimerService, OneIdSpaceRestartAndKill) {
  std::vector<int> fired;
  TimerService timers;
  timers.SetHandler([&](int id) {
    fired.push_back(id);
    // A handler may kill its own timer: a one-shot.
    if (id == 4) timers.KillTimer(4);
  });

  timers.KillTimer(77);  // never set: nothing happens
  EXPECT_FALSE(timers.IsRunning(77));

  timers.SetTimer(4, 10);
  timers.SetTimer(999, 1e12);  // clamped, not wrapped into a negative period
  EXPECT_EQ(timers.Period(999), 2147483647);
  timers.SetTimer(999, 100);  // restart with the new period
  EXPECT_EQ(timers.Period(999), 100);
  EXPECT_TRUE(timers.IsRunning(4));

  RunEventsFor(60);
  // At 10 ms the timer could fire several times within the 60 ms, so a count of one shows that the
  // kill from inside the handler took effect.
  EXPECT_EQ(std::count(fired.begin(), fired.end(), 4), 1);
  EXPECT_FALSE(timers.IsRunning(4));
  // A timer that is not running reports a period of 0, which no running one can have since the
  // least is 10.
  EXPECT_EQ(timers.Period(4), 0);
  timers.KillTimer(999);
  EXPECT_FALSE(timers.IsRunning(999));
}

}  // namespace
}  // namespace kov
