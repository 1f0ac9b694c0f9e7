#pragma once

// Seeded, repeatable tap sessions of every shape a user can give: steady
// taps, sloppy ones, two in one tick, pauses of days, resets in between, the
// tick counter wrapping, and counts far beyond what anyone taps (set straight
// into the counter's public field). Each session calls `tap` with the counter
// and the tick; the caller reads the display text after it.

#include <cstdint>
#include <limits>
#include <random>

#include "tempo/tap_counter.h"

namespace sessions {

template <class Tap>
void RunSessions(int count, Tap&& tap) {
  std::mt19937_64 random(0x5E55'10A5);
  std::uniform_int_distribution<std::uint32_t> any_tick;
  std::uniform_int_distribution<int> taps(2, 40), shape(0, 5), coin(0, 19);
  std::uniform_int_distribution<std::uint32_t> steady(250, 1500), jitter(0, 40), sloppy(0, 4000),
      pause(1, 1u << 30);
  std::uniform_int_distribution<std::int32_t> huge_count(1'000, std::numeric_limits<std::int32_t>::max() - 50);
  for (int session = 0; session < count; ++session) {
    tempo::TapCounter counter;
    counter.Reset();
    std::uint32_t now = any_tick(random);
    const int kind = shape(random);
    const std::uint32_t beat = steady(random);
    const int n = taps(random);
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        switch (kind) {
          case 0: now += beat; break;
          case 1: now += beat + jitter(random); break;
          case 2: now += coin(random) == 0 ? 0 : sloppy(random); break;  // two in one tick too
          case 3: now += coin(random) == 0 ? pause(random) : beat; break;
          case 4:
            if (coin(random) == 0) counter.Reset();
            now += beat + jitter(random);
            break;
          default:
            if (i == 1) counter.BeatCount = huge_count(random);
            now += beat;
            break;
        }
      }
      tap(session, counter, now);
    }
  }
}

}  // namespace sessions
