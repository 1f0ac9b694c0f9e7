#include "forms/key_down_clock.h"

namespace forms {

namespace {

std::uint32_t OwnStamp(const KeyDownClock::Press& press) {
  return press.repeatedHere ? 0 : press.stamp;
}

}  // namespace

void KeyDownClock::Arrived(const Press& press, std::uint32_t now) {
  notes_.Arrived(press.window, press.key, OwnStamp(press), now);
}

std::uint32_t KeyDownClock::TickOf(const Press& press, std::uint32_t now) {
  const auto noted = notes_.Take(press.window, press.key, now, OwnStamp(press));
  // Its stamp is its first press's (docs/quirks.md: qt-wayland-repeat-stamps).
  if (press.repeatedHere) return now;
  return TickOfStamp(press.stamp != 0 ? press.stamp : noted.value_or(0), now);
}

std::uint32_t KeyDownClock::TickOfStamp(std::uint32_t stamp, std::uint32_t now) {
  // 0 is no stamp: X's CurrentTime, and all that wtype sends
  // (docs/quirks.md: wtype-zero-stamps).
  if (stamp == 0 || stamps_ == Stamps::kAnotherClock) return now;
  // Unsigned, so a stamp ahead of the clock is a lag near 2^32, and the
  // clock's wrap between the two readings costs nothing.
  const bool inBound = static_cast<std::uint32_t>(now - stamp) <= kStampBound;
  if (stamps_ == Stamps::kUndecided) stamps_ = inBound ? Stamps::kOurs : Stamps::kAnotherClock;
  return inBound && stamps_ == Stamps::kOurs ? stamp : now;
}

}  // namespace forms
