// When a key went down: the stamp of its event or the clock, never the two
// clocks mixed.
#include "forms/key_down_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace forms {
namespace {

// Taken from the class, so the cases move with it. The bound is inclusive: an age of kBound is
// accepted, kBound + 1 is not.
constexpr std::uint32_t kBound = KeyDownClock::kStampBound;

struct Press {
  // The event's stamp, the clock when the press is handled, and the tick expected back.
  std::uint32_t stamp, now, tick;
};

struct ClockCase {
  const char* name;
  std::vector<Press> presses;  // in order, through one clock
};

// The first nonzero stamp settles whether stamps share our clock. If it is ahead or too old, later
// ones are ignored too: after 900000 at 1000, the stamp 990 still gives 1000. Once accepted, a bad
// stamp costs its own press alone. Ages are taken modulo 2^32: 0x10 - 0xFFFFFFF0 is 0x20, well
// within the bound.
TEST(KeyDownClock, TimesEachPressByItsStampOnlyWhereTheStampIsOnTheClock) {
  const ClockCase cases[] = {
      {"StampsOnTheClockAreTheTicks",
       {{1000, 1030, 1000}, {1500, 1540, 1500}, {2000, 2001, 2000}}},
      {"AStampEqualToTheClock", {{5000, 5000, 5000}}},
      {"TheFirstStampAtTheBoundStillDecidesOurs",
       {{1000, 1000 + kBound, 1000}, {20000, 20010, 20000}}},
      {"NoStampIsTheClockAndDecidesNothing",
       {{0, 7000, 7000}, {8000, 8005, 8000}}},
      {"NoStampAfterOursIsTheClock", {{1000, 1020, 1000}, {0, 1500, 1500}}},
      {"AStampAheadOfTheClockLaterIsTheClock",
       {{1000, 1020, 1000}, {1600, 1500, 1500}, {2000, 2010, 2000}}},
      {"AStampTooOldLaterIsTheClock",
       {{1000, 1020, 1000}, {2000, 2001 + kBound, 2001 + kBound}, {30000, 30004, 30000}}},
      {"AFirstStampAheadMeansAnotherClockForGood",
       {{900000, 1000, 1000}, {990, 1000, 1000}, {1990, 2000, 2000}}},
      {"AFirstStampFarBehindMeansAnotherClockForGood",
       {{1000, 2000000, 2000000}, {2000990, 2001000, 2001000}}},
      {"ARemoteServersBaseJustPastTheBound",
       {{1000, 1001 + kBound, 1001 + kBound}, {2000, 2001 + kBound, 2001 + kBound}}},
      {"TheClockWrapsBetweenStampAndHandling",
       {{0xFFFFFFF0u, 0x10u, 0xFFFFFFF0u}, {0x200u, 0x210u, 0x200u}}},
      {"TwoPressesWithOneStampKeepIt",  // the tempo's zero interval, as it was
       {{3000, 3010, 3000}, {3000, 3025, 3000}}},
  };
  for (const auto& c : cases) {
    // A fresh clock for each case, since what the first stamp decided lasts as long as the object.
    KeyDownClock clock;
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      EXPECT_EQ(clock.TickOf(p.stamp, p.now), p.tick) << c.name << ", press " << i;
    }
  }
}

}  // namespace
}  // namespace forms
