/*
 * Checks what a TapCounter shows and counts after chosen series of resets and taps. A table of
 * step sequences is replayed, each on a fresh counter, and the text after the last step is
 * compared. The separate tests look at BeatCount and StartTime too, and some set BeatCount
 * directly to reach counts that would take too many taps. The decimal separator is shared state,
 * so tests that expect a number set it first.
 */
#include "tempo/tap_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tempo/decimal_separator.h"

namespace tempo {
namespace {

// One interval in 960000 ms is 60000 / 960000 = 0.0625 bpm, which the table expects as 0.063.
constexpr std::uint32_t kMinutes16 = 16 * 60 * 1000;
// The tick 296 ms before the counter wraps to 0.
constexpr std::uint32_t kBeforeWrap = std::numeric_limits<std::uint32_t>::max() - 295;

// One step of a sequence: a reset, or a tap at a tick, which may be expected
// to raise the division by zero.
struct Step {
  enum Kind { kReset, kTap, kTapDividingByZero } kind;
  std::uint32_t tick = 0;
};
Step Reset() { return {Step::kReset}; }
Step Tap(std::uint32_t tick) { return {Step::kTap, tick}; }
Step TapByZero(std::uint32_t tick) { return {Step::kTapDividingByZero, tick}; }

struct SequenceRow {
  const char* name;
  std::vector<Step> steps;
  const char* display;
};
void PrintTo(const SequenceRow& row, std::ostream* out) { *out << row.name; }

class TapSequence : public testing::TestWithParam<SequenceRow> {
 protected:
  void SetUp() override { SetDecimalSeparator("."); }
};

TEST_P(TapSequence, ShowsTheDisplayText) {
  TapCounter counter;
  for (const Step& step : GetParam().steps) {
    switch (step.kind) {
      case Step::kReset:
        counter.Reset();
        break;
      case Step::kTap:
        counter.Tap(step.tick);
        break;
      case Step::kTapDividingByZero:
        // The counter must stay usable after the throw, as a later step may tap it again. With
        // taps at 0, 0 and 1000 the beat that raised still counts, so 2 * 60000 / 1000 gives
        // 120.000.
        EXPECT_THROW(counter.Tap(step.tick), EZeroDivide) << "tap at " << step.tick;
        break;
    }
  }
  EXPECT_EQ(counter.DisplayText(), GetParam().display);
}

// A tempo is 60000 * intervals / elapsed ms, measured from the first tap: taps at 0, 500 and 1100
// give 120000 / 1100 = 109.091, not the 100 bpm of the last interval alone. The row's name becomes
// the test's suffix, so it must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TapSequence,
    testing::Values(
        SequenceRow{"Reset", {Reset()}, "Push space key to Start!"},
        SequenceRow{"FirstTap", {Reset(), Tap(1000)}, "Count Start!"},
        SequenceRow{"TwoTaps", {Reset(), Tap(1000), Tap(1500)}, "120.000 bpm"},
        SequenceRow{"TwoIntervalsIn1100ms", {Reset(), Tap(0), Tap(500), Tap(1100)}, "109.091 bpm"},
        SequenceRow{"TwoIntervalsIn1000ms", {Reset(), Tap(0), Tap(500), Tap(1000)}, "120.000 bpm"},
        // elapsed = 204 - (2^32 - 296) wraps to 500
        SequenceRow{"TickCounterWraps", {Reset(), Tap(kBeforeWrap), Tap(204)}, "120.000 bpm"},
        SequenceRow{"ResetStartsANewMeasurement",
                    {Reset(), Tap(0), Tap(500), Reset(), Tap(9000)},
                    "Count Start!"},
        SequenceRow{"SecondTapInTheSameTick", {Reset(), Tap(0), TapByZero(0)}, "Count Start!"},
        SequenceRow{"TapAfterTheZeroDivisionCountsAllIntervals",
                    {Reset(), Tap(0), TapByZero(0), Tap(1000)},
                    "120.000 bpm"},
        // 39.0625 exactly; the half is rounded up
        SequenceRow{"HalfUpAtTheThirdDecimal", {Reset(), Tap(0), Tap(1536)}, "39.063 bpm"},
        SequenceRow{"SixteenMinutes", {Reset(), Tap(0), Tap(kMinutes16)}, "0.063 bpm"},
        SequenceRow{"OneMillisecond", {Reset(), Tap(0), Tap(1)}, "60000.000 bpm"},
        SequenceRow{"SixtyBpm", {Reset(), Tap(0), Tap(1000), Tap(2000)}, "60.000 bpm"}),
    [](const testing::TestParamInfo<SequenceRow>& row) { return std::string(row.param.name); });

TEST(TapCounter, ZeroDivisionLeavesTheTextAndAdvancesTheCount) {
  SetDecimalSeparator(".");
  TapCounter counter;
  counter.Reset();
  counter.Tap(7);
  counter.Tap(507);
  ASSERT_EQ(counter.DisplayText(), "120.000 bpm");
  // The tick is back at the first tap's value (the counter went round once).
  try {
    // The count goes from 1 to 2 before the division by 7 - 7 = 0 raises, so the count moves on
    // while the text stays.
    counter.Tap(7);
    FAIL() << "no EZeroDivide";
  } catch (const EZeroDivide& error) {
    EXPECT_STREQ(error.what(), "0 による浮動小数点数除算");
  }
  EXPECT_EQ(counter.DisplayText(), "120.000 bpm");
  EXPECT_EQ(counter.BeatCount, 2);
  EXPECT_EQ(counter.StartTime, 7u);
}

// Reset takes back the count and the text; the old start stays until the next first tap overwrites
// it.
TEST(TapCounter, ResetLeavesTheStartTime) {
  TapCounter counter;
  counter.Reset();
  counter.Tap(1234);
  counter.Reset();
  EXPECT_EQ(counter.BeatCount, -1);
  EXPECT_EQ(counter.StartTime, 1234u);
  EXPECT_EQ(counter.DisplayText(), "Push space key to Start!");
}

TEST(TapCounter, MeasurementLongerThan2To31MsShowsANegativeTempo) {
  SetDecimalSeparator(".");
  TapCounter counter;
  counter.Reset();
  counter.Tap(0);
  // One short of 100000, as the next tap adds one: 100000 * 60000 / -2147483648 = -2.794.
  counter.BeatCount = 99'999;
  // 2^31 ms read as a signed difference is -2147483648 ms over 100000 beats.
  counter.Tap(std::uint32_t{1} << 31);
  EXPECT_EQ(counter.DisplayText(), "-2.794 bpm");
}

TEST(TapCounter, BeatCountWrapsAfter2To31Intervals) {
  TapCounter counter;
  counter.Reset();
  counter.Tap(0);
  // The next tap wraps the count to the lowest negative value, which is not above zero, so no
  // tempo replaces the first tap's text.
  counter.BeatCount = std::numeric_limits<std::int32_t>::max();
  counter.Tap(500);
  EXPECT_EQ(counter.BeatCount, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(counter.DisplayText(), "Count Start!");
  EXPECT_EQ(counter.StartTime, 0u);
}

TEST(TapCounter, CountingUpFromBelowMinusOneRestartsAtMinusOne) {
  TapCounter counter;
  counter.Reset();
  counter.BeatCount = -2;
  counter.Tap(100);  // -2 -> -1: still not the first tap, StartTime untouched
  EXPECT_EQ(counter.StartTime, 0u);
  counter.Tap(300);  // found at -1: this is the first tap
  EXPECT_EQ(counter.StartTime, 300u);
  EXPECT_EQ(counter.BeatCount, 0);
  EXPECT_EQ(counter.DisplayText(), "Count Start!");
}

TEST(TapCounter, SeparatorChangeShowsAtTheNextTapOnly) {
  SetDecimalSeparator(".");
  TapCounter counter;
  counter.Reset();
  counter.Tap(0);
  counter.Tap(1536);
  SetDecimalSeparator(",");
  EXPECT_EQ(counter.DisplayText(), "39.063 bpm");
  // Two intervals in 3072 ms are again 39.0625 bpm, so just the separator differs.
  counter.Tap(3072);
  EXPECT_EQ(counter.DisplayText(), "39,063 bpm");
  // Puts the shared separator back for the tests that follow.
  SetDecimalSeparator(".");
}

}  // namespace
}  // namespace tempo
