#include "app/tests/taps.h"

#include "forms/tick.h"
#include "tempo/tap_counter.h"

namespace unit1_test {

std::optional<std::uint32_t> WithinOneTick(const std::function<void()>& send) {
  const std::uint32_t last = forms::GetTickCount();
  std::uint32_t before = last;
  while (before == last) before = forms::GetTickCount();
  send();
  if (forms::GetTickCount() != before) return std::nullopt;
  return before;
}

bool UntilTicksKnown(const std::function<bool()>& attempt) {
  for (int tries = 0; tries < 20; ++tries)
    if (attempt()) return true;
  return false;
}

std::string TempoOfTaps(std::uint32_t first, std::uint32_t last, std::uint32_t intervals) {
  tempo::TapCounter counter;
  counter.Reset();
  counter.Tap(first);
  for (std::uint32_t i = 0; i < intervals; ++i) counter.Tap(last);
  return counter.DisplayText();
}

}  // namespace unit1_test
