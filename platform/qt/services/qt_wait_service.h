// Waiting on the user-interface thread with Qt: pending events are processed in place
// (keys reach the focus widget and the main window, timers fire, paints happen), and a
// wait until a deadline sleeps on the event loop instead of spinning. A close of the main
// window or a quit asked for meanwhile is remembered here, so that every waiter ends and
// the outer loop can carry it out.
#pragma once
#include "platform/base/wait_service.h"

namespace kov {

class QtWaitService : public IWaitService {
 public:
  bool PumpOnce() override;
  bool PumpUntil(Clock::time_point deadline, const bool& stop) override;

  // The main window's close (or the application's quit) was asked for while a waiter
  // pumped; every pump returns false until the request is cleared.
  void RequestClose() { m_closeRequested = true; }
  void ClearCloseRequest() { m_closeRequested = false; }
  bool IsCloseRequested() const { return m_closeRequested; }

 private:
  bool m_closeRequested = false;
};

}  // namespace kov
