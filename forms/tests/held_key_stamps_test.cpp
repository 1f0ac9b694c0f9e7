// The stamps of key presses that a screen reader held, given back in order.
#include "forms/held_key_stamps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace forms {
namespace {

// Plays scripted key presses through a HeldKeyStamps: Arrived notes a press's stamp, and Take
// later gives the handled press the stamp of its note. The steps of a row share one object, so
// each expected answer depends on the notes that earlier steps left, used up or let grow too old.
constexpr std::uint32_t kBound = HeldKeyStamps::kHeldBound;
int formWindow, boxWindow;  // two windows, known by their addresses
const void* const form = &formWindow;
const void* const box = &boxWindow;
const HeldKeyStamps::Key space{0x20, 65}, a{0x41, 38};

struct Step {
  bool arrives;  // a press noted as it arrives, or the form taking one
  const void* window;
  HeldKeyStamps::Key key;
  std::uint32_t stamp;  // of the arriving press; of the taking one, if it kept it
  std::uint32_t now;
  std::optional<std::uint32_t> taken;  // what the form takes
};

Step Arrives(const void* window, HeldKeyStamps::Key key, std::uint32_t stamp, std::uint32_t now) {
  return {true, window, key, stamp, now, std::nullopt};
}
// The form is the taking window in each such step. An own of 0 stands for a press that lost its
// stamp; any other value is the stamp it kept.
Step Takes(HeldKeyStamps::Key key, std::uint32_t now, std::optional<std::uint32_t> taken,
           std::uint32_t own = 0) {
  return {false, form, key, own, now, taken};
}

struct HeldCase {
  const char* name;
  std::vector<Step> steps;
};

class HeldKeyNotes : public testing::TestWithParam<HeldCase> {};

// Arriving steps check nothing themselves: a wrong note shows only at a later take, whose step
// index is printed.
TEST_P(HeldKeyNotes, GiveEachPressItsOwnStamp) {
  HeldKeyStamps held;
  const auto& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.arrives)
      held.Arrived(s.window, s.key, s.stamp, s.now);
    else
      EXPECT_EQ(held.Take(s.window, s.key, s.now, s.stamp), s.taken) << "step " << i;
  }
}

// Taking a note also drops the older ones before it, so a is gone once the later space is taken.
// Age is now minus stamp in unsigned arithmetic: 0x20 - 0xFFFFFFF0 gives 0x30, 48 ticks, across
// the wrap. A stamp of 0 comes back as 0, which differs from nullopt, no note found.
const HeldCase kHeldCases[] = {
    {"ADeliveredPressTakesItsOwn", {Arrives(form, space, 100, 100), Takes(space, 100, 100)}},
    {"HeldPressesComeBackInOrder",
     {Arrives(form, space, 100, 101), Arrives(form, space, 100, 101),
      Arrives(form, space, 140, 141), Takes(space, 130, 100), Takes(space, 160, 100),
      Takes(space, 190, 140), Takes(space, 220, std::nullopt)}},
    {"ANoteIsTakenOnce", {Arrives(form, space, 100, 100), Takes(space, 110, 100),
                          Takes(space, 120, std::nullopt)}},
    {"ConsumedPressesOfOtherKeysAreSkipped",
     {Arrives(form, a, 100, 100), Arrives(form, space, 120, 120), Takes(space, 150, 120),
      Takes(a, 160, std::nullopt)}},
    {"AnotherWindowsPressesAreNotTheForms",
     {Arrives(box, space, 100, 100), Arrives(form, space, 130, 130), Takes(space, 140, 130)}},
    {"OnlyAnotherWindowsPress", {Arrives(box, space, 100, 100), Takes(space, 110, std::nullopt)}},
    {"ANoteWithoutAStampGivesNone", {Arrives(form, space, 0, 100), Takes(space, 110, 0)}},
    {"ANoteAtTheBoundIsStillTaken",
     {Arrives(form, space, 100, 100), Takes(space, 100 + kBound, 100)}},
    {"ANoteOlderThanTheBoundIsDropped",
     {Arrives(form, space, 100, 100), Takes(space, 101 + kBound, std::nullopt)}},
    {"AConsumedPressLongAgoIsNotTheNextOne",
     {Arrives(form, space, 100, 100), Arrives(form, space, 5000, 5000),
      Takes(space, 5030, 5000)}},
    {"APressThatKeptItsStampTakesTheNoteWithIt",  // and the consumed one before
     {Arrives(form, space, 100, 100), Arrives(form, space, 130, 130),
      Takes(space, 140, 130, 130), Takes(space, 150, std::nullopt)}},
    {"APressThatKeptAStampWithoutANoteTakesNothing",
     {Arrives(form, space, 100, 100), Takes(space, 140, std::nullopt, 130),
      Takes(space, 150, 100)}},
    {"TheTickWrapsWhileANoteIsHeld",
     {Arrives(form, space, 0xFFFFFFF0u, 0xFFFFFFF0u), Takes(space, 0x20u, 0xFFFFFFF0u)}},
};

// gtest builds the test names from these, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(, HeldKeyNotes, testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeldKeyStamps, KeepsOnlyTheNewestNotes) {
  HeldKeyStamps held;
  const auto most = static_cast<std::uint32_t>(HeldKeyStamps::kMostNotes);
  // Runs to most inclusive, one note over the limit. With now fixed at 1000 none grows old, so
  // only the count can push one out.
  for (std::uint32_t i = 0; i <= most; ++i) held.Arrived(form, space, 1000 + i, 1000);
  // The first note went to make room; the next is the oldest left.
  EXPECT_EQ(held.Take(form, space, 1000), 1001u);
}

}  // namespace
}  // namespace forms
