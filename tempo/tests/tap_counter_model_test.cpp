#include "tempo/tap_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tempo/decimal_separator.h"
#include "exact_model.h"
#include "tap_sessions.h"

namespace tempo {
namespace {

// Random measurements, the ticks anywhere on the 32-bit counter: after every
// tap the text is the model's, from an elapsed time worked out in 64-bit
// arithmetic and the two divisions done exactly.
TEST(TapCounter, ShowsTheModelTempoAfterEveryTap) {
  SetDecimalSeparator(".");
  std::mt19937_64 random(1536);
  std::uniform_int_distribution<std::uint32_t> any_tick;
  std::uniform_int_distribution<std::uint32_t> interval(1, 2000);
  std::uniform_int_distribution<std::uint32_t> pause(1, 1u << 30);
  for (int measurement = 0; measurement < 200; ++measurement) {
    TapCounter counter;
    counter.Reset();
    const std::uint32_t start = any_tick(random);
    counter.Tap(start);
    std::uint32_t now = start;
    for (std::int32_t beats = 1; beats <= 50; ++beats) {
      // now and then a pause long enough to pass 2^31 ms in all
      now += beats % 17 == 0 ? pause(random) : interval(random);
      counter.Tap(now);
      std::int64_t elapsed = (std::int64_t{now} - std::int64_t{start}) % (std::int64_t{1} << 32);
      if (elapsed < 0) elapsed += std::int64_t{1} << 32;
      if (elapsed >= std::int64_t{1} << 31) elapsed -= std::int64_t{1} << 32;
      const long double tempo =
          model::ToLongDouble(model::BeatTempo(static_cast<std::int32_t>(elapsed), beats));
      ASSERT_EQ(counter.DisplayText(), model::TempoText(tempo, "."))
          << "start " << start << ", now " << now << ", " << beats << " beats";
      ASSERT_EQ(counter.BeatCount, beats);
      ASSERT_EQ(counter.StartTime, start);
    }
  }
}

// The seeded sessions whose texts the other builds compare with this one's.
TEST(TapCounter, ShowsTheModelTempoInTheComparedSessions) {
  SetDecimalSeparator(".");
  long checked = 0;
  sessions::RunSessions(sessions::kComparedSessions, [&](int session, TapCounter& counter, std::uint32_t now) {
    const std::string before = counter.DisplayText();
    try {
      counter.Tap(now);
    } catch (const EZeroDivide&) {
      EXPECT_EQ(now, counter.StartTime) << "session " << session;
      EXPECT_EQ(counter.DisplayText(), before) << "session " << session;
      return;
    }
    if (counter.BeatCount <= 0) return;
    const auto elapsed = static_cast<std::int32_t>(now - counter.StartTime);
    const long double tempo = model::ToLongDouble(model::BeatTempo(elapsed, counter.BeatCount));
    ++checked;
    ASSERT_EQ(counter.DisplayText(), model::TempoText(tempo, ".")) << "session " << session;
  });
  EXPECT_GT(checked, 25'000);
}

}  // namespace
}  // namespace tempo
