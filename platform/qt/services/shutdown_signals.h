// SIGTERM, SIGINT and SIGHUP turned into a call on the event loop: the handler only writes
// the signal's number into a pipe, whose reading end a socket notifier watches, so the
// close runs on the user-interface thread like any other event. One instance at a time;
// the previous handlers come back when it goes.
#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kov {

class ShutdownSignals {
 public:
  explicit ShutdownSignals(std::function<void(int signal)> onSignal);
  ~ShutdownSignals();
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  // False when the pipe or the handlers could not be set up (nothing is caught then).
  bool IsActive() const { return m_notifier != nullptr; }

 private:
  void Read();

  std::function<void(int)> m_onSignal;
  int m_fds[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace kov
