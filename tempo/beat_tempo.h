#pragma once

#include <cstdint>

#include "tempo/extended.h"
#include "tempo/floating_point_error.h"

namespace tempo {

// The tempo in beats per minute of `beat_count` intervals spanning
// `elapsed_ms`, as two extended-precision divisions in this order:
//   60000 / (elapsed_ms / beat_count)
// Each quotient is rounded to a 64-bit significand (round to nearest, ties
// to even); the order decides the last bits.
//   BeatTempo(500, 1)  -> 120
//   BeatTempo(1100, 2) -> 109.0909...
//   BeatTempo(-500, 1) -> -120   (a measurement longer than 2^31 - 1 ms)
// Throws EZeroDivide when elapsed_ms is 0, or when beat_count is 0. The
// result is always finite: at most 60000 * (2^31 - 1) in magnitude.
Extended BeatTempo(std::int32_t elapsed_ms, std::int32_t beat_count);

}  // namespace tempo
