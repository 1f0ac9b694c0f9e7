#pragma once

// What the Windows main-window tests use to check a tempo to the tick: taps
// that each read one known tick, and what the counter makes of those ticks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace unit1_test {

// The tick that the key which send() sends read, when the clock showed the
// same tick just before and just after it; nothing when a tick began
// meanwhile. It is sent as a tick begins, so that it has the whole tick: the
// tick count moves in 10-16 ms steps on Windows, and under Wine it may lag
// the clock by as much between updates.
std::optional<std::uint32_t> WithinOneTick(const std::function<void()>& send);

// Runs attempt until it returns true, at most 20 times: for a check that
// needs each key's tick known (WithinOneTick), which a tick beginning
// meanwhile leaves unknown. False when no attempt knew them.
bool UntilTicksKnown(const std::function<bool()>& attempt);

// What the display reads after a fresh measurement's first tap at first and
// its last at last, intervals after it (the taps between don't count).
std::string TempoOfTaps(std::uint32_t first, std::uint32_t last, std::uint32_t intervals = 1);

}  // namespace unit1_test
