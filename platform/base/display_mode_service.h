// Display-mode changes (ChangeDisplaySettings). A desktop on Linux is not ours to switch
// to another resolution, so the service the player runs with refuses every change: the
// callers' own "the test failed" paths then apply, and nothing is restored on exit.
#pragma once

namespace kov {

enum class DisplayChangeResult {
  Successful,
  RestartNeeded,
  Failed,
};

class IDisplayModeService {
 public:
  virtual ~IDisplayModeService() = default;
  // The test-only change: could the screen take width × height pixels?
  virtual DisplayChangeResult Test(int width, int height) = 0;
  // The change for full-screen use.
  virtual DisplayChangeResult Change(int width, int height) = 0;
  // Back to the mode the system keeps as its own.
  virtual void Restore() = 0;
};

class NullDisplayModeService : public IDisplayModeService {
 public:
  DisplayChangeResult Test(int, int) override { return DisplayChangeResult::Failed; }
  DisplayChangeResult Change(int, int) override { return DisplayChangeResult::Failed; }
  void Restore() override {}
};

}  // namespace kov
