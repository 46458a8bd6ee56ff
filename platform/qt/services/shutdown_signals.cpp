/*
 * Passes signals through a pipe to a callback. The handler shares only g_writeFd with the object,
 * which is set before the handlers are installed and cleared after the previous ones are restored.
 */
#include "platform/qt/services/shutdown_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace kov {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_writeFd = -1;
struct sigaction g_previous[kSignals.size()];

void OnSignal(int signal) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (g_writeFd >= 0) (void)!write(g_writeFd, &byte, 1);
  errno = saved;
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal)) {
  // Leaving here keeps m_notifier empty, which tells the destructor that there are no handlers to
  // restore.
  if (g_writeFd >= 0 || pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_writeFd = m_fds[1];
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Read(); });
}

ShutdownSignals::~ShutdownSignals() {
  if (!m_notifier) {
    for (int fd : m_fds)
      if (fd >= 0) close(fd);
    return;
  }
  // The handlers go first, so that no later signal writes to a closed or reused descriptor.
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_writeFd = -1;
  m_notifier.reset();
  close(m_fds[0]);
  close(m_fds[1]);
}

void ShutdownSignals::Read() {
  unsigned char byte = 0;
  // Several signals may be waiting; the non-blocking read fails once the pipe is empty and ends
  // the loop.
  while (read(m_fds[0], &byte, 1) == 1) {
    if (m_onSignal) m_onSignal(byte);
  }
}

}  // namespace kov
