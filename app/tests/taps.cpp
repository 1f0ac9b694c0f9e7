/*
 * Catches a fresh tick before sending, and replays known ticks through a separate counter.
 */
#include "app/tests/taps.h"

#include "forms/tick.h"
#include "tempo/tap_counter.h"

namespace unit1_test {

std::optional<std::uint32_t> WithinOneTick(const std::function<void()>& send) {
  const std::uint32_t last = forms::GetTickCount();
  // Spins without sleeping, since a sleep could wake partway through the tick.
  std::uint32_t before = last;
  while (before == last) before = forms::GetTickCount();
  send();
  if (forms::GetTickCount() != before) return std::nullopt;
  return before;
}

std::string TempoOfTaps(std::uint32_t first, std::uint32_t second) {
  tempo::TapCounter counter;
  counter.Reset();
  counter.Tap(first);
  // Throws if second equals first: zero elapsed time gives no tempo.
  counter.Tap(second);
  return counter.DisplayText();
}

}  // namespace unit1_test
