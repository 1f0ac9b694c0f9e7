#include "forms/key_down_clock.h"

namespace forms {

std::uint32_t KeyDownClock::TickOf(std::uint32_t stamp, std::uint32_t now) {
  if (stamp == 0 || stamps_ == Stamps::kAnotherClock) return now;
  // Unsigned, so a stamp ahead of the clock is a lag near 2^32, and the
  // clock's wrap between the two readings costs nothing.
  const bool inBound = static_cast<std::uint32_t>(now - stamp) <= kStampBound;
  if (stamps_ == Stamps::kUndecided) stamps_ = inBound ? Stamps::kOurs : Stamps::kAnotherClock;
  return inBound && stamps_ == Stamps::kOurs ? stamp : now;
}

}  // namespace forms
