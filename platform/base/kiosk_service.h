// Kiosk mode (the system parameters that block task switching and the secure attention
// keys). A Linux desktop gives an application no such switch, so the service the player
// runs with does nothing and says so.
#pragma once

namespace kov {

class IKioskService {
 public:
  virtual ~IKioskService() = default;
  // Blocks (true) or allows again (false) task switching; false when not possible.
  virtual bool SetTaskSwitchingBlocked(bool blocked) = 0;
};

class NullKioskService : public IKioskService {
 public:
  bool SetTaskSwitchingBlocked(bool) override { return false; }
};

}  // namespace kov
