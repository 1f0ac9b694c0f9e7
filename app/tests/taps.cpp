#include "app/tests/taps.h"

#include <atomic>

#include "forms/tick.h"

namespace {

std::atomic<std::uint32_t> tick{0};

}  // namespace

namespace unit1_test {

void SetTick(std::uint32_t value) { tick = value; }

}  // namespace unit1_test

namespace forms {

// In place of the system's (forms/win32/tick_win32.cpp): see taps.h.
std::uint32_t GetTickCount() { return tick; }

}  // namespace forms
