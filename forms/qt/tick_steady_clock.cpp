#include "forms/tick.h"

#include <chrono>

namespace forms {

std::uint32_t GetTickCount() {
  // steady_clock is CLOCK_MONOTONIC here: it never jumps with the wall clock.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

}  // namespace forms
