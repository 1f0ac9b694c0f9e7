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

// How many sessions the builds compare (and the exact model judges).
inline constexpr int kComparedSessions = 1500;

// std::uniform_int_distribution may draw differently with another word size
// (libstdc++ does on i386), so the sessions use this one everywhere.
class Random {
 public:
  // Any value in [low, high]; the slight bias of the remainder doesn't matter here.
  std::uint64_t In(std::uint64_t low, std::uint64_t high) { return low + engine_() % (high - low + 1); }

 private:
  std::mt19937_64 engine_{0x5E55'10A5};
};

template <class Tap>
void RunSessions(int count, Tap&& tap) {
  Random random;
  const auto tick = [&](std::uint64_t low, std::uint64_t high) {
    return static_cast<std::uint32_t>(random.In(low, high));
  };
  const auto coin = [&] { return random.In(0, 19) == 0; };
  for (int session = 0; session < count; ++session) {
    tempo::TapCounter counter;
    counter.Reset();
    std::uint32_t now = tick(0, 0xFFFF'FFFF);
    const auto kind = random.In(0, 5);
    const std::uint32_t beat = tick(250, 1500);
    const auto n = random.In(2, 40);
    for (std::uint64_t i = 0; i < n; ++i) {
      if (i > 0) {
        switch (kind) {
          case 0: now += beat; break;
          case 1: now += beat + tick(0, 40); break;
          case 2: now += coin() ? 0 : tick(0, 4000); break;  // two in one tick too
          case 3: now += coin() ? tick(1, 1u << 30) : beat; break;
          case 4:
            if (coin()) counter.Reset();
            now += beat + tick(0, 40);
            break;
          default:
            if (i == 1) {
              counter.BeatCount = static_cast<std::int32_t>(
                  random.In(1'000, std::numeric_limits<std::int32_t>::max() - 50));
            }
            now += beat;
            break;
        }
      }
      tap(session, counter, now);
    }
  }
}

}  // namespace sessions
