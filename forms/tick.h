#pragma once

#include <cstdint>

namespace forms {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the Windows tick
// count; differences are meaningful, the origin is not.
std::uint32_t GetTickCount();

// In a key-down handler, the tick at which that key went down: its event's
// time stamp where the platform stamps keys on this clock (see
// key_down_clock.h), else the clock read as the key-down is handled.
// Anywhere else, GetTickCount().
std::uint32_t GetMessageTime();

}  // namespace forms
