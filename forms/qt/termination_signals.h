#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace forms {

// SIGTERM and SIGINT, answered on the event loop's thread: the handler only
// writes a byte to a socket pair, whose notifier calls onSignal. One at a
// time; the destructor gives both signals their default again. Where no
// socket pair can be had, the signals keep their default.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace forms
