#pragma once

#include <cstdint>

namespace forms {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the Windows tick
// count; differences are meaningful, the origin is not.
// Defined by each realisation.
std::uint32_t GetTickCount();

}  // namespace forms
