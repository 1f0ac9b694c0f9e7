// When a key went down, from the time stamp its event carries.
#pragma once

#include <cstdint>

#include "forms/held_key_stamps.h"

namespace forms {

// The rule that gives each key press being handled the tick at which its key
// went down. The realisations tell it what they see; it reads no clock and
// keeps no state beyond its own, so a test can make one afresh.
//
// Which stamp a press goes by: its own, where it still carries one; else,
// for a copy that lost it on the way (a screen reader held the press), the
// stamp noted when the press arrived (see held_key_stamps.h). An auto-repeat
// that the program's toolkit makes itself (Qt on Wayland) carries its first
// press's stamp, not its own: it goes by none, and is timed when handled.
// Every press handled takes its note, so no note is left over to hand an
// older stamp to a later press.
//
// Whether that stamp is a tick: the tempo is made of differences of ticks,
// so every tick of one measurement must come from one clock. A display's
// stamps are taken for ticks of our clock only once they have shown that
// they are: decided once for this clock, at the first stamped key-down, by
// how far its stamp lies behind the clock read as it is handled. Between 0
// and kStampBound behind, it is our clock (a local X server or compositor
// stamps its keys on CLOCK_MONOTONIC, Windows on the tick count); ahead of
// it, or further behind, it is another clock, such as a remote X server's,
// and no stamp of that display is ever used. Once the stamps are known to be
// ours, a key-down without a stamp, or with one outside that range, is
// timed by the clock read as it is handled, which is then the same clock.
//
//   KeyDownClock c;                       // a stamp's clock, not yet decided
//   c.TickOf({w, space, 1000}, 1020) -> 1000  // 20 ms behind: ours, from now on
//   c.TickOf({w, space, 0}, 1500)    -> 1500  // no stamp: the clock now
//   c.TickOf({w, space, 1600}, 1500) -> 1500  // ahead of the clock: not a key's time
//
//   KeyDownClock d;
//   d.TickOf({w, space, 900000}, 1000) -> 1000  // ahead: another clock, for good
//   d.TickOf({w, space, 990}, 1000)    -> 1000
class KeyDownClock {
 public:
  // How long a key-down may wait for its handler and still be timed by its
  // stamp: more than a busy machine or a screen reader holds a key, far
  // less than two clocks' chance of lying this close.
  static constexpr std::uint32_t kStampBound = 10000;  // ms

  struct Press {
    const void* window;      // the window it reached
    HeldKeyStamps::Key key;
    std::uint32_t stamp;     // its event's time on the display's clock; 0: none
    bool repeatedHere = false;  // an auto-repeat made by the program's toolkit
  };

  // A press as it reaches one of the program's windows, before anything can
  // hold it; now: the tick read then. Only a toolkit whose presses can be
  // held and copied needs to say this.
  void Arrived(const Press& press, std::uint32_t now);

  // The tick at which the key of a press being handled went down; now: the
  // tick read as it is handled.
  std::uint32_t TickOf(const Press& press, std::uint32_t now);

 private:
  std::uint32_t TickOfStamp(std::uint32_t stamp, std::uint32_t now);

  enum class Stamps { kUndecided, kOurs, kAnotherClock };
  Stamps stamps_ = Stamps::kUndecided;
  HeldKeyStamps notes_;
};

}  // namespace forms
