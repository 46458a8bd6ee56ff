// The WAIT loop on the event loop: what happens to events that arrive while a launched
// program runs.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "platform/qt/services/timer_service.h"
#include "player/app/launch_wait_loop.h"
#include "player/app/queued_script_event.h"
#include "script/deferred_script_queue.h"
#include "tests/player/app/launch/launch_fixture.h"

namespace kov {
namespace {

// Runs a WAIT launch of a probe program and checks what becomes of events that turn up meanwhile.
// The fixture keeps a flag that is true just while the launch call runs, and the widget's log adds
// "during" or "after" from it. LaunchAndWait arms a one-shot timer that fires inside the wait to
// inject events, and Drain then delivers what was held back. The tests cover private messages, key
// input, a queued script event, timer ticks and a close request.
const QEvent::Type kPrivateA = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPrivateB = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPrivateC = static_cast<QEvent::Type>(QEvent::registerEventType());

// A private message with a payload, copied whole while the wait holds it.
struct PayloadEvent : QEvent {
  explicit PayloadEvent(std::string t) : QEvent(kPrivateC), text(std::move(t)) {}
  // A plain QEvent copy would lose the text, and the cast in LoggingWidget::event would then read
  // a member that is not there.
  PayloadEvent* clone() const override { return new PayloadEvent(*this); }
  std::string text;
};

// A main window stand-in that logs what reaches it and whether a launch was waiting then.
class LoggingWidget : public QWidget {
 public:
  bool event(QEvent* e) override {
    const char* name = e->type() == kPrivateA          ? "A"
                       : e->type() == kPrivateB        ? "B"
                       : e->type() == QEvent::KeyPress ? "key"
                       : e->type() == QEvent::Close    ? "close"
                                                       : nullptr;
    if (e->type() == kPrivateC)
      log.push_back(static_cast<PayloadEvent*>(e)->text + (*waiting ? " during" : " after"));
    if (name) log.push_back(std::string(name) + (*waiting ? " during" : " after"));
    return QWidget::event(e);
  }
  std::vector<std::string> log;
  const bool* waiting = nullptr;
};

class LaunchWaitTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    // Set before the first event can be logged, since event() dereferences the pointer without a
    // check.
    widget.waiting = &waiting;
    widget.show();
    QCoreApplication::processEvents();
  }
  // A WAIT launch of a probe that stays for `ms`; `during` runs once the wait has begun.
  uint32_t LaunchAndWait(int ms, const std::function<void()>& during) {
    setenv("KOV_PROBE_SLEEP_MS", std::to_string(ms).c_str(), 1);
    setenv("KOV_PROBE_EXIT", "5", 1);
    // The timer needs a running event loop, so it fires inside the launch's wait. `during` is held
    // by reference, so `ms` has to stay well above 30.
    QTimer::singleShot(30, [&] { during(); });
    waiting = true;
    const uint32_t r = MakeLauncher(&loop).LaunchTarget(probe, "WAIT", kLaunchProgram);
    waiting = false;
    elapsed = std::chrono::steady_clock::now();
    return r;
  }
  void Drain() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  TimerService timers;
  // Holds the address of `timers`, so it must be declared after it: built later, destroyed
  // earlier.
  QtLaunchWaitLoop loop{&timers};
  LoggingWidget widget;
  bool waiting = false;
  std::chrono::steady_clock::time_point elapsed;
};

TEST_F(LaunchWaitTest, PrivateMessagesWaitAndComeInOrderInputIsDropped) {
  const uint32_t r = LaunchAndWait(400, [&] {
    QCoreApplication::postEvent(&widget, new QEvent(kPrivateA));
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&widget, new PayloadEvent("C"));
    QCoreApplication::postEvent(&widget, new QEvent(kPrivateB));
  });
  EXPECT_EQ(r, 5u);
  Drain();
  // Posted as A, key, C, B: the key is missing and the other three keep their order.
  EXPECT_EQ(widget.log, (std::vector<std::string>{"A after", "C after", "B after"}));
}

TEST_F(LaunchWaitTest, QueuedScriptEventPostedDuringTheWaitRunsAfterIt) {
  CDeferredScriptQueue queue;  // no executor: the event only has to reach it
  QEvent::Type seen = QEvent::None;
  bool seenWhileWaiting = false;
  class Receiver : public QObject {
   public:
    std::function<void(QEvent*)> onEvent;
    bool event(QEvent* e) override {
      if (e->type() == RunQueuedScriptEventType()) onEvent(e);
      return QObject::event(e);
    }
  } receiver;
  receiver.onEvent = [&](QEvent* e) {
    seen = e->type();
    seenWhileWaiting = waiting;
    int result = 0;
    EXPECT_TRUE(HandleRunQueuedScript(*e, queue, &result));
    EXPECT_EQ(result, 1);  // empty queue: nothing runs
  };
  LaunchAndWait(300, [&] { PostRunQueuedScript(&receiver); });
  Drain();
  // Proves that the event arrived at all; seenWhileWaiting starts false and would pass without it.
  EXPECT_EQ(seen, RunQueuedScriptEventType());
  EXPECT_FALSE(seenWhileWaiting);
}

TEST_F(LaunchWaitTest, TimerTicksAreLostWhileWaiting) {
  int ticksDuring = 0, ticksAfter = 0;
  timers.SetHandler([&](int) { ++(waiting ? ticksDuring : ticksAfter); });
  timers.SetTimer(7, 10);
  LaunchAndWait(300, [] {});
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  // The handler refers to this test's local counters, while the service lives on in the fixture.
  timers.KillAll();
  EXPECT_EQ(ticksDuring, 0);
  // Shows that the timer was running, without which zero ticks during the wait would mean nothing.
  EXPECT_GT(ticksAfter, 0);
}

TEST_F(LaunchWaitTest, CloseRequestEndsTheWaitAndIsCarriedOutAfter) {
  const auto start = std::chrono::steady_clock::now();
  const uint32_t r = LaunchAndWait(6000, [&] { widget.close(); });
  EXPECT_EQ(r, 0u);
  // The probe would stay for 6 seconds and exit with 5, so a return within 4 seconds with 0 comes
  // from the close request.
  EXPECT_LT(elapsed - start, std::chrono::seconds(4));
  EXPECT_TRUE(widget.isVisible());  // not yet: the close follows the wait
  Drain();
  EXPECT_FALSE(widget.isVisible());
  EXPECT_EQ(widget.log, (std::vector<std::string>{"close after"}));
}

}  // namespace
}  // namespace kov
