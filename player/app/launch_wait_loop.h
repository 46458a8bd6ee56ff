// The WAIT of a program launch on the Qt event loop: the windows keep painting, input
// is dropped (a key pressed meanwhile never reaches a key script), the main window's
// timer ticks are lost, and the private messages posted meanwhile (object deletions,
// queued scripts) are kept and posted again, in order, once the wait is over. A close of
// a window or a quit ends the wait and is carried out after it.
#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "player/app/launch_target.h"

class QEvent;

namespace kov {

class TimerService;

class QtLaunchWaitLoop : public QObject, public ILaunchWaitLoop {
 public:
  // `timers`: the main window's timers, whose ticks are lost while a launch waits; may be null.
  explicit QtLaunchWaitLoop(TimerService* timers = nullptr);
  ~QtLaunchWaitLoop() override;

  void Begin() override;
  bool Pump() override;
  void End() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };

  TimerService* m_timers;
  int m_depth = 0;
  bool m_closeRequested = false;
  bool m_quitRequested = false;
  std::vector<QPointer<QObject>> m_closing;
  std::vector<Held> m_held;
};

}  // namespace kov
