// When a key went down: the stamp of its press, its note's or the clock,
// never two clocks mixed. Each row is one clock fed what a realisation sees.
#include "forms/key_down_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace forms {
namespace {

constexpr std::uint32_t kBound = KeyDownClock::kStampBound;
int formWindow;
const void* const form = &formWindow;
const HeldKeyStamps::Key space{0x20, 65};

struct Step {
  bool arrives;  // noted as it reaches the window, or handled
  KeyDownClock::Press press;
  std::uint32_t now;
  std::uint32_t tick;  // what a handled press is timed at
};

// A press stamped stamp (0: none) and, for repeat, repeated by the toolkit.
KeyDownClock::Press Space(std::uint32_t stamp, bool repeat = false) {
  return {form, space, stamp, repeat};
}
Step Arrives(KeyDownClock::Press press, std::uint32_t now) { return {true, press, now, 0}; }
Step Handled(KeyDownClock::Press press, std::uint32_t now, std::uint32_t tick) {
  return {false, press, now, tick};
}
// Handled at once, as on a display whose presses nothing holds.
Step Pressed(std::uint32_t stamp, std::uint32_t now, std::uint32_t tick) {
  return Handled(Space(stamp), now, tick);
}

struct ClockCase {
  const char* name;
  std::vector<Step> steps;
};

class KeyDownClockRows : public testing::TestWithParam<ClockCase> {};

TEST_P(KeyDownClockRows, TimeEachPressWhenItsKeyWentDown) {
  KeyDownClock clock;
  const auto& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.arrives)
      clock.Arrived(s.press, s.now);
    else
      EXPECT_EQ(clock.TickOf(s.press, s.now), s.tick) << "step " << i;
  }
}

const ClockCase kClockCases[] = {
    // Whose clock the stamps are on.
    {"StampsOnTheClockAreTheTicks",
     {Pressed(1000, 1030, 1000), Pressed(1500, 1540, 1500), Pressed(2000, 2001, 2000)}},
    {"AStampEqualToTheClock", {Pressed(5000, 5000, 5000)}},
    {"TheFirstStampAtTheBoundStillDecidesOurs",
     {Pressed(1000, 1000 + kBound, 1000), Pressed(20000, 20010, 20000)}},
    {"NoStampIsTheClockAndDecidesNothing", {Pressed(0, 7000, 7000), Pressed(8000, 8005, 8000)}},
    {"NoStampAfterOursIsTheClock", {Pressed(1000, 1020, 1000), Pressed(0, 1500, 1500)}},
    {"AStampAheadOfTheClockLaterIsTheClock",
     {Pressed(1000, 1020, 1000), Pressed(1600, 1500, 1500), Pressed(2000, 2010, 2000)}},
    {"AStampTooOldLaterIsTheClock",
     {Pressed(1000, 1020, 1000), Pressed(2000, 2001 + kBound, 2001 + kBound),
      Pressed(30000, 30004, 30000)}},
    {"AFirstStampAheadMeansAnotherClockForGood",
     {Pressed(900000, 1000, 1000), Pressed(990, 1000, 1000), Pressed(1990, 2000, 2000)}},
    {"AFirstStampFarBehindMeansAnotherClockForGood",
     {Pressed(1000, 2000000, 2000000), Pressed(2000990, 2001000, 2001000)}},
    {"ARemoteServersBaseJustPastTheBound",
     {Pressed(1000, 1001 + kBound, 1001 + kBound), Pressed(2000, 2001 + kBound, 2001 + kBound)}},
    {"TheClockWrapsBetweenStampAndHandling",
     {Pressed(0xFFFFFFF0u, 0x10u, 0xFFFFFFF0u), Pressed(0x200u, 0x210u, 0x200u)}},
    {"TwoPressesWithOneStampKeepIt",  // the tempo's zero interval, as it was
     {Pressed(3000, 3010, 3000), Pressed(3000, 3025, 3000)}},

    // Presses that a screen reader held, handled as copies without a stamp.
    {"AHeldCopyGoesByItsNote",
     {Arrives(Space(1000), 1000), Arrives(Space(1040), 1040), Handled(Space(0), 1030, 1000),
      Handled(Space(0), 1070, 1040)}},
    {"ACopyWithoutANoteIsTheClock", {Handled(Space(0), 1070, 1070)}},
    {"TheClockWrapsBetweenAPressAndItsCopy",
     {Arrives(Space(0xFFFFFFF0u), 0xFFFFFFF0u), Handled(Space(0), 0x10u, 0xFFFFFFF0u)}},
    // The reader swallowed the press at 1000: its note is never taken by it.
    {"ASwallowedPressLendsNoStampToOneThatKeptItsOwn",
     {Arrives(Space(1000), 1000), Arrives(Space(1200), 1200), Handled(Space(1200), 1201, 1200),
      Arrives(Space(1500), 1500), Handled(Space(1500), 1501, 1500)}},
    {"ASwallowedPressLendsNoStampToACopyAfterOneThatKeptItsOwn",
     {Arrives(Space(1000), 1000), Arrives(Space(1200), 1200), Handled(Space(1200), 1201, 1200),
      Arrives(Space(1500), 1500), Handled(Space(0), 1530, 1500)}},
    {"ASwallowedPressLongAgoLendsNoStampToACopy",
     {Arrives(Space(100), 100), Arrives(Space(5000), 5000), Handled(Space(0), 5030, 5000)}},

    // Space held: the toolkit's own repeats carry the press's stamp, 1000.
    {"TapsAfterAHeldSpaceGoByTheirOwnStamps",
     {Arrives(Space(1000), 1000), Handled(Space(1000), 1001, 1000),
      Arrives(Space(1000, true), 1250), Handled(Space(1000, true), 1251, 1251),
      Arrives(Space(1000, true), 1450), Handled(Space(1000, true), 1452, 1452),
      Arrives(Space(1000, true), 1650), Handled(Space(1000, true), 1650, 1650),
      Arrives(Space(1700), 1700), Handled(Space(1700), 1702, 1700),
      Arrives(Space(2200), 2200), Handled(Space(2200), 2201, 2200)}},
    {"HeldCopiesOfRepeatsAreTimedWhenHandled",
     {Arrives(Space(1000), 1000), Arrives(Space(1000, true), 1250),
      Handled(Space(0), 1030, 1000), Handled(Space(0, true), 1280, 1280),
      Arrives(Space(1700), 1700), Handled(Space(0), 1730, 1700)}},
    {"RepeatsThatTheDisplayStampsGoByTheirStamps",  // X11's, Windows'
     {Pressed(1000, 1001, 1000), Pressed(1250, 1252, 1250), Pressed(1290, 1290, 1290)}},
};

INSTANTIATE_TEST_SUITE_P(, KeyDownClockRows, testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms
