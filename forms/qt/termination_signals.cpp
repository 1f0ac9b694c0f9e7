/*
 * Turns SIGTERM and SIGINT into a plain call of onSignal from Qt's event loop: the handler only
 * writes a byte to one end of a socket pair, and a notifier on the other end reads it and calls
 * back.
 */
#include "forms/qt/termination_signals.h"

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace forms {

namespace {

// The signal handler can reach nothing but this.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 1;
  const ssize_t written = ::write(signalPipe[1], &byte, 1);
  static_cast<void>(written);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
    // One byte a signal; what it says doesn't matter, only that it came.
    char byte;
    if (::read(signalPipe[0], &byte, 1) < 0) {
    }
    onSignal();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  // The notifier goes before its descriptor is closed, and the default actions return before the
  // pair closes, so no later signal writes to a closed descriptor.
  notifier_.reset();
  if (signalPipe[0] < 0) return;
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace forms
