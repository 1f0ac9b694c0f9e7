// The one clock the bench's tools time with: CLOCK_MONOTONIC in nanoseconds,
// the clock the program's tick and the tapper's schedule both follow.
#pragma once

#include <time.h>

#include <cstdint>

namespace bench {

constexpr std::int64_t kNsPerMs = 1000000;

inline std::int64_t Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace bench
