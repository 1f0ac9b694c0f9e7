// When a key went down, from the time stamp its event carries.
#pragma once

#include <cstdint>

namespace forms {

// The tempo is made of differences of ticks, so every tick of one
// measurement must come from one clock. A display's key stamps are taken for
// ticks of our clock only once they have shown that they are: decided once
// for the process, at the first stamped key-down, by how far its stamp lies
// behind the clock read as it is handled. Between 0 and kStampBound behind,
// it is our clock (a local X server or compositor stamps its keys on
// CLOCK_MONOTONIC, Windows on the tick count); ahead of it, or further
// behind, it is another clock, such as a remote X server's, and no stamp of
// that display is ever used. Once the stamps are known to be ours, a
// key-down without a stamp, or with one outside that range, is timed by the
// clock read as it is handled, which is then the same clock.
//
//   KeyDownClock c;                 // a stamp's clock, not yet decided
//   c.TickOf(1000, 1020) -> 1000    // 20 ms behind: ours, from now on
//   c.TickOf(0, 1500)    -> 1500    // no stamp: the clock now
//   c.TickOf(1600, 1500) -> 1500    // ahead of the clock: not a key's time
//
//   KeyDownClock d;
//   d.TickOf(900000, 1000) -> 1000  // ahead: another clock, for good
//   d.TickOf(990, 1000)    -> 1000
class KeyDownClock {
 public:
  // How long a key-down may wait for its handler and still be timed by its
  // stamp: more than a busy machine or a screen reader holds a key, far
  // less than two clocks' chance of lying this close.
  static constexpr std::uint32_t kStampBound = 10000;  // ms

  // stamp: the event's time on the display's millisecond clock, 0 where it
  // carries none that can be used; now: the tick read as it is handled.
  std::uint32_t TickOf(std::uint32_t stamp, std::uint32_t now);

 private:
  enum class Stamps { kUndecided, kOurs, kAnotherClock };
  Stamps stamps_ = Stamps::kUndecided;
};

}  // namespace forms
