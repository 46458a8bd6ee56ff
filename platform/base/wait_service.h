// Waiting on the user-interface thread while a script waits: pending events are handled
// (keys, paints, timers, and the scripts their handlers start, nested inside the waiting
// one) without returning to the outer event loop. The Qt side processes the thread's
// events; tests and event-less tools use the null version or a fake.
#pragma once
#include <chrono>
#include <thread>

namespace kov {

class IWaitService {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~IWaitService() = default;

  // Handles the events pending now, without waiting for more. False when a quit or a
  // close of the main window has been asked for (during this call or before it and not
  // yet carried out): the waiter must end, and the outer loop carries the request out.
  virtual bool PumpOnce() = 0;

  // Handles events as they come until `deadline`, sleeping while none is pending (never
  // spinning). Returns as soon as a handler has raised `stop` (checked after every event
  // batch), with true; with false when a quit or close is asked for, as PumpOnce. A
  // deadline already passed still handles the pending events once.
  virtual bool PumpUntil(Clock::time_point deadline, const bool& stop) = 0;
};

// No events to handle: pumping does nothing, and waiting sleeps until the deadline, since
// nothing could raise the stop flag meanwhile.
class NullWaitService : public IWaitService {
 public:
  bool PumpOnce() override { return true; }
  bool PumpUntil(Clock::time_point deadline, const bool& stop) override {
    if (!stop) std::this_thread::sleep_until(deadline);
    return true;
  }
};

}  // namespace kov
